/*
 * Keeps the save menu's table and pixel buffers and carries out its saves and loads.
 * InitSaveSystem must have made the buffers before a slot can be saved. A save switches the global
 * mode to the game's own while the file is written, then redraws the slot's label band. A load
 * only checks the file, resets the scene and starts a fade, leaving the save number in
 * g_PendingLoadSlot. Labels and dates are built as Shift-JIS text and laid out on glyph planes
 * that the menu's compositor blends later.
 */
#include "screens/save_menu.h"

#include "archive/save_thumbnail.h"
#include "common/effect_records.h"
#include "common/main_window.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/ambient_slots.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/window.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/layer_copies.h"
#include "scene/menu_state.h"
#include "screens/save_restore.h"
#include "script/save_state.h"

#include <cstring>
#include <new>
#include <vector>

SaveMenuButton g_SaveMenuButtons[kSaveMenuButtonCount];
int32_t g_SaveMenuReturnMode;
int32_t g_SaveMenuHovered = -1;
SaveMenuBuffers g_SaveMenuBuffers;

namespace {

constexpr size_t kWhitePixels = size_t(kFrameWidth) * 128;
// One label band: 880 x 32 pixels of 3 bytes, 84,480 bytes. The 14 slots use 448 of the label
// canvas's 600 rows.
constexpr size_t kBandBytes = size_t(kGlyphMaskWidth) * 32 * 3;
constexpr size_t kDateCanvasBytes = size_t(kGlyphMaskWidth) * kSaveDateCanvasRows * 3;
// The label white is read one cell row at a time; the date white is painted 800 x 128 pixels wide.
constexpr size_t kLabelWhiteBytes = size_t(kGlyphMaskWidth) * 3;
constexpr size_t kDateWhiteBytes = kWhitePixels * 3;
constexpr int32_t kLoadFadeRate = 1275; // 255 levels in 2,000 ms
constexpr int kAmbientSlotCount = 5;
const char* const kBlankCell = "/s";
// Eighteen full-width dashes: the label of a slot without a save.
constexpr char kNoSaveLabel[] = "\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c"
                                "\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c";

int32_t g_SaveEntry;
int32_t g_LoadEntry;

// Gives null instead of throwing, so InitSaveSystem can try all its buffers and test them
// together.
uint8_t* NewBuffer(size_t bytes, uint8_t fill) {
    uint8_t* buffer = new (std::nothrow) uint8_t[bytes];
    if (buffer != nullptr) std::memset(buffer, fill, bytes);
    return buffer;
}

// Full-width Shift-JIS digits run from 82 4F for 0 to 82 58 for 9, so 7 becomes 82 56. The digit
// must be within 0..9.
void AppendDigit(std::string& text, int32_t digit) {
    text += '\x82';
    text += char(0x4F + digit);
}

// Two digits of a value; a stamp from a bad file keeps its digits to 0..9.
void AppendTwoDigits(std::string& text, int32_t value) {
    // A value of 123 gives 2 and 3.
    AppendDigit(text, (value / 10) % 10);
    AppendDigit(text, value % 10);
}

bool IsSlotEntry(int32_t entry) { return entry >= kSaveMenuFirstSlot && entry < kSaveMenuFirstSlot + kSaveMenuSlots; }

// Takes the slot index, one less than the table entry: entry 3 is index 2, whose band starts at
// row 64. The index is not checked, so callers test the entry first.
uint8_t* LabelBand(int32_t slotIndex) { return g_SaveMenuBuffers.labelCanvas + size_t(slotIndex) * kBandBytes; }

} // namespace

// A repeated call replaces the two script entries but keeps the buffers and what is drawn in them.
bool InitSaveSystem(int32_t saveEntry, int32_t loadEntry) {
    g_SaveEntry = saveEntry;
    g_LoadEntry = loadEntry;
    if (SaveSystemReady()) return true;
    SaveMenuBuffers& b = g_SaveMenuBuffers;
    b.partsImage = NewBuffer(kLayerBytes, 0);
    b.partsMask = NewBuffer(kLayerBytes, 0);
    b.labelCanvas = NewBuffer(kSaveLabelCanvasBytes + 8, 0);
    b.dateCanvas = NewBuffer(kDateCanvasBytes + 8, 0);
    b.labelWhite = NewBuffer(kLabelWhiteBytes, 0xFF);
    b.dateWhite = NewBuffer(kDateWhiteBytes, 0xFF);
    if (SaveSystemReady()) return true;
    // Some of the buffers may have been made; freeing them keeps the rule that either all exist or
    // none.
    FreeSaveSystemBuffers();
    return false;
}

