// Desktop metrics, the other windows' placements and the GDI presentation path.
#pragma once
#include "platform/window.h"

#include <cstdint>

extern int32_t g_DesktopWidth;
extern int32_t g_DesktopHeight;
// 1 for a 4:3 or 5:4 desktop, or once forced.
extern uint8_t g_DesktopIsStandardAspect;

struct WindowPlacementEntry {
    platform::WindowHandle window;
    platform::WindowPlacement placement;
};
constexpr int32_t kWindowPlacementCapacity = 100;
extern WindowPlacementEntry g_WindowPlacements[kWindowPlacementCapacity];
extern int32_t g_WindowPlacementCount;

// The GDI path's picture place; nothing sets the wide flag, so it runs at offset 0, 800 x 600.
struct GdiWideMode {
    int32_t xOffset;
    int32_t width;
    int32_t height;
    uint8_t wide;
};
extern GdiWideMode g_GdiWideMode;

bool ReadDesktopResolution();
int GetDesktopWidth();
int GetDesktopHeight();
bool IsDesktopStandardAspect();
// From now on the desktop counts as standard aspect: the wide mode is no longer offered.
void ForceStandardAspect();

bool SaveOtherWindowPlacements();
bool RestoreOtherWindowPlacements();
bool BeginFullScreenDesktop();
// The desktop as it was before full screen (the other windows' placements back).
bool EndFullScreenDesktop();

// The presentation without the device: the whole frame, or all but the windowed movie's top-left 325 x 240; the
// frame buffer is black afterwards.
bool PresentFrameGdi();
bool PresentFrameGdiPartial();
// The window black over the snapshot surface's size.
bool ClearWindowGdi();
