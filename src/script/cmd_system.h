// System commands: the resets, title and labels, shell openings, skip and menu switches, the end of the game.
#pragma once
#include "common/types.h"

#include <cstdint>

// While set, holding Ctrl no longer drops screen effects and voices.
extern uint8_t g_SkipDisabled;
// While set, the window buttons, the voice replay and the menu shortcuts refuse to act.
extern uint8_t g_SystemLocked;

int32_t Cmd_Reset(CommandArguments& args);
int32_t Cmd_Release(CommandArguments& args);
int32_t Cmd_SetInitialize(CommandArguments& args);
int32_t Cmd_System_Skip(CommandArguments& args);
int32_t Cmd_System_Lock(CommandArguments& args);
int32_t Cmd_System_UnLock(CommandArguments& args);
int32_t Cmd_Game_END(CommandArguments& args);
