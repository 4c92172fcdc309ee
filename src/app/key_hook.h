// The low-level keyboard hook that filters system keys in full screen.
#pragma once
#include "platform/window.h"

#include <cstdint>

// Nonzero while the hook is installed.
extern uintptr_t g_KeyboardHook;
// While set, the hook stops the movie before the game leaves full screen.
extern uint8_t g_AltLock;

// The one hook code that carries a key.
constexpr int32_t kHookCodeAction = 0;
// The host locks its own session, as the systems from version 6 on did.
constexpr int32_t kSystemMajorVersion = 6;

enum class HookAction : uint8_t {
    None,
    Leave,              // leave full screen and minimise, logic and presentation stopped
    LeaveKeepFrames,    // the same, leaving logic and presentation to the deactivation
    StopMovieAndLeave,  // stop the texture movie, then Leave
    StopMovieStayShown, // stop logic, presentation and the texture movie; leave full screen shown
    StopMovieMinimise,  // windowed: stop the texture movie, a new video texture, minimise
    Minimise            // windowed: minimise only
};

struct HookDecision {
    bool swallow;
    HookAction action;
};

struct HookInput {
    bool fullScreen;
    bool altLock;
    int32_t systemVersion;
    int32_t hookCode;
    platform::KeyEvent key;
};

// What the hook does with one key event; no side effects.
HookDecision DecideKeyboardHook(const HookInput& input);
// Runs the action under the state lock; 1 swallows the key, 0 passes it on.
int32_t LowLevelKeyboardProc(int32_t hookCode, const platform::KeyEvent& key);

// Clears the alternative lock and installs the hook (replacing one still installed); false when refused.
bool InstallKeyboardHook(platform::WindowHandle window);
bool RemoveKeyboardHook();
void SetAltLock(int32_t n);
