/*
 * Moves the main window between its windowed place and full screen, by GDI or by Direct3D as
 * g_UseDirect3D says. The enter and leave functions set g_FullScreen, hold the state lock and
 * branch; on the GDI path they leave the window work to ApplyGdiDisplayMode. The way back relies
 * on g_WindowedRect holding the windowed place.
 */
#include "render/display_mode.h"

#include "archive/system_files.h"
#include "common/main_window.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/types.h"
#include "render/desktop.h"
#include "render/presenter.h"

// No mode list and no mode change: full screen is the desktop's own mode, as with the device.
int32_t ApplyGdiDisplayMode(platform::WindowHandle window, int32_t fullScreen) {
    // EnterFullScreenDisplay and LeaveFullScreenDisplay already hold this guard when they call
    // here, so the lock must allow nested holds on one thread.
    StateLockGuard hold;
    if (fullScreen == 1) {
        // Saved before the switch, so the entries describe the desktop as it was.
        SaveOtherWindowPlacements();
        platform::SetMainWindowCaption(window, false);
        if (!platform::SetGdiFullScreen(window, true)) return 0;
        platform::PlaceWindow(window, 0, 0, kFrameWidth, kFrameHeight, false, true);
        platform::SetFocus(window);
        platform::ShowMainWindow(window, platform::ShowKind::Restore);
    } else if (fullScreen == 0) {
        platform::SetGdiFullScreen(window, false);
        platform::SetMainWindowCaption(window, true);
        platform::SetFocus(window);
        platform::PlaceWindow(window, g_WindowedRect.x, g_WindowedRect.y, g_WindowedRect.w, g_WindowedRect.h, false,
                              false);
        RestoreOtherWindowPlacements();
        platform::ShowMainWindow(window, platform::ShowKind::Restore);
        g_GdiWideMode = GdiWideMode{0, kFrameWidth, kFrameHeight, 0};
    }
    return 1;
}

// Run ReadDesktopResolution first: the aspect flag starts at 0, which counts as wide. With the
// wide option set, a 1920 x 1080 desktop gets 1280 x 720, while a 1280 x 1024 one stays at 800 x
// 600.
void SwitchToFullScreenMode(platform::WindowHandle window) {
    if (g_WideFullScreen != 0 && !IsDesktopStandardAspect())
        SwitchDirect3DScreenMode(window, true, true, 1280.0f, 720.0f);
    else
        SwitchDirect3DScreenMode(window, true, false, float(kFrameWidth), float(kFrameHeight));
}

void EnterFullScreenDisplay(platform::WindowHandle window) {
    g_FullScreen = 1;
    StateLockGuard hold;
    if (g_UseDirect3D == 0) {
        ApplyGdiDisplayMode(window, 1);
        return;
    }
    BeginFullScreenDesktop();
    SwitchToFullScreenMode(window);
}

void LeaveFullScreenDisplay(platform::WindowHandle window) {
    g_FullScreen = 0;
    StateLockGuard hold;
    if (g_UseDirect3D == 0) {
        ApplyGdiDisplayMode(window, 0);
        return;
    }
    SwitchDirect3DScreenMode(window, false, false, float(kFrameWidth), float(kFrameHeight));
    platform::SetMainWindowCaption(window, true);
    platform::SetFocus(window);
    platform::PlaceWindow(window, g_WindowedRect.x, g_WindowedRect.y, g_WindowedRect.w, g_WindowedRect.h, false, false);
    platform::ShowMainWindow(window, platform::ShowKind::Show);
}
