// Save commands: the chapter title, the fake point, the automatic save, the quick-load question and the save
// screens' set-up and lock.
#pragma once
#include "common/types.h"

#include <cstdint>

int32_t Cmd_SetTitle(CommandArguments& args);
int32_t Cmd_SetQldDialog(CommandArguments& args);
int32_t Cmd_SetSaveSysSetup(CommandArguments& args);
int32_t Cmd_CloseSaveMenu(CommandArguments& args);
int32_t Cmd_OpenSaveMenu(CommandArguments& args);
int32_t Cmd_AutoSave(CommandArguments& args);
int32_t Cmd_SaveFakePoint(CommandArguments& args);
int32_t Cmd_ReleaseFakePoint(CommandArguments& args);
