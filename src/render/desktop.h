// Desktop metrics, the other windows' placements and the GDI presentation path.
#pragma once

bool ReadDesktopResolution();
int GetDesktopWidth();
int GetDesktopHeight();
bool IsDesktopStandardAspect();
// From now on the desktop counts as standard aspect: the wide mode is no longer offered.
void ForceStandardAspect();
bool SaveOtherWindowPlacements();
bool BeginFullScreenDesktop();
// The desktop as it was before full screen (the other windows' placements back).
bool EndFullScreenDesktop();
// The presentation without the device: the whole frame, or all but the windowed movie's rectangle.
bool PresentFrameGdi();
bool PresentFrameGdiPartial();
