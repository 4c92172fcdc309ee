/*
 * Defines both loop states, whose active bytes start at zero.
 */
#include "script/cmd_moviescript.h"

TempMovieState g_TempMovieState;
SelectPlayState g_SelectPlayState;
