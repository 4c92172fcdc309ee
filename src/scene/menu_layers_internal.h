// What the files of the menu layers share: blits from the window-parts picture, numbers and glyph strips.
#pragma once
#include "common/types.h"
#include "scene/menu_state.h"

#include <cstddef>
#include <cstdint>

namespace menu_layers {

// A rectangle of the parts picture onto the frame from its first row (k0 = 0).
void DrawParts(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t alpha);
// The same one row higher and one row taller: rows y - 1 to y + h - 1 from source rows sy - 1 on (k0 = -1).
void DrawPartsFromAbove(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t alpha);
void DrawObject(const PartRecord& object, int32_t alpha);
// A number object's value in digit cells of its size: hundreds at x, tens at x + width / 2 + 6, units at
// x + width + 12, leading zeros left out.
void DrawObjectNumber(const PartRecord& object);
// Cell d of a row of cells that starts at (sx, sy), each `w` wide.
int32_t CellX(int32_t sx, int64_t cell, int32_t w);

// One strip of glyph cells: `cells` cells of 32 pixels from mask band row `bandRow` of the scratch layer (880
// pixels a row), coloured by a run of the parts picture, onto screen row `screenRow`, cells `pitch` apart from x.
void DrawBandRow(int64_t bandRow, int32_t cells, const uint8_t* colour, int64_t screenRow, int64_t x, int32_t pitch);
// The same from another canvas of that layout, of `canvasBytes` bytes.
void DrawBandRowFrom(const uint8_t* canvas, size_t canvasBytes, int64_t bandRow, int32_t cells, const uint8_t* colour,
                     int64_t screenRow, int64_t x, int32_t pitch);

// The button choices of the choice modes, with their texts and the time gauge.
void DrawButtonChoices();

} // namespace menu_layers
