// The adventure scene compositor: background, overlays, characters, parts, window, text and fades, in order.
#pragma once
#include <cstdint>

bool ComposeAdvFrame();

// The pieces the screens draw as the scene does, onto the frame being composed.
// The fade overlay: record 10's fade picture (masked or cross-faded), or the load fade of record 25.
void DrawFadeOverlay();
// `count` cells of the glyph planes in the message grid, the first at (originX, originY), at `level`; with `shadow`
// each cell's shadow first, in the window-parts picture's shadow colour.
void DrawTextCells(int32_t originX, int32_t originY, int32_t count, int32_t level, bool shadow);
