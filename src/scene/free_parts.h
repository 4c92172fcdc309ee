// The free part: its record and the fade that shows or hides it.
#pragma once
#include "archive/save_records.h"

#include <cstdint>

extern FreePartsRecord g_FreeParts;

// The free-parts fade's step while it is the active effect; true always.
bool UpdateFreePartsFade();
bool StepFreePartsFade(FreePartsRecord& parts);

// The free-space picture of width x height pixels, its size stored in the free part's width and height. A side
// below 1 or more pixels than a frame is refused: false, and nothing changes.
bool AllocateFreeSpace(int32_t width, int32_t height);
// Free-part picture `picture` decoded into the free space at the free part's width and height, in no more rows
// than the free space holds; false when nothing was read (no free space yet, or no such picture).
bool ReadFreeSpacePicture(int32_t picture);
