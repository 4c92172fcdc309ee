// The movies' state that saves keep: the JPEG background record, the movie name, the temporary-movie loop and the
// random selection loop.
#pragma once
#include "script/script_text.h"

#include <cstdint>

struct JpegBackgroundState {
    uint8_t kind;
    uint8_t listSize[2];
    uint8_t loopsPerMovie[2];
    uint8_t reserved0[5];
    uint8_t movies[10][2];
    uint8_t reserved1[18];
    char fileName[48];
    int32_t openMovie;
};
static_assert(sizeof(JpegBackgroundState) == 100);

extern JpegBackgroundState g_JpegBackground;
extern char g_CurrentMovieName[256];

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
// Where a pass of the temporary movie sends the script back to; the record's int32 keeps only the offset, so the
// whole position lives here, with a mark of whether one was set.
extern ScriptCursor g_TempMovieReturn;
extern uint8_t g_TempMovieReturnSet;
extern SelectPlayState g_SelectPlayState;
