// Desktop metrics, the other windows' placements and the GDI presentation path.
#pragma once

bool ReadDesktopResolution();
int GetDesktopWidth();
int GetDesktopHeight();
bool IsDesktopStandardAspect();
bool SaveOtherWindowPlacements();
bool BeginFullScreenDesktop();
// The presentation without the device: the whole frame, or all but the windowed movie's rectangle.
bool PresentFrameGdi();
bool PresentFrameGdiPartial();
