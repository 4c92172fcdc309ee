// Menu and mode commands: the previous mode, the target script and the viewer's button list.
#pragma once
#include "common/types.h"

#include <cstdint>

extern int32_t g_PrevGameMode;
extern int32_t g_TargetScript;

struct ButtonEntry {
    int32_t picture;
    uint8_t cleared;
};
static_assert(sizeof(ButtonEntry) == 8);
constexpr int kButtonCount = 8;
extern ButtonEntry g_Buttons[kButtonCount];

int32_t Cmd_SetMode(CommandArguments& args);
int32_t Cmd_ResetMenu(CommandArguments& args);
