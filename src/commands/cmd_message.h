// Message text, caption and log commands: the message and its reveal, captions in mode 21, the history.
#pragma once
#include "common/types.h"

#include <cstddef>
#include <cstdint>

// The message as the reveal reads it: lines of 27 two-byte cells, "/r" padded out to the next line.

void BuildTextGridCopy(const char* text, size_t length);

int32_t Cmd_SetMessage(CommandArguments& args);
int32_t Cmd_AddMessage(CommandArguments& args);
int32_t Cmd_EraseMessage(CommandArguments& args);
int32_t Cmd_LogReset(CommandArguments& args);
int32_t Cmd_EraseRoll(CommandArguments& args);
int32_t Cmd_SetTelopMode(CommandArguments& args);
int32_t Cmd_EndTelopMode(CommandArguments& args);
int32_t Cmd_SetTelopMessage(CommandArguments& args);
int32_t Cmd_EraseTelopMessage(CommandArguments& args);
int32_t Cmd_SetFullLogMode(CommandArguments& args);
int32_t Cmd_WriteLogFile(CommandArguments& args);

// Under skip (results of the skip executor).
int32_t Skip_SetMessage(CommandArguments& args);
int32_t Skip_AddMessage(CommandArguments& args);
int32_t Skip_EraseMessage(CommandArguments& args);
int32_t Skip_SetTelopMessage(CommandArguments& args);
int32_t Skip_EraseTelopMode(CommandArguments& args);
