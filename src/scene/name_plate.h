// The speaker's name plate over the message window.
#pragma once
#include <cstddef>
#include <cstdint>

// The name-plate system is on: the compositor draws the plate instead of the name window.
extern uint8_t g_NamePlateOn;
// The name-plate archive the script named.
constexpr size_t kNamePlatePathSize = 279;
extern char g_NamePlatePath[kNamePlatePathSize];

// Sets up the plates from the archive at g_NamePlatePath: size, place and the base plate (enable 0: off).
bool InitNamePlates(int32_t enable, int32_t width, int32_t height, int32_t x, int32_t y);
// Loads the name picture `index` of the archive, unless `keep` is set.
bool SetNamePlate(int32_t index, int32_t keep);

bool FreeNamePlates();
// The base plate and the speaker's name over the frame at `alpha`.
bool DrawNamePlate(uint8_t* frame, int32_t alpha);
