#include "render/display_mode.h"

#include "archive/system_files.h"
#include "common/main_window.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/types.h"
#include "render/desktop.h"
#include "render/presenter.h"

// Stub until the desktop issue: the software path presents through the same window either way.
bool ApplyGdiDisplayMode(platform::WindowHandle, bool) { return true; }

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
        ApplyGdiDisplayMode(window, true);
        return;
    }
    BeginFullScreenDesktop();
    SwitchToFullScreenMode(window);
}

void LeaveFullScreenDisplay(platform::WindowHandle window) {
    g_FullScreen = 0;
    StateLockGuard hold;
    if (g_UseDirect3D == 0) {
        ApplyGdiDisplayMode(window, false);
        return;
    }
    SwitchDirect3DScreenMode(window, false, false, float(kFrameWidth), float(kFrameHeight));
    platform::SetMainWindowCaption(window, true);
    platform::SetFocus(window);
    platform::PlaceWindow(window, g_WindowedRect.x, g_WindowedRect.y, g_WindowedRect.w, g_WindowedRect.h, false, false);
    platform::ShowMainWindow(window, platform::ShowKind::Show);
}
