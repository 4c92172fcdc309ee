// Movie-script commands of the temporary-movie scene: ambient sound lines, pass loops, random blocks and variant
// loops.
#pragma once
#include "common/types.h"

#include <cstdint>

// Nested runs of InitializeLine and MovieScript_Randmize: at most this deep, and this many statements in all in
// one logic frame.
constexpr int kMovieScriptNestLimit = 16;
constexpr int kMovieScriptStatementLimit = 100000;
// A new logic frame: its nested runs may run the whole count again.
void ResetMovieScriptBudget();

int32_t Cmd_InitializeLine(CommandArguments& args);
int32_t Cmd_InitializeLineEnd(CommandArguments& args);
int32_t Cmd_SetScriptState(CommandArguments& args);
int32_t Cmd_RandScriptState(CommandArguments& args);
int32_t Cmd_MovieScript_SetSound(CommandArguments& args);
int32_t Cmd_LineStart(CommandArguments& args);
int32_t Cmd_MovieScript_StopLine(CommandArguments& args);
int32_t Cmd_MovieScript_StopALL(CommandArguments& args);
int32_t Cmd_MovieScript_Randmize(CommandArguments& args);
int32_t Cmd_MovieScript_SetWait(CommandArguments& args);
int32_t Cmd_MovieScript_Wait(CommandArguments& args);
int32_t Cmd_MovieScript_SelectPlay(CommandArguments& args);
int32_t Cmd_MovieScript_EndLoop(CommandArguments& args);
int32_t Cmd_MovieScript_SetReturnFrame(CommandArguments& args);
