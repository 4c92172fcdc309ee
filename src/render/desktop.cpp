#include "render/desktop.h"

#include "platform/window.h"

namespace {
int g_DesktopWidth;
int g_DesktopHeight;
bool g_AspectForced;
} // namespace

// Until the desktop issue only the size is recorded; the aspect test follows from it.
bool ReadDesktopResolution() {
    platform::Rect desktop = platform::GetDesktopRect();
    g_DesktopWidth = desktop.right - desktop.left;
    g_DesktopHeight = desktop.bottom - desktop.top;
    return true;
}

int GetDesktopWidth() { return g_DesktopWidth; }
int GetDesktopHeight() { return g_DesktopHeight; }

// 4:3 and 5:4 desktops are the standard ones.
bool IsDesktopStandardAspect() {
    return g_AspectForced || g_DesktopWidth * 3 == g_DesktopHeight * 4 || g_DesktopWidth * 4 == g_DesktopHeight * 5;
}

// Until the desktop issue only the flag: set when the adapter cannot hold the frame in an 800 x 600 texture.
void ForceStandardAspect() { g_AspectForced = true; }

bool SaveOtherWindowPlacements() { return true; }
bool BeginFullScreenDesktop() { return true; }
// Stub until the desktop issue: no other window was moved, so there is nothing to put back.
bool EndFullScreenDesktop() { return true; }

// Stubs until the desktop issue: the device presents every frame.
bool PresentFrameGdi() { return true; }
bool PresentFrameGdiPartial() { return true; }
