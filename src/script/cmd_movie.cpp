/*
 * Defines the shared movie state, zero-filled at program start.
 */
#include "script/cmd_movie.h"

JpegBackgroundState g_JpegBackground;
char g_CurrentMovieName[256];
