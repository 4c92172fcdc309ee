// System commands: the resets, title and labels, shell openings, skip and menu switches, the end of the game.
#pragma once
#include "common/types.h"

#include <cstdint>

int32_t Cmd_Reset(CommandArguments& args);
int32_t Cmd_Release(CommandArguments& args);
int32_t Cmd_SetInitialize(CommandArguments& args);
int32_t Cmd_OpenFile(CommandArguments& args);
int32_t Cmd_SetURL(CommandArguments& args);
int32_t Cmd_OpenExplore(CommandArguments& args);
int32_t Cmd_System_Skip(CommandArguments& args);
int32_t Cmd_System_Lock(CommandArguments& args);
int32_t Cmd_System_UnLock(CommandArguments& args);
int32_t Cmd_Game_END(CommandArguments& args);

// Under skip (result of the skip executor).
int32_t Skip_Game_END(CommandArguments& args);
