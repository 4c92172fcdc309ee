/*
 * Loads the screen-script archive, finds one entry's text in it and runs that text statement by
 * statement. The whole file is unscrambled first, because the index and the scripts lie in the
 * same bytes; the index then gives the start, and the runner hands each statement to the handlers
 * whose name matches. The cursor belongs to the run, so a handler may read on from it, and the
 * loop continues where the handler left it.
 */
#include "archive/screen_script.h"

#include "archive/file_keys.h"
#include "common/index_digits.h"
#include "common/missing_file.h"
#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kScreenScriptArchive = "data06.odn";
constexpr const char* kMissingCode = "\x83G\x83\x89\x81[\x83R\x81[\x83h[0x17854606]"; // エラーコード[0x17854606]

} // namespace

bool FindScreenScriptEntry(const std::vector<uint8_t>& text, int32_t entry, size_t* start) {
    if (entry < 0) return false;
    uint64_t terminator = 0;
    // Counting the records up to the terminator gives the index's length: a terminator in record 3
    // allows entries 0 to 2, and offsets count from the start of record 4.
    for (;; ++terminator) {
        const uint64_t at = terminator * kIndexRecordSize;
        if (at + kIndexRecordSize > text.size()) return false;
        if (ReadIndexDigits(&text[at + 8]) == kIndexTerminator) break;
    }
    if (uint64_t(entry) >= terminator) return false;
    const uint64_t offset = ReadIndexDigits(&text[uint64_t(entry) * kIndexRecordSize + 8]);
    const uint64_t at = (terminator + 1) * kIndexRecordSize + offset;
    // An offset exactly at the end is accepted; the reader then finds no statement there.
    if (at > text.size()) return false;
    *start = size_t(at);
    return true;
}

bool OpenScreenScript(int32_t entry, ScreenScript* script) {
    script->text.clear();
    script->start = 0;
    std::unique_ptr<platform::File, platform::FileCloser> file(platform::OpenFileRead(kScreenScriptArchive));
    if (!file) {
        ReportMissingFile(kMissingCode);
        return false;
    }
    script->text.assign(size_t(platform::GetFileSize(file.get())), 0);
    script->text.resize(platform::ReadFile(file.get(), script->text.data(), script->text.size()));
    file.reset();
    // The key depends on the byte's position in the file, so unscrambling has to count from the
    // file's first byte.
    for (size_t i = 0; i < script->text.size(); ++i) script->text[i] ^= ScriptArchiveKey(uint32_t(i));
    if (!FindScreenScriptEntry(script->text, entry, &script->start)) script->start = script->text.size();
    return true;
}

bool ReadScreenScriptStatement(const std::vector<uint8_t>& text, size_t* cursor, int slots, NameEnd nameEnd,
                               ScreenScriptStatement* statement) {
    const size_t end = text.size();
    // Work is done on a copy, so a false result leaves the caller's cursor where it was, though
    // the statement may be partly overwritten.
    size_t at = *cursor;
    while (at < end && text[at] != '%') {
        if (text[at] == '$') return false;
        ++at;
    }
    if (at >= end) return false;
    ++at;
    size_t length = 0;
    bool listFollows = true;
    for (;; ++at) {
        if (at >= end) return false;
        const uint8_t c = text[at];
        if (c == '(') break;
        if (c == ';' && nameEnd == NameEnd::ParenthesisOrSemicolon) {
            listFollows = false;
            break;
        }
        // Bytes past the limit are dropped while the scan goes on to the name's end.
        if (length < kScreenScriptNameLimit) statement->name[length++] = char(c);
    }
    statement->name[length] = '\0';
    std::memset(statement->a, 0, sizeof statement->a);
    ++at;
    if (listFollows) {
        int slot = 0;
        for (;; ++at) {
            if (at >= end) return false;
            const uint8_t c = text[at];
            if (c == ';') break;
            if (c == ',') {
                // Slots are counted even past the limit, where digits are ignored. "12,,7" gives
                // 12, 0, 7; other characters are skipped, so "-5" reads as 5.
                ++slot;
            } else if (c >= '0' && c <= '9' && slot < slots) {
                statement->a[slot] = statement->a[slot] * 10u + uint32_t(c - '0');
            }
        }
        ++at;
    }
    *cursor = at;
    return true;
}

void RunScreenScript(const ScreenScript& script, int slots, const ScreenScriptCommand* commands, size_t count) {
    // The clamp keeps the number of slots within the statement's array.
    ScreenScriptRun run{&script.text, script.start, std::clamp(slots, 0, kScreenScriptSlots), false};
    ScreenScriptStatement statement;
    while (!run.ended && ReadScreenScriptStatement(script.text, &run.cursor, run.slots, NameEnd::Parenthesis,
                                                   &statement)) {
        // There is no break on a match, so a name listed twice runs both handlers unless the first
        // ends the run.
        for (size_t i = 0; i < count && !run.ended; ++i)
            if (std::strcmp(statement.name, commands[i].name) == 0) commands[i].handler(run, statement);
    }
}
