// Message window and name plate commands.
#pragma once
#include "common/types.h"

#include <cstdint>

// The window-mode toggle of window styles 3 and 4; its kind is the shown word.
extern EffectRecord g_SavedWindowGeometry;
extern uint8_t g_NameTemplateOn;

// The text origin a script chose.
struct FontPosition {
    uint8_t set;
    int32_t x;
    int32_t y;
};
extern FontPosition g_FontPosition;
// Record 16 as HideMessageWindow found it, for ShowMessageWindow.
extern EffectRecord g_KeptWindowStyle;

// The window-fade word: the rate of the window fade-out of HideMessageWindow and EraseMessageWindow.
struct CharEffectParams {
    int32_t windowFadeRate;
};
extern CharEffectParams g_CharEffectParams;
// The window picture of SetWindowEx: its rectangle, layout script (param), kind 1 while loaded, picture (rate).
extern EffectRecord g_WindowPictureRecord;

int32_t Cmd_SetNameWindow(CommandArguments& args);
int32_t Cmd_EraseNameWindow(CommandArguments& args);
int32_t Cmd_LoadNameTemplate(CommandArguments& args);
int32_t Cmd_SetNameSystem(CommandArguments& args);
int32_t Cmd_SetNamePosition(CommandArguments& args);
int32_t Cmd_SetWindow(CommandArguments& args);
int32_t Cmd_HideMessageWindow(CommandArguments& args);
int32_t Cmd_ShowMessageWindow(CommandArguments& args);
int32_t Cmd_SetWindowParts(CommandArguments& args);
int32_t Cmd_SetWindowColor(CommandArguments& args);
int32_t Cmd_SetWindowOption(CommandArguments& args);
int32_t Cmd_EraseWindowOption(CommandArguments& args);
int32_t Cmd_SetWindowEx(CommandArguments& args);
int32_t Cmd_ChangeWindow(CommandArguments& args);
int32_t Cmd_EraseWindow(CommandArguments& args);
int32_t Cmd_EraseMessageWindow(CommandArguments& args);
int32_t Cmd_SetFontPosition(CommandArguments& args);
