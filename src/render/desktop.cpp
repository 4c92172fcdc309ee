#include "render/desktop.h"

#include "platform/window.h"

namespace {
int g_DesktopWidth;
int g_DesktopHeight;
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
    return g_DesktopWidth * 3 == g_DesktopHeight * 4 || g_DesktopWidth * 4 == g_DesktopHeight * 5;
}

bool SaveOtherWindowPlacements() { return true; }
bool BeginFullScreenDesktop() { return true; }

// Stubs until the desktop issue: the device presents every frame.
bool PresentFrameGdi() { return true; }
bool PresentFrameGdiPartial() { return true; }
