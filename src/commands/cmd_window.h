// Message window and name plate commands.
#pragma once
#include "common/types.h"

#include <cstdint>

// Speed 0 shows the plate at once; any other speed fades it in. A negative name changes nothing.
int32_t Cmd_SetNameWindow(CommandArguments& args);
int32_t Cmd_EraseNameWindow(CommandArguments& args);
int32_t Cmd_LoadNameTemplate(CommandArguments& args);
int32_t Cmd_SetNameSystem(CommandArguments& args);
int32_t Cmd_SetNamePosition(CommandArguments& args);
int32_t Cmd_SetWindow(CommandArguments& args);
int32_t Cmd_HideMessageWindow(CommandArguments& args);
// Restores the ornament record that Cmd_HideMessageWindow kept, so hiding comes first.
int32_t Cmd_ShowMessageWindow(CommandArguments& args);
int32_t Cmd_SetWindowParts(CommandArguments& args);
int32_t Cmd_SetWindowColor(CommandArguments& args);
int32_t Cmd_SetWindowOption(CommandArguments& args);
int32_t Cmd_EraseWindowOption(CommandArguments& args);
int32_t Cmd_SetWindowEx(CommandArguments& args);
// Returns without effect unless a picture window is set, as Cmd_SetWindowEx does; picture 0 keeps
// the present picture.
int32_t Cmd_ChangeWindow(CommandArguments& args);
int32_t Cmd_EraseWindow(CommandArguments& args);
int32_t Cmd_EraseMessageWindow(CommandArguments& args);
int32_t Cmd_SetFontPosition(CommandArguments& args);
