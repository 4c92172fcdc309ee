// Movie commands: texture movies in the scene or full screen, the JPEG background and its random lists, and the
// temporary-movie scene's waits.
#pragma once
#include "common/types.h"

#include <cstdint>

int32_t Cmd_LoadMovie(CommandArguments& args);
int32_t Cmd_StartMovie(CommandArguments& args);
int32_t Cmd_LoadMovieEx(CommandArguments& args);
int32_t Cmd_StartMovieEx(CommandArguments& args);
int32_t Cmd_StopMovie(CommandArguments& args);
int32_t Cmd_AltRock(CommandArguments& args);
int32_t Cmd_EndMovie(CommandArguments& args);

int32_t Cmd_LoadJpegMovie(CommandArguments& args);
int32_t Cmd_CreateJpegData(CommandArguments& args);
int32_t Cmd_LoadJpegMovieEx(CommandArguments& args);
int32_t Cmd_ReleaseJpegData(CommandArguments& args);
int32_t Cmd_SetBackGroundRandMovie(CommandArguments& args);
int32_t Cmd_CheckRandMovie(CommandArguments& args);
int32_t Cmd_WaitEndFrame(CommandArguments& args);

int32_t Cmd_StartTempMovie(CommandArguments& args);
int32_t Cmd_EndTempMovie(CommandArguments& args);
int32_t Cmd_SetBackGroundFromTempMovie(CommandArguments& args);
int32_t Cmd_SetBackGroundFromTempMovieEx(CommandArguments& args);
int32_t Cmd_StopTempMovie(CommandArguments& args);
int32_t Cmd_ResumeTempMovie(CommandArguments& args);
int32_t Cmd_ReleaseTempMovie(CommandArguments& args);
int32_t Cmd_MoveAllEx(CommandArguments& args);
int32_t Cmd_MoveAllB(CommandArguments& args);

// Under skip (results of the skip executor).
int32_t Skip_LoadMovieEx(CommandArguments& args);
int32_t Skip_StartMovieEx(CommandArguments& args);
