/*
 * Decides for each key event whether the system gets to see it, and takes the game out of full
 * screen when a system key calls for that. DecideKeyboardHook works from a snapshot of the state
 * and changes nothing; LowLevelKeyboardProc collects that snapshot, runs the resulting action and
 * reports whether the key is swallowed. KeyFilter joins this to the platform's key filter once
 * InstallKeyboardHook has run.
 */
#include "app/key_hook.h"

#include "archive/system_files.h"
#include "common/effect_records.h"
#include "common/main_window.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/texture_movie.h"
#include "render/presenter.h"

uintptr_t g_KeyboardHook = 0;
uint8_t g_AltLock = 0;

namespace {

using platform::Key;

constexpr int32_t kVideoTextureWidth = 512;
constexpr int32_t kVideoTextureHeight = 256;

bool IsWindowsKey(Key key) { return key == Key::LWin || key == Key::RWin; }

HookDecision Pass() { return {false, HookAction::None}; }
HookDecision Swallow() { return {true, HookAction::None}; }

// The first matching rule wins, so the order counts: Alt+Tab is swallowed even while a Windows key
// is held, before the rule that would leave full screen.
HookDecision DecideFullScreen(const HookInput& in) {
    const platform::KeyEvent& k = in.key;
    if (k.key == Key::Tab && k.altHeld) return Swallow();
    if (IsWindowsKey(k.key)) return in.altLock ? Swallow() : HookDecision{true, HookAction::Leave};
    // These keys are passed on, so the system still acts on them while the game leaves full
    // screen.
    if ((k.key == Key::Tab || k.key == Key::D || k.key == Key::M) && k.winHeld) return {false, HookAction::Leave};
    if (k.key == Key::L) {
        if (!in.altLock || in.systemVersion < 6) return Swallow();
        return {true, HookAction::StopMovieAndLeave};
    }
    // With the lock set the key is swallowed and the window stays shown; without it the key goes
    // through and the game minimises.
    if ((k.key == Key::E || k.key == Key::R || k.key == Key::F || k.key == Key::F1 || k.key == Key::Pause) && k.winHeld)
        return in.altLock ? HookDecision{true, HookAction::StopMovieStayShown}
                          : HookDecision{false, HookAction::LeaveKeepFrames};
    if (k.key == Key::Esc && (k.ctrlHeld || k.altHeld)) return Swallow();
    return Pass();
}

void StopTextureMovie() {
    ReleaseTextureMovie();
    g_MovieFlags = 0;
}

void LeaveStopped(platform::WindowHandle window, bool minimise) {
    // Logic and presentation are switched off first, so neither goes on while the display changes.
    g_LogicActive = 0;
    g_RenderActive = 0;
    LeaveFullScreenToWindow(window, minimise);
}

void RunHookAction(HookAction action) {
    // Returning before the lock is taken keeps ordinary keys from waiting for it.
    if (action == HookAction::None) return;
    const platform::WindowHandle window = GetMainWindow();
    StateLockGuard hold;
    switch (action) {
    case HookAction::None: break;
    case HookAction::Leave: LeaveStopped(window, true); break;
    case HookAction::LeaveKeepFrames: LeaveFullScreenToWindow(window, true); break;
    case HookAction::StopMovieAndLeave:
        StopTextureMovie();
        LeaveStopped(window, true);
        break;
    case HookAction::StopMovieStayShown:
        StopTextureMovie();
        LeaveStopped(window, false);
        break;
    case HookAction::StopMovieMinimise:
        // The old texture is released before its replacement is made. The window is not in full
        // screen here, so minimising is enough.
        ReleaseTextureMovie();
        CreateVideoTexture(kVideoTextureWidth, kVideoTextureHeight);
        g_MovieFlags = 0;
        platform::ShowMainWindow(window, platform::ShowKind::Minimise);
        break;
    case HookAction::Minimise: platform::ShowMainWindow(window, platform::ShowKind::Minimise); break;
    }
}

bool KeyFilter(const platform::KeyEvent& key) { return LowLevelKeyboardProc(kHookCodeAction, key) == 1; }

} // namespace

HookDecision DecideKeyboardHook(const HookInput& in) {
    if (in.fullScreen) return in.hookCode == kHookCodeAction ? DecideFullScreen(in) : Pass();
    // In a window only Win+L matters. With system version 6 and the lock clear, the game minimises
    // and the key is passed on.
    if (in.key.key != Key::L || !in.key.winHeld) return Pass();
    if (in.altLock) return {true, HookAction::StopMovieMinimise};
    return in.systemVersion >= 6 ? HookDecision{false, HookAction::Minimise} : Swallow();
}

int32_t LowLevelKeyboardProc(int32_t hookCode, const platform::KeyEvent& key) {
    const HookDecision decision =
        DecideKeyboardHook(HookInput{g_FullScreen != 0, g_AltLock != 0, kSystemMajorVersion, hookCode, key});
    // The action is finished before the system learns whether it gets the key.
    RunHookAction(decision.action);
    return decision.swallow ? 1 : 0;
}

bool InstallKeyboardHook(platform::WindowHandle) {
    g_AltLock = 0;
    // An earlier filter is removed first, so no more than one is installed.
    if (g_KeyboardHook != 0) RemoveKeyboardHook();
    // Kept as a flag of 1 or 0, not as a handle.
    g_KeyboardHook = platform::InstallKeyFilter(&KeyFilter) ? 1 : 0;
    return g_KeyboardHook != 0;
}

bool RemoveKeyboardHook() {
    platform::RemoveKeyFilter();
    g_KeyboardHook = 0;
    return true;
}

// Only zero or nonzero matters to the hook: -1 is stored as 255 and counts as set.
void SetAltLock(int32_t n) { g_AltLock = uint8_t(n); }
