// The whole game state gathered into the save files and rebuilt from them (the formats sit in archive/).
#pragma once
#include "archive/save_slots.h"

#include <cstdint>

// The game as it stands, as a save records it: the fake point's counter and frame while one is set, record 5 with
// the window option's mark, the current voice. Changes nothing.
void GatherSaveRecord(SaveRecord* record);
// The local time and the thumbnail of the screen composed once (under the lock) into the 16 + 147,456 bytes at
// `at`, as a slot file holds them.
bool WriteSaveStampAndThumbnail(uint8_t* at);
// "data\save%.2d.odn" for slots 0 to 99, with stamp and thumbnail; the quick file (or the auto save) at `path`.
// A file is written whole or not at all: false, and the old file stays, when it cannot be.
bool WriteSaveSlotFile(int32_t slot);
bool WriteQuickSaveFile(const char* path);

// What a load finds: no file (the load goes on and restores nothing), a file that is not a save (refused, and
// logged with its reason), or a save.
enum class SaveCheck : uint8_t { Missing, Refused, Good };
SaveCheck CheckSaveFile(const char* path, SaveFormat format);
// Rebuilds the game from a slot file or a quick file; false, changing nothing, when there is no save there.
// Leaves the script gate closed and the click wait at 0; the load fades set the mode.
bool RestoreGameFromSlot(int32_t slot);
bool RestoreGameFromFile(const char* path);

// A restored game's message window: the history moved up one, the name plate from the two SetNameWindow and the
// text from the SetMessage before the cursor. A scan that meets the start of the text changes nothing of its own.
void RestoreMessageWindow();
