/*
 * Holds the single definitions of the globals that movie playback and random picks share.
 */
#include "media/movie_state.h"

JpegBackgroundState g_JpegBackground;
char g_CurrentMovieName[256];
TempMovieState g_TempMovieState;
SelectPlayState g_SelectPlayState;
ScriptCursor g_TempMovieReturn;
uint8_t g_TempMovieReturnSet;
int32_t g_SelectPlayLastPick;
int32_t g_RandomPickMemory[kRandomPickSlots];
