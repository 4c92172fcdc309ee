// The screen-script archive data06.odn: read whole and unscrambled, and the text of one entry found by its index.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The archive as a reader holds it while a script runs: every byte of the file, unscrambled.
struct ScreenScript {
    std::vector<uint8_t> text;
    // Where the entry's text begins; the end of the text when the entry is not in the index, so that a reader
    // meets the end at once, as it would meet the end mark.
    size_t start = 0;
};

// Reads data06.odn whole and places `start` at entry `entry`. False only when the archive cannot be opened: then
// the missing-file box is asked for and the exit requested.
bool OpenScreenScript(int32_t entry, ScreenScript* script);

// Where entry `entry`'s text begins in an unscrambled archive: its index record must stand before the first
// "ffffffff" record and its offset (from the end of that record) must lie inside the text; false otherwise.
bool FindScreenScriptEntry(const std::vector<uint8_t>& text, int32_t entry, size_t* start);
