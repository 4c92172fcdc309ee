// Picture-part commands: the parts picture, the free part, object parts, menu parts and the animations.
#pragma once
#include "common/types.h"

#include <cstdint>

int32_t Cmd_SetBuffer(CommandArguments& args);
int32_t Cmd_CreateFreeSpace(CommandArguments& args);
int32_t Cmd_SetFreeParts(CommandArguments& args);
int32_t Cmd_EraseFreeParts(CommandArguments& args);
int32_t Cmd_SetObjParts(CommandArguments& args);
// Arguments sit one place earlier than in SetObjParts, since the name replaces the number: x is
// a[0], not a[1].
int32_t Cmd_SetObjPartsLst(CommandArguments& args);
int32_t Cmd_EraseObjParts(CommandArguments& args);
int32_t Cmd_MoveObjParts(CommandArguments& args);
int32_t Cmd_StartPatrsEffect(CommandArguments& args);
int32_t Cmd_StartObjectAnime(CommandArguments& args);
int32_t Cmd_SetSpriteEx(CommandArguments& args);
// Leaves the slot stopped at frame 0, so StartAnime must come after it to set it playing.
int32_t Cmd_LoadAnimeFile(CommandArguments& args);
int32_t Cmd_LoadAnimeBuffer(CommandArguments& args);
int32_t Cmd_StartAnime(CommandArguments& args);
int32_t Cmd_StopAnime(CommandArguments& args);
int32_t Cmd_Anime_Setup(CommandArguments& args);
// With a[1] at 0 the run plays once, otherwise it loops; Anime_Wait does not hold the script for a
// loop.
int32_t Cmd_Anime_Srart(CommandArguments& args);
int32_t Cmd_Anime_Wait(CommandArguments& args);