bool FreeSaveSystemBuffers() {
    SaveMenuBuffers& b = g_SaveMenuBuffers;
    for (uint8_t* buffer : {b.partsImage, b.partsMask, b.labelCanvas, b.dateCanvas, b.labelWhite, b.dateWhite})
        delete[] buffer;
    // With the pointers cleared, SaveSystemReady turns false and a second call deletes only nulls.
    b = SaveMenuBuffers{};
    return true;
}

bool SaveSystemReady() {
    const SaveMenuBuffers& b = g_SaveMenuBuffers;
    return b.partsImage != nullptr && b.partsMask != nullptr && b.labelCanvas != nullptr && b.dateCanvas != nullptr &&
           b.labelWhite != nullptr && b.dateWhite != nullptr;
}

int32_t GetSaveMenuScript() { return g_SaveEntry; }
int32_t GetLoadMenuScript() { return g_LoadEntry; }

bool ReadSlotLabel(int32_t save, char label[kSaveTitleBytes + 2]) {
    std::memset(label, 0, kSaveTitleBytes + 2);
    if (ReadSaveSlotLabel(save, label)) return true;
    // Clears again in case the failed read left bytes that would show after the 36 bytes of
    // dashes.
    std::memset(label, 0, kSaveTitleBytes + 2);
    std::memcpy(label, kNoSaveLabel, sizeof kNoSaveLabel - 1);
    return false;
}

// Replaces the whole band: the plane starts at zero, so nothing of an earlier label remains.
void LayOutSlotLabel(char* label, size_t length, uint8_t* band) {
    // A title may hold line breaks: it is laid out on a plane of its own, and only its first band is kept.
    std::vector<uint8_t> plane(size_t(kGlyphMaskWidth) * kGlyphMaskRows * 3);
    RenderMessageText(label, length, GlyphPlane{plane.data(), kGlyphMaskWidth, kGlyphMaskRows}, false);
    std::memcpy(band, plane.data(), kBandBytes);
}

// The state lock is held throughout, so no other holder sees the borrowed mode or the hidden
// highlight. When the write fails, the slot's kind and label are left alone.
bool SaveGameToSlot(int32_t entry) {
    if (!IsSlotEntry(entry) || !SaveSystemReady()) return false;
    StateLockGuard hold;
    SaveMenuButton& slot = g_SaveMenuButtons[entry];
    EffectRecord& highlight = g_Effects[7];
    const int32_t shown = highlight.kind;
    highlight.kind = 0;
    // The save records the game's own mode, and its thumbnail the game's own screen.
    g_GameMode = g_SaveMenuReturnMode;
    // The value is the save number, which need not equal the entry's place on the page.
    const bool written = WriteSaveSlotFile(slot.value);
    if (written) ReloadSaveSlotTime(slot.value);
    // Done after a failed write too; otherwise the menu would go on running in the game's mode.
    g_GameMode = kModeSaveMenu;
    if (written) {
        slot.kind = kSaveMenuUsedSlot;
        char label[kSaveTitleBytes + 2] = {};
        // The record was gathered from this same title, so the file need not be read back for the
        // label.
        std::memcpy(label, g_SaveTitle, sizeof g_SaveTitle);
        label[sizeof g_SaveTitle - 1] = '\0';
        std::memset(LabelBand(entry - 1), 0, kBandBytes);
        LayOutSlotLabel(label, sizeof label, LabelBand(entry - 1));
    }
    highlight.kind = shown;
    return written;
}

