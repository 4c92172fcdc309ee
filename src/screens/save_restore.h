// The whole game state restored from a save and gathered into the quick save (the slot formats sit in archive/).
#pragma once
#include <cstdint>

// False, changing nothing, when the file does not open.
bool RestoreGameFromSlot(int32_t slot);
bool RestoreGameFromFile(const char* path);
// Writes the quick save (or the auto save) to path; nothing when the file cannot be made.
bool WriteQuickSaveFile(const char* path);
