/*
 * Loads the two script archives into memory, unscrambles them and moves one shared cursor through
 * them. A script number is resolved through the index at the head of the selected text, and
 * statements are then read from the cursor onward. LoadScriptTexts has to run first; it also
 * resets the cursor and the saved call position. Jumps look in the selected text, while the byte
 * searches stay in whichever text the cursor names.
 */
#include "script/script_text.h"

#include "archive/file_keys.h"
#include "common/backlog.h"
#include "common/index_digits.h"
#include "common/missing_file.h"
#include "common/state.h"
#include "common/text_copy.h"
#include "script/flags.h"
#include "script/save_state.h"
#include "script/statement.h"

#include <cstring>
#include <memory>

#include "platform/files.h"

ScriptText g_SysScriptText;
ScriptText g_AdvScriptText;
uint8_t g_AdvScriptSelected;
ScriptCursor g_ScriptCursor;
SavedScriptCursor g_SavedScriptCursor;
int32_t g_SceneNumber;
int32_t g_CommandCounter;
int32_t g_MessageIndex;

CallReturnState g_CallReturnState;
uint8_t g_InCalledScript;
int32_t g_MoveAllBRewind;

namespace {

constexpr const char* kMissingFound = "\x83G\x83\x89\x81[\x83R\x81[\x83h[0x18579502]"; // エラーコード[0x18579502]
constexpr const char* kMissingNotFound = "\x83G\x83\x89\x81[\x83R\x81[\x83h[0x08579502]"; // エラーコード[0x08579502]

bool LoadOneScriptText(const char* path, ScriptText* text) {
    uint32_t size = 0;
    bool found = platform::FindFileSize(path, &size);
    std::unique_ptr<platform::File, platform::FileCloser> file(platform::OpenFileRead(path));
    if (!file) {
        // A known size other than 0 means the file is there but would not open; otherwise it is
        // reported as not found.
        ReportMissingFile(found && size != 0 ? kMissingFound : kMissingNotFound);
        text->bytes.clear();
        return false;
    }
    text->bytes.assign(size, 0);
    size_t got = platform::ReadFile(file.get(), text->bytes.data(), size);
    // A short read trims the buffer, so the zero filling is never taken for script text.
    text->bytes.resize(got);
    // The key depends on the byte's position in the archive, so the unscrambling counts from its
    // first byte.
    for (size_t i = 0; i < got; ++i) text->bytes[i] ^= ScriptArchiveKey(uint32_t(i));
    return true;
}

bool SkipPast(uint8_t ch, int32_t n) { return SkipCursorPast(g_ScriptCursor, ch, n); }

} // namespace

// The search runs on its own position, so the live cursor stays where it is.
void RestoreVoiceFromScript() {
    CommandArguments args;
    ScriptCursor found{};
    if (!FindStatementBefore(g_ScriptCursor, "SetCVEx", kRestoreReader, &args, &found)) return;
    BacklogRecord& record = g_Backlog[1];
    record.voiceNumber = args.a[0];
    record.voiceCharacter = args.a[1];
    record.voiceArgument = args.a[2];
}

bool SkipCursorPast(ScriptCursor& cursor, uint8_t ch, int32_t n) {
    if (n <= 0) return true;
    const std::vector<uint8_t>& bytes = ScriptTextOf(cursor.text).bytes;
    uint32_t at = cursor.offset;
    for (int32_t found = 0; found < n; ++found) {
        while (at < bytes.size() && bytes[at] != ch) ++at;
        if (at >= bytes.size()) return false;
        ++at;
    }
    // Stored only once all n bytes are found, so a failed search moves nothing. In "a%b%c" from
    // offset 0, two '%' lead to offset 4.
    cursor.offset = at;
    return true;
}

bool OmakeTestHolds(const CommandArguments& args, int32_t* set) {
    const int32_t row = args.a[0];
    // This form returns before the counting, so `set` gains nothing from it.
    if (args.a[1] == 0) return GetUnlockFlag(row, 0) == 1;
    bool holds = true;
    for (int i = 1; i < kArgIntSlots && args.a[i] > 0; ++i) {
        const bool on = GetUnlockFlag(row, args.a[i]) == 1;
        if (on && set != nullptr) ++*set;
        // No early exit on a failure, because `set` must count every listed column: with 5 and 7
        // set and 6 not, the test fails but the count grows by 2.
        holds = holds && on;
    }
    return holds;
}

// Slots 3, 7, 0 test flags 3 and 7. As 0 ends the list, flag 0 cannot be tested this way.
bool FlagTestHolds(const CommandArguments& args, int first) {
    for (int i = first; i < kArgIntSlots && args.a[i] > 0; ++i)
        if (GetFlag(args.a[i]) != 1) return false;
    return true;
}

// Any value other than kAdvText gives the system text.
const ScriptText& ScriptTextOf(uint8_t which) { return which == kAdvText ? g_AdvScriptText : g_SysScriptText; }

int ScriptByteAt(const ScriptCursor& cursor) {
    const std::vector<uint8_t>& bytes = ScriptTextOf(cursor.text).bytes;
    return cursor.offset < bytes.size() ? bytes[cursor.offset] : -1;
}

