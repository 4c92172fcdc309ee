#include "screens/save_restore.h"

// Stub until the save issue: no save is read, so the game goes on as it was.
bool RestoreGameFromSlot(int32_t) { return false; }
// Stub until the save issue: no save is read, so the game goes on as it was.
bool RestoreGameFromFile(const char*) { return false; }
// Stub until the save issue: nothing is written.
bool WriteQuickSaveFile(const char*) { return true; }
