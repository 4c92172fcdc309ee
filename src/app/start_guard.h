// The installation-medium guard and the disc folder command.
#pragma once
#include <cstddef>
#include <string>

// False (after its own box) when the game was started from its installation disc.
bool CheckNotRunFromInstallDisc();
// Opens folder `folder` (Shift-JIS, `\` between its parts) of the installation disc in the shell; false when no
// drive holds the disc, and then (unless the prompt is open) the disc prompt asks for it, keeping the folder for
// its retry.
bool OpenExploreOnDisc(const char* folder);

constexpr size_t kDiscPathLimit = 259;
// The disc's root, then the folder with `/` between its parts and at its end, cut to kDiscPathLimit bytes.
std::string DiscFolderPath(const std::string& root, const char* folder);
