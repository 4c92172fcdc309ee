// Menu and mode commands.
#pragma once
#include "common/types.h"

#include <cstdint>

// Lets scripts switch the game mode and open or close menus, buttons, the chart and the option
// screen. The result tells the script runner to stop or go on; Skip_SetMode shares SetMode's
// switch but ends the skip run.
int32_t Cmd_SetMode(CommandArguments& args);
int32_t Cmd_ResetMenu(CommandArguments& args);
int32_t Cmd_SetMenu(CommandArguments& args);
int32_t Cmd_SetRandMenu(CommandArguments& args);
int32_t Cmd_SetButton(CommandArguments& args);
int32_t Cmd_EraseButton(CommandArguments& args);
int32_t Cmd_SetModeEx(CommandArguments& args);
int32_t Cmd_SetCstMenuMode(CommandArguments& args);
int32_t Cmd_SetChartMode(CommandArguments& args);
int32_t Cmd_SetOptionSetup(CommandArguments& args);
int32_t Cmd_SetOptionSetting(CommandArguments& args);
int32_t Cmd_SetMenubar(CommandArguments& args);
int32_t Cmd_EraseMenubar(CommandArguments& args);

// Under skip (result of the skip executor).
int32_t Skip_SetMode(CommandArguments& args);
