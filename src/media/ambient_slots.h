// The random ambient sound slots of the temporary-movie scenes.
#pragma once
#include <cstdint>

bool ReleaseAmbientSlot(int32_t slot);
