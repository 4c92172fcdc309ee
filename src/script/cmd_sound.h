// Sound commands: BGM, sound effects, voices and the system sounds, with the current message's voice record.
#pragma once
#include "common/types.h"

#include <cstdint>

// The list of SetRandSE (kept in the save files). Nothing ever sets its enable flag, so it never plays by itself.
struct RandomSeList {
    int32_t ids[10];
    int32_t interval;
    int32_t count;
    int32_t tick;
    int32_t enable;
};
extern RandomSeList g_RandomSe;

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
