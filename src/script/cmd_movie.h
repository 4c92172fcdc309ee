// Movie commands and the JPEG background record that a saved game restarts.
#pragma once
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
