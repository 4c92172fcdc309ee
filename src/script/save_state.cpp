/*
 * Storage for the save state; all of it starts zeroed.
 */
#include "script/save_state.h"

char g_SaveTitle[48];
uint8_t g_SaveMenuLocked;
FakePoint g_FakePoint;
int32_t g_SaveReservedWord;
int32_t g_SaveReservedWords[3];