// Does not read the game state itself. Whatever can refuse the load is tested before the first
// change, so a false result leaves the game as it was.
bool LoadGameFromSlot(int32_t entry) {
    if (!IsSlotEntry(entry)) return false;
    const int32_t save = g_SaveMenuButtons[entry].value;
    char path[32];
    FormatSaveSlotPath(save, path, sizeof path);
    if (CheckSaveFile(path, SaveFormat::Slot) == SaveCheck::Refused) return false;
    StateLockGuard hold;
    for (int index : {5, 6, 8, 3, 4, 2}) g_Effects[index].kind = 0;
    g_Effects[1].kind = kKindShown;
    g_JpegBackground = JpegBackgroundState{};
    g_TempMovieState = TempMovieState{};
    g_FakePoint = FakePoint{};
    CloseJpegMovie();
    for (int32_t slot = 0; slot < kAmbientSlotCount; ++slot) ReleaseAmbientSlot(slot);
    const int32_t mode = g_GameMode;
    // The two cross-menu modes are kept; any other mode gives way to kModeAfterSwitch.
    if (mode != kModeCrossMenu && mode != kModeCrossMenuChosen) g_GameMode = kModeAfterSwitch;
    // Matches record 10, set up as the fade below.
    g_ActiveEffect = 10;
    g_ScriptRunnable = 0;
    g_ClickWait = 0;
    g_TargetScript = 0;
    g_PendingLoadSlot = save;
    // The fade starts from the menu's own picture.
    DrawSaveMenu();
    KeepFrameAsBackground();
    if (g_IncomingLayer != nullptr) std::memset(g_IncomingLayer, 0, kFrameBytes);
    if (g_ScratchLayer != nullptr) std::memset(g_ScratchLayer, 0, kScratchLayerBytes);
    EffectRecord& fade = g_Effects[10];
    fade.kind = kKindLoadFade;
    fade.level = 0;
    fade.rate = kLoadFadeRate;
    // Started after the drawing and clearing, so the time they take is not counted as part of the
    // fade.
    StartEffectClock();
    g_SoundSettings.bgmFadeState = kBgmStopNextFrame;
    g_RandomSe.enable = 0;
    g_Effects[7].kind = 0;
    platform::SetFocus(GetMainWindow());
    return true;
}

// March 5, 09:07:02 gives a blank, 3月, a blank, 5日, then on the next line two blanks and 09：07：02.
// A slot outside the table is treated as an all-zero stamp.
std::string SaveSlotDateText(int32_t slot) {
    const SaveTimeStamp stamp = slot >= 0 && slot < kSaveSlotTimeCount ? g_SaveSlotTimes[slot] : SaveTimeStamp{};
    std::string text;
    const int32_t month = stamp.month, day = stamp.day, hour = stamp.hour;
    // A one-digit month gets a blank cell in front, to line up with 10 to 12. A month outside
    // 1..12 adds no text at all.
    if (month >= 1 && month <= 9) {
        text += kBlankCell;
        AppendDigit(text, month);
        text += "\x8c\x8e"; // 月
    } else if (month >= 10 && month <= 12) {
        AppendDigit(text, 1);
        AppendDigit(text, month - 10);
        text += "\x8c\x8e";
    }
    // The tens digit stops at 3, so a bad day of 45 reads 35 and each branch still adds exactly
    // one cell.
    if (day >= 30)
        AppendDigit(text, 3);
    else if (day >= 20)
        AppendDigit(text, 2);
    else if (day >= 10)
        AppendDigit(text, 1);
    else
        text += kBlankCell;
    AppendDigit(text, day % 10);
    text += "\x93\xfa/r/s/s"; // 日, a new line, two blank cells
    // Unlike the day, an hour below 10 shows its leading zero; the tens digit stops at 2.
    AppendDigit(text, hour >= 20 ? 2 : (hour >= 10 ? 1 : 0));
    AppendDigit(text, hour % 10);
    text += "\x81\x46"; // ：
    AppendTwoDigits(text, stamp.minute);
    text += "\x81\x46";
    AppendTwoDigits(text, stamp.second);
    return text;
}

bool DrawSaveSlotDate(int32_t slot, uint8_t* colour, const GlyphPlane& coverage) {
    std::string text = SaveSlotDateText(slot);
    text.append(2, '\0');
    {
        StateLockGuard hold;
        // A non-null colour buffer must hold 800 x 128 x 3 = 307,200 bytes; with null only the
        // coverage is laid out.
        if (colour != nullptr) std::memset(colour, 0xFF, kWhitePixels * 3);
        g_Effects[6].height = RenderMessageText(text.data(), text.size(), coverage, true);
    }
    // Outside the inner block, so this function's own hold on the lock has ended before the
    // thumbnail is loaded.
    LoadSaveSlotThumbnail(slot, g_MenuPartsImage, g_MenuPartsMask);
    return true;
}
