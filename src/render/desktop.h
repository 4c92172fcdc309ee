// Desktop metrics, the other windows' placements and the GDI presentation path.
#pragma once

bool ReadDesktopResolution();
int GetDesktopWidth();
int GetDesktopHeight();
bool IsDesktopStandardAspect();
bool SaveOtherWindowPlacements();
bool BeginFullScreenDesktop();
