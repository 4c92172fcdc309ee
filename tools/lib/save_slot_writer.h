// Writers of the save files from the format's table, offset by offset: the slot files (with their time stamp,
// thumbnail and masked title) and the quick file, for fixtures, the sample and corrupt cases.
#pragma once
#include "archive/save_slots.h"
#include "lib/archive_writer.h"

#include <cstdint>
#include <string>

struct SaveSlotContents {
    // year, month, day of the week, day, hour, minute, second, milliseconds
    uint16_t time[8] = {};
    // 256 x 192 pixels of blue, green, red, the bottom row first; empty for black.
    Bytes thumbnail;
    // Shift-JIS, at most 47 bytes; replaces the record's title when not empty.
    std::string title;
    // Every other field; the pointer words are written as 0 whatever they hold.
    SaveRecord record{};
};

// 159,454 bytes: the record's fields at the table's offsets, the stamp at 10,958, the thumbnail at 10,974.
Bytes BuildSaveSlotFile(const SaveSlotContents& contents);
// 11,982 bytes: the same fields without the stamp and the thumbnail (the title at 10,958).
Bytes BuildQuickSaveFile(const SaveSlotContents& contents);
Bytes BuildQuickSaveFile(const std::string& title);
