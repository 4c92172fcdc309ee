/*
 * Defines shared menu state; the Erase button stores its mode in g_PrevGameMode.
 */
#include "script/cmd_menu.h"

int32_t g_PrevGameMode;
int32_t g_TargetScript;
ButtonEntry g_Buttons[kButtonCount];
