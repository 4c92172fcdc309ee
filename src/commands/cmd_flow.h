// Script flow commands: page waits, timed waits, jumps, the one-level call and its return, ReadScript.
#pragma once
#include "common/types.h"

#include <cstdint>

// ReadScript runs at most this many statements (a count from a script could otherwise hold the game for hours).

constexpr int32_t kReadScriptLimit = 100000;

// The auto-advance wait of a page of `cells` cells at an auto speed, in ms.
int32_t AutoDelayForCells(int32_t cells, int32_t autoSpeed);
// A page wait's auto-advance: the delay from the current message and its voice, the timer started when it was 0.
void StartPageAutoDelay();

int32_t Cmd_SetWait(CommandArguments& args);
int32_t Cmd_MoveAll(CommandArguments& args);
int32_t Cmd_LoadScript(CommandArguments& args);
int32_t Cmd_SkipScript(CommandArguments& args);
int32_t Cmd_SetScriptPos(CommandArguments& args);
int32_t Cmd_CallScript(CommandArguments& args);
int32_t Cmd_ReleaseScript(CommandArguments& args);
int32_t Cmd_LoadAdvScript(CommandArguments& args);
int32_t Cmd_LoadSysScript(CommandArguments& args);
int32_t Cmd_ReadScript(CommandArguments& args);
int32_t Cmd_CP_End(CommandArguments& args);

// Under skip (results of the skip executor).
int32_t Skip_MoveAll(CommandArguments& args);
int32_t Skip_LoadAdvScript(CommandArguments& args);
