// The free part: its record and the fade that shows or hides it.
#pragma once
#include <cstdint>

// The free part: its place in the free-space picture, alpha, picture, flags (0 hidden, 1 shown, 2 fading in,
// 4 fading out) and fade rate; width and height are also the free-space picture's size.
struct FreePartsRecord {
    int32_t x;
    int32_t y;
    int32_t srcX;
    int32_t srcY;
    int32_t width;
    int32_t height;
    int32_t alpha;
    int32_t picture;
    int32_t flags;
    int32_t fadeRate;
};
static_assert(sizeof(FreePartsRecord) == 40);
extern FreePartsRecord g_FreeParts;

// The free-parts fade's step while it is the active effect; true always.
bool UpdateFreePartsFade();
bool StepFreePartsFade(FreePartsRecord& parts);
