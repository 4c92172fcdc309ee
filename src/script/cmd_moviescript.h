// Movie-script commands: the temporary-movie loop state and the random selection loop.
#pragma once
#include "script/script_text.h"

#include <cstdint>

struct TempMovieState {
    uint8_t active;
    int32_t scene;
    int32_t commandCounter;
    int32_t wrapCount;
    int32_t wrapLimit;
    int32_t passLimit;
    int32_t passes;
    int32_t ticks;
    int32_t ticksPerPass;
    int32_t returnCursor; // a script offset, never taken from a save as a live position
    int32_t returnFrame;
};
static_assert(sizeof(TempMovieState) == 44);

struct SelectPlayState {
    ScriptCursor loopStart;
    int32_t loopLimit;
    int32_t iteration;
    int32_t variantCount;
    uint8_t active;
};

extern TempMovieState g_TempMovieState;
extern SelectPlayState g_SelectPlayState;
