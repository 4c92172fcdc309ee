// The movies' state that saves keep: the JPEG background record, the movie name, the temporary-movie loop and the
// random selection loop.
#pragma once
#include "archive/save_records.h"
#include "script/script_text.h"

#include <cstdint>

extern JpegBackgroundState g_JpegBackground;
extern char g_CurrentMovieName[256];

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
// The variant a movie loop's end picked last (not saved; cleared with the game state).
extern int32_t g_SelectPlayLastPick;
// The block a random group picked last, per memory slot 0 to 9; never cleared.
constexpr int32_t kRandomPickSlots = 10;
extern int32_t g_RandomPickMemory[kRandomPickSlots];
