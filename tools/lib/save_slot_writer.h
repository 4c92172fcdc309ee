// Writers of the save files: a slot file's time stamp, thumbnail and masked title, and the quick file's title.
// The other fields are left zero here; they come with the rest of the save format.
#pragma once
#include "lib/archive_writer.h"

#include <cstdint>
#include <string>

struct SaveSlotContents {
    // year, month, day of the week, day, hour, minute, second, milliseconds
    uint16_t time[8] = {};
    // 256 x 192 pixels of blue, green, red, the bottom row first; empty for black.
    Bytes thumbnail;
    // Shift-JIS, at most 48 bytes.
    std::string title;
};

// 159,454 bytes: the stamp at 10,958, the thumbnail at 10,974, the title at 158,430 (each byte masked with A).
Bytes BuildSaveSlotFile(const SaveSlotContents& contents);
// 11,982 bytes: the title at 10,958, masked as in the slot files.
Bytes BuildQuickSaveFile(const std::string& title);
