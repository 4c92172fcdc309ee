#include "app/window_proc.h"

#include "app/key_hook.h"
#include "app/menu_commands.h"
#include "app/mouse_input.h"
#include "app/shortcut_keys.h"
#include "app/winmain.h"
#include "archive/system_files.h"
#include "commands/view_viewer.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/texture_movie.h"
#include "media/volumes.h"
#include "platform/clock.h"
#include "render/desktop.h"
#include "render/display_mode.h"
#include "render/presenter.h"
#include "scene/effects.h"
#include "screens/prompt.h"

namespace {

constexpr uint32_t kScCloseAlt = 0xF063;
// A windowed game waits this long after it is activated before its logic runs again.
constexpr uint32_t kReactivationPauseMs = 350;

// -1 until the first activation, then 1 while the window counts as active. Start-up runs the first activation
// itself and the host reports focus late and repeatedly, so only a real change acts.
int32_t g_WindowActive = -1;

void ResetCursor() {
    platform::SetCursorResource(0);
    platform::SetCursorResource(kCursorResource);
}

void ActivateFullScreen(platform::WindowHandle window) {
    StateLockGuard hold;
    g_RenderActive = 1;
    g_LogicActive = 1;
    platform::SetFocus(window);
    if (g_UseDirect3D == 0) return;
    RestoreDirect3DDevice();
    InstallKeyboardHook(window);
    if (g_GameMode == kModeWindowedMovie) SetAltLock(1);
}

// Switched away from full screen: the game becomes a minimised window and stays windowed.
void DeactivateFullScreen(platform::WindowHandle window) {
    StateLockGuard hold;
    g_RenderActive = 0;
    g_LogicActive = 0;
    if (g_UseDirect3D == 0) return;
    RemoveKeyboardHook();
    LeaveFullScreenMinimised(window);
    if (g_GameMode == kModeWindowedMovie) ReleaseTextureMovie();
}

// A desktop whose size changed since start-up takes the game back to full screen.
int32_t ActivateWindowed(platform::WindowHandle window) {
    g_RenderActive = 1;
    platform::Sleep(kReactivationPauseMs);
    g_LogicActive = 1;
    SetBgmMuted(1);
    HandleMouseMove();
    int32_t result = 0;
    if (g_UseDirect3D != 0) {
        StateLockGuard hold;
        InstallKeyboardHook(window);
        const platform::Rect desktop = platform::GetDesktopRect();
        if (desktop.right - desktop.left != GetDesktopWidth() || desktop.bottom - desktop.top != GetDesktopHeight()) {
            g_FullScreen = 1;
            SwitchToFullScreenMode(window);
        }
        RestoreDirect3DDevice();
        result = 1;
    }
    ResetCursor();
    return result;
}

void DeactivateWindowed() {
    g_RenderActive = 0;
    RemoveKeyboardHook();
    g_LogicActive = 0;
    g_KeyReleased = 1;
    SetBgmMuted(0);
    ResetCursor();
}

int32_t OnActivate(platform::WindowHandle window, uint32_t wParam) {
    const bool active = (wParam & 0xFFFFu) != 0 && (wParam >> 16) == 0;
    if (g_WindowActive == (active ? 1 : 0)) return 0;
    g_WindowActive = active ? 1 : 0;
    if (g_FullScreen != 0) {
        if (active)
            ActivateFullScreen(window);
        else
            DeactivateFullScreen(window);
        return 0;
    }
    if (active) return ActivateWindowed(window);
    DeactivateWindowed();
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
    case platform::kWmCreate: {
        // The host's windows have no input method switched on for them, so there is none to switch off.
        g_KeyReleased = 1;
        int32_t x = 0, y = 0;
        platform::GetCursorClientPos(window, &x, &y);
        g_ClickPos = ClickPoint{x, y};
        return 0;
    }
    case platform::kWmDestroy: g_ExitRequested = 1; return 0;
    case platform::kWmActivate: return OnActivate(window, wParam);
    case platform::kWmSetCursor:
        if (g_GameMode == kModeWindowedMovie) platform::SetCursorResource(kCursorResource);
        return 1;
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
        const int16_t delta = int16_t(wParam >> 16);
        const bool viewer = g_GameMode == kModeViewViewer;
        if (delta > 0) {
            if (viewer)
                ViewModeStepBack();
            else
                HandleMenuCommand(window, kCommandBacklogBack);
        } else {
            if (viewer)
                ViewModeWheelForward();
            else
                HandleMenuCommand(window, kCommandBacklogForward);
        }
        return 0;
    }
    default: return 0;
    }
}
