// The installation-medium guard and the disc folder command.
#pragma once

// False (after its own box) when the game was started from its installation disc.
bool CheckNotRunFromInstallDisc();
// Opens folder `folder` (Shift-JIS) of the installation disc in the shell; false when no drive holds the disc,
// and then (unless the prompt is open) the disc prompt asks for it, keeping the folder for its retry.
bool OpenExploreOnDisc(const char* folder);
