// The screen-script archive data06.odn: read whole and unscrambled, the text of one entry found by its index, and
// the statement reader and runner every dialect shares.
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

// One statement of any dialect: its name (cut at 255 bytes) and its unsigned numbers, 0 where none was written.
constexpr size_t kScreenScriptNameLimit = 255;
constexpr int kScreenScriptSlots = 20;
// The option and save-menu dialects keep fewer numbers.
constexpr int kScreenScriptShortSlots = 16;
struct ScreenScriptStatement {
    char name[kScreenScriptNameLimit + 1];
    uint32_t a[kScreenScriptSlots];
};

// The order most statements start with: x, y, width, height, source x, source y (numbers taken as signed).
template <typename Record> void PlaceAndSource(Record& r, const ScreenScriptStatement& s) {
    r.x = int32_t(s.a[0]);
    r.y = int32_t(s.a[1]);
    r.width = int32_t(s.a[2]);
    r.height = int32_t(s.a[3]);
    r.srcX = int32_t(s.a[4]);
    r.srcY = int32_t(s.a[5]);
}

// Where a statement's name ends: at "(" in every dialect; inside the menu scripts' If blocks also at ";".
enum class NameEnd : uint8_t { Parenthesis, ParenthesisOrSemicolon };

// Reads the statement after `*cursor` into `statement` (keeping `slots` numbers) and moves the cursor past its
// ";". False at the end mark "$" met between statements, or when the text ends before the statement does (the end
// of the text acts as the end mark).
bool ReadScreenScriptStatement(const std::vector<uint8_t>& text, size_t* cursor, int slots, NameEnd nameEnd,
                               ScreenScriptStatement* statement);

// A script being run: its text and the cursor the handlers may move on (a block reads its statements from it).
struct ScreenScriptRun {
    const std::vector<uint8_t>* text;
    size_t cursor;
    int slots;
    bool ended; // a handler met the end mark
};
using ScreenScriptHandler = void (*)(ScreenScriptRun& run, const ScreenScriptStatement& statement);
struct ScreenScriptCommand {
    const char* name;
    ScreenScriptHandler handler;
};

// Runs the statements from the entry's start to the end mark. Each name is compared with every command of the
// table in its order, each comparison on its own; a name that matches none is ignored.
void RunScreenScript(const ScreenScript& script, int slots, const ScreenScriptCommand* commands, size_t count);
