#include "app/window_proc.h"

#include "app/menu_commands.h"
#include "app/mouse_input.h"
#include "app/shortcut_keys.h"
#include "common/state.h"
#include "scene/effects.h"
#include "screens/prompt.h"

namespace {

constexpr uint32_t kScCloseAlt = 0xF063;
constexpr uint32_t kCommandBacklogBack = 40001;
constexpr uint32_t kCommandBacklogForward = 40002;
constexpr int32_t kModeViewViewer = 23;

// Activation: the loops pause while another window is active. The full table (full screen, the device, the
// hook, the BGM) comes with the window issue.
int32_t OnActivate(uint32_t wParam) {
    bool active = (wParam & 0xFFFFu) != 0 && (wParam >> 16) == 0;
    if (active) {
        g_RenderActive = 1;
        g_LogicActive = 1;
    } else {
        g_RenderActive = 0;
        g_LogicActive = 0;
        g_KeyReleased = 1;
    }
    return 0;
}

// A click while skip mode runs in a message mode only stops skipping.
bool ClickStopsSkip() {
    if (g_SkipActive == 0 || (g_GameMode != kModeMessage && g_GameMode != kModeMessageAll)) return false;
    g_SkipActive = 0;
    g_Effects[17].kind = 0;
    return true;
}

} // namespace

int32_t MainWindowProc(platform::WindowHandle window, uint32_t message, uint32_t wParam, int32_t) {
    switch (message) {
    case platform::kWmCreate: g_KeyReleased = 1; return 0;
    case platform::kWmDestroy: g_ExitRequested = 1; return 0;
    case platform::kWmActivate: return OnActivate(wParam);
    case platform::kWmSetCursor: return 1;
    case platform::kWmKeyUp: g_KeyReleased = 1; return 0;
    case platform::kWmCommand: HandleMenuCommand(window, wParam); return 0;
    case platform::kWmSysCommand:
        if (wParam != platform::kScClose && wParam != kScCloseAlt) return 0;
        // The window is never closed directly: the quit prompt decides.
        if (g_GameMode == kModePrompt || platform::IsMinimised(window)) return 1;
        OpenConfirmPrompt(kPromptQuit, 0);
        return 0;
    case platform::kWmLButtonDown:
        if (ClickStopsSkip()) return 0;
        HandleLeftClick(g_ClickPos.x, g_ClickPos.y);
        return 0;
    case platform::kWmRButtonDown:
        if (ClickStopsSkip()) return 0;
        HandleRightClick(g_ClickPos.x, g_ClickPos.y);
        return 0;
    case platform::kWmMouseWheel: {
        int16_t delta = int16_t(wParam >> 16);
        if (g_GameMode == kModeViewViewer) return 0; // the viewer's wheel comes with the View issue
        HandleMenuCommand(window, delta > 0 ? kCommandBacklogBack : kCommandBacklogForward);
        return 0;
    }
    default: return 0;
    }
}
