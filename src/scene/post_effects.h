// The post-effects on the composed frame: shakes, the negative picture and the frame buffer's tag.
#pragma once
#include <cstdint>

// The free-space picture and its mask, `g_FreeParts` width x height pixels; null until CreateFreeSpace.
extern uint8_t* g_FreeSpaceImage;
extern uint8_t* g_FreeSpaceMask;

// Clears the tag word (the first 32-bit word) of the frame buffer.
bool ResetFrameBufferTag();
// The object-parts layer onto the frame, at the depth record 23 selects.
bool DrawObjParts();
// The shakes and the negative picture on the finished frame.
bool ApplyScreenEffects();
