// The installation-medium guard and the disc folder command.
#pragma once

// False (after its own box) when the game was started from its installation disc.
bool CheckNotRunFromInstallDisc();
