// Sound commands: BGM, sound effects, voices and the system sounds, with the current message's voice record.
#pragma once
#include "common/types.h"

#include <cstdint>

int32_t Cmd_SetBGM(CommandArguments& args);
int32_t Cmd_StopBGM(CommandArguments& args);
int32_t Cmd_SetSE(CommandArguments& args);
int32_t Cmd_StopSE(CommandArguments& args);
int32_t Cmd_SetRandSE(CommandArguments& args);
int32_t Cmd_SetCV(CommandArguments& args);
int32_t Cmd_SetCVEx(CommandArguments& args);
int32_t Cmd_SetCVRandam(CommandArguments& args);
int32_t Cmd_StopCV(CommandArguments& args);
int32_t Cmd_SetSystemSE(CommandArguments& args);

// Under skip (results of the skip executor).
int32_t Skip_SetBGM(CommandArguments& args);
int32_t Skip_StopBGM(CommandArguments& args);
int32_t Skip_StopSE(CommandArguments& args);
int32_t Skip_SetCV(CommandArguments& args);
int32_t Skip_SetSE(CommandArguments& args);