bool LoadScriptTexts() {
    // Both texts are tried even when the first fails, and the cursor is reset in either case.
    bool sysRead = LoadOneScriptText("data02.odn", &g_SysScriptText);
    bool advRead = LoadOneScriptText("data03.odn", &g_AdvScriptText);
    g_AdvScriptSelected = kSysText;
    g_ScriptCursor = ScriptCursor{kSysText, 0};
    g_SavedScriptCursor = SavedScriptCursor{};
    return sysRead && advRead;
}

bool SelectScriptText(uint8_t which) {
    g_AdvScriptSelected = which == kAdvText ? kAdvText : kSysText;
    // Offset 0 is the start of the index, not of a script; JumpToScript moves the cursor on to
    // script text.
    g_ScriptCursor = ScriptCursor{g_AdvScriptSelected, 0};
    return true;
}

uint8_t IsAdvScriptSelected() { return g_AdvScriptSelected; }

bool FreeScriptTexts() {
    g_SysScriptText.bytes = std::vector<uint8_t>();
    g_AdvScriptText.bytes = std::vector<uint8_t>();
    g_ScriptCursor = ScriptCursor{kSysText, 0};
    g_SavedScriptCursor = SavedScriptCursor{};
    return true;
}

namespace {

// Where script n of a text begins; false for a number the index does not hold.
bool ScriptStart(uint8_t which, int32_t n, uint32_t* start) {
    const std::vector<uint8_t>& bytes = ScriptTextOf(which).bytes;
    if (n < 0) return false;
    // The first terminator bounds the index: a number at or past it names no script.
    uint64_t terminator = 0;
    for (;; ++terminator) {
        uint64_t at = terminator * kIndexRecordSize;
        // A text without a terminator, an empty one included, holds no scripts.
        if (at + kIndexRecordSize > bytes.size()) return false;
        if (ReadIndexDigits(&bytes[at + 8]) == kIndexTerminator) break;
    }
    if (uint64_t(n) >= terminator) return false;
    // The entry's number counts from the end of the index: with the terminator at record 3, the
    // scripts begin after four records. The 64-bit sum cannot wrap before the check against the
    // size.
    uint64_t target = (terminator + 1) * kIndexRecordSize + ReadIndexDigits(&bytes[uint64_t(n) * kIndexRecordSize + 8]);
    if (target > bytes.size()) return false;
    *start = uint32_t(target);
    return true;
}

} // namespace

bool ScriptExists(uint8_t which, int32_t n) {
    uint32_t start = 0;
    return ScriptStart(which, n, &start);
}

bool JumpToScript(int32_t n) {
    uint32_t start = 0;
    if (!ScriptStart(g_AdvScriptSelected, n, &start)) return false;
    g_ScriptCursor = ScriptCursor{g_AdvScriptSelected, start};
    return true;
}

// The cursor lands just past the n-th '%', so the next read, which looks for a '%', takes the
// statement after that one.
bool SkipScriptCommands(int32_t n) { return SkipPast('%', n); }

bool SetScriptCursor(const ScriptCursor& position) {
    g_ScriptCursor = position;
    return true;
}

bool SkipToNthChar(uint8_t ch, int32_t n) { return SkipPast(ch, n); }

int32_t FindCheckpoint(int32_t k) {
    // The search runs on a copy, so the shared cursor moves only on a match, to the ";" of that
    // CP_Start.
    ScriptCursor at = g_ScriptCursor;
    CommandArguments args;
    while (ReadStatement(at, kCheckpointReader, &args)) {
        if (std::strcmp(args.name, "CP_Start") == 0 && args.a[0] == k) {
            g_ScriptCursor = at;
            break;
        }
    }
    return 1;
}

bool RestoreScriptCursor() {
    if (!g_SavedScriptCursor.valid) return false;
    g_ScriptCursor = g_SavedScriptCursor.cursor;
    // A saved position serves once; a second call is refused until another is saved.
    g_SavedScriptCursor = SavedScriptCursor{};
    return true;
}

// Applies only the statements that change lasting state (title, flags, unlocks, branches and
// script loads) and passes over the others.
bool FastForwardToEndSkip() {
    CommandArguments args;
    // A script that loads itself again before its EndSkip would run for ever: the run is bounded as a skip run is.
    for (int run = 0; run < kFastForwardStatementLimit && ReadStatement(g_ScriptCursor, kFastForwardReader, &args);
         ++run) {
        const char* name = args.name;
        bool last = std::strcmp(name, "EndSkip") == 0;
        if (std::strcmp(name, "SetTitle") == 0) CopySjisBounded(g_SaveTitle, sizeof g_SaveTitle, args.s[0]);
        if (std::strcmp(name, "SetFlag") == 0) SetFlagValue(args.a[0], 1);
        if (std::strcmp(name, "SetOmake") == 0) SetUnlockFlag(args.a[0], args.a[1], 1);
        // A test that holds goes on after the first '#', one that fails after the second, which
        // skips the text between them.
        if (std::strcmp(name, "GetFlag") == 0) SkipToNthChar('#', FlagTestHolds(args) ? 1 : 2);
        if (std::strcmp(name, "LoadScript") == 0) {
            // The increment below brings this to 0, the count at the start of the loaded script.
            g_CommandCounter = -1;
            g_MessageIndex = 0;
            g_SceneNumber = args.a[0];
            JumpToScript(args.a[0]);
        }
        ++g_CommandCounter;
        // Returned only after the increment, so EndSkip itself is counted.
        if (last) return true;
    }
    // The text ended (or the bound was reached) before an EndSkip: what ran on the way stays, and the cursor
    // stays after the last statement read.
    return false;
}
