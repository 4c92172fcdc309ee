// The save and load menu screens, and the date and thumbnail of a hovered slot.
#pragma once
#include "scene/text_layout.h"

#include <cstdint>
#include <string>

bool FreeSaveSystemBuffers();
bool DrawSaveMenu();

// The date text of a slot's time stamp, in Shift-JIS with the layout's blank cells and line break.
std::string SaveSlotDateText(int32_t slot);
// Lays the slot's date out into `coverage`, paints the first 800 x 128 pixels of `colour` white, notes the cells
// in the message record's height and loads the slot's thumbnail. Takes the state lock.
bool DrawSaveSlotDate(int32_t slot, uint8_t* colour, const GlyphPlane& coverage);
