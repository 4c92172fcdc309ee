// The choice commands: text choices in the message window, button choices, the single button and the choice window.
#pragma once
#include "common/types.h"

#include <cstdint>

int32_t Cmd_SetSelect(CommandArguments& args);
int32_t Cmd_SetSelectPlusPlus(CommandArguments& args);
int32_t Cmd_SetSelectEx(CommandArguments& args);
int32_t Cmd_SetSelectExM(CommandArguments& args);
int32_t Cmd_SetSelectExPlus(CommandArguments& args);
int32_t Cmd_SetSelectTM(CommandArguments& args);
int32_t Cmd_SetSelectSingle(CommandArguments& args);
int32_t Cmd_SetSelectCst(CommandArguments& args);
