// The adventure scene compositor: background, overlays, characters, parts, window, text and fades, in order.
#pragma once
#include <cstdint>

bool ComposeAdvFrame();

// The pieces the screens draw as the scene does, onto the frame being composed.
// The fade overlay: record 10's fade picture (masked or cross-faded), or the load fade of record 25.
void DrawFadeOverlay();
// `count` cells of a pair of glyph planes (880 x 160, top row first) in the message grid at `level`: cell j's glyph
// at screen column originX - 1 + 24 (j mod 26), its top row 566 - originY + 32 (j div 26); with `shadow`, each cell's
// shadow first, one pixel right and one lower, in the window-parts picture's shadow colour.
void DrawTextCells(const uint8_t* colour, const uint8_t* mask, int32_t originX, int32_t originY, int32_t count,
                   int32_t level, bool shadow);
