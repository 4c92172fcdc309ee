// Background, screen and fade commands: backgrounds, wipes, slides, rule transitions, the slideshow, fades.
#pragma once
#include "common/types.h"

#include <cstdint>

// The handlers here share one shape: the statement's arguments come by non-const reference, so a
// handler can also write back into them, and an int32_t result goes to the caller. One function
// pointer type therefore fits the whole set, the Skip_ forms included.
int32_t Cmd_SetBackGround(CommandArguments& args);
int32_t Cmd_EraseBackGround(CommandArguments& args);
int32_t Cmd_ChangeBackGround(CommandArguments& args);
int32_t Cmd_EffectBackGround(CommandArguments& args);
int32_t Cmd_SetBGRandam(CommandArguments& args);
int32_t Cmd_EffectBGRandam(CommandArguments& args);
int32_t Cmd_ScreenBackGround(CommandArguments& args);
int32_t Cmd_ScreenMaskBackGround(CommandArguments& args);
int32_t Cmd_ScreenMaskBackGroundEx(CommandArguments& args);
int32_t Cmd_ScreenBackGroundRnd(CommandArguments& args);
int32_t Cmd_ScreenMaskBackGroundRnd(CommandArguments& args);
int32_t Cmd_StopScreen(CommandArguments& args);
int32_t Cmd_EraseScreen(CommandArguments& args);
int32_t Cmd_ScrollBackGround(CommandArguments& args);
int32_t Cmd_FadeOUT(CommandArguments& args);
int32_t Cmd_FadeIN(CommandArguments& args);
int32_t Cmd_EffectFadeOut(CommandArguments& args);
int32_t Cmd_EffectFadeIn(CommandArguments& args);
int32_t Cmd_SetEffect(CommandArguments& args);

// Under skip (results of the skip executor).
int32_t Skip_SetBackGround(CommandArguments& args);
// Eight of the nineteen commands have a Skip_ form; Cmd_EraseScreen and Cmd_SetEffect, for
// example, have none. Both forms have the same signature, so the compiler does not notice when one
// is called for the other.
int32_t Skip_EraseBackGround(CommandArguments& args);
int32_t Skip_SetBGRandam(CommandArguments& args);
int32_t Skip_StopScreen(CommandArguments& args);
int32_t Skip_FadeOUT(CommandArguments& args);
int32_t Skip_FadeIN(CommandArguments& args);
int32_t Skip_EffectFadeOut(CommandArguments& args);
int32_t Skip_EffectFadeIn(CommandArguments& args);
