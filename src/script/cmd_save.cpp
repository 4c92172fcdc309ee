/*
 * Storage for the save title, menu lock and fake point.
 */
#include "script/cmd_save.h"

char g_SaveTitle[48];
uint8_t g_SaveMenuLocked;
FakePoint g_FakePoint;
