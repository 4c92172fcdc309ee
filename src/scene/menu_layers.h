// The layers of the menu modes drawn inside the adventure scene: menus, choices, highlights, gauges, titles.
#pragma once
#include "render/blit.h"

#include <cstddef>
#include <cstdint>

// The menu block of the menu-script modes and the button choices with their time gauge.
bool DrawMenuLayers();
// The hover highlight, the page counters and the animated highlight of the menu modes.
bool DrawMenuHoverLayers();
// The countdown gauge of a timed choice.
bool DrawChoiceCountdownGauge();
// The title animations.
bool DrawTitleAnimations();

// The pieces of a list of save slots, shared by the title-type menu and the save and load screens.
// The hovered slot's thumbnail (g_MenuPartsImage) at (518, 128) and its date: the cells the message-text record
// counts, from `coverage` (880 pixels a row, `coverageRows` rows) in the colour of `colour`'s first pixels.
void DrawSlotThumbnailAndDate(const uint8_t* colour, const uint8_t* coverage, int32_t coverageRows);
// Save `save`'s number (save + 1) in 16 x 16 digit cells of the bottom rows of `parts`, from x 640: two digits at
// x 16 and 30, one at x 25, from y + 4.
void DrawSlotNumber(const SourcePlane& parts, int32_t save, int32_t y);
// `rows` rows of band `band` (32 rows of 880 pixels each) of a label canvas: 18 cells of 32 pixels, 24 apart from
// x, the first row at y - 1, in the colour of `colour`'s first pixels.
void DrawSlotLabel(const uint8_t* canvas, size_t canvasBytes, int32_t band, int32_t rows, const uint8_t* colour,
                   int32_t x, int32_t y);
