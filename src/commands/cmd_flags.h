// Flag and counter commands: setting, arithmetic, unlock counts and the tests that branch the script.
#pragma once
#include "common/types.h"

#include <cstdint>

// The random count of RandCount and RandLCount for a generator value r (0 to 32,767).
uint8_t RandomCountValue(int32_t base, int32_t span, int32_t r);

// The commands from here to GetLOmakePlus store a value and leave the script cursor alone. When a
// division by zero occurs in SubCount, SubLCount, SubCountPlus or either average, the target keeps
// its old value.
int32_t Cmd_SetFlag(CommandArguments& args);
int32_t Cmd_EraseFlag(CommandArguments& args);
int32_t Cmd_SetOmake(CommandArguments& args);
int32_t Cmd_EraseOmake(CommandArguments& args);
int32_t Cmd_SetCount(CommandArguments& args);
int32_t Cmd_AddCount(CommandArguments& args);
int32_t Cmd_SumCount(CommandArguments& args);
int32_t Cmd_RandCount(CommandArguments& args);
int32_t Cmd_SubCount(CommandArguments& args);
int32_t Cmd_SetLCount(CommandArguments& args);
int32_t Cmd_AddLCount(CommandArguments& args);
int32_t Cmd_SumLCount(CommandArguments& args);
int32_t Cmd_RandLCount(CommandArguments& args);
int32_t Cmd_SubLCount(CommandArguments& args);
// The one storing command here that returns kCommandStop instead of kCommandContinue.
int32_t Cmd_SubCountPlus(CommandArguments& args);
int32_t Cmd_GetAverage(CommandArguments& args);
int32_t Cmd_GetLAverage(CommandArguments& args);
int32_t Cmd_GetOmakePlus(CommandArguments& args);
int32_t Cmd_GetLOmakePlus(CommandArguments& args);

// The tests from here on store nothing and move the script cursor to the first or second '#'
// instead. GetModeFlag and GetMultiFlag then return kCommandStop, the others kCommandContinue.
int32_t Cmd_GetFlag(CommandArguments& args);
int32_t Cmd_CheckFlag(CommandArguments& args);
int32_t Cmd_GetOmake(CommandArguments& args);
int32_t Cmd_GetCount(CommandArguments& args);
int32_t Cmd_CheckCount(CommandArguments& args);
int32_t Cmd_ComCount(CommandArguments& args);
int32_t Cmd_CheckLCount(CommandArguments& args);
int32_t Cmd_GetModeFlag(CommandArguments& args);
int32_t Cmd_GetMultiFlag(CommandArguments& args);
