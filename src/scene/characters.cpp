/*
 * Keeps each character's body and parts pictures in full-frame layers and draws them into the
 * frame, together with one extra slot for a picture being changed in. AllocCharacterLayers must
 * succeed first; until then the loading, resetting and composing calls return false. Loading fills
 * the layers, stores the picture numbers in the effect records and restarts the slot's counters.
 * ComposeCharacterLayers then reads those same records for place, level and visibility, and steps
 * the parts counters once per composed frame. The state lock guards the updates that replace
 * loaded data.
 */
#include "scene/characters.h"

#include "archive/image_archive.h"
#include "archive/screen_script.h"
#include "common/rand15.h"
#include "common/state_lock.h"
#include "render/blit.h"
#include "render/layers.h"
#include "scene/effects.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

// One entry more than there are ordinary slots, to leave room for the change slot.
CharacterSlot g_CharacterSlots[kCharacterSlotCount + 1];
uint8_t g_CharacterLayersExist;
// Waits before each parts run, counted in composed frames and used in turn.
BlinkIntervalTable g_CharaPartsIntervals[kCharacterSlotCount];
// Starts at a random entry, then moves one entry on with each run.
int32_t g_CharaPartsIntervalIndex[kCharacterSlotCount];
int32_t g_CharaPartsWait[kCharacterSlotCount];
// 0 while waiting, 1 while the cells run; the stepping code does nothing for other values.
int32_t g_CharaPartsState[kCharacterSlotCount];
// Composed frames spent on the current cell.
int32_t g_CharaPartsFrame[kCharacterSlotCount];
int32_t g_CharaPartsCell[kCharacterSlotCount];
// Noted even when the script cannot be opened.
int32_t g_CharaPartsIntervalEntry[kCharacterSlotCount];

namespace {

constexpr int32_t kFirstBodyRecord = 40;
// Bodies use records 40 to 42 and parts 43 to 45, one per slot, so a fourth slot would run into
// the next group.
constexpr int32_t kFirstPartsRecord = 43;
constexpr int32_t kChangeBodyRecord = 46;
constexpr int32_t kChangePartsRecord = 47;
constexpr int32_t kSlotZeroStartPending = 0x10;
// Further digits of a listed number are dropped, so 1234 is read as 123.
constexpr size_t kBlinkNumberLength = 3;

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kCharacterSlotCount; }

// The buffers of one slot, in the order they are allocated and freed.
uint8_t** Buffers(CharacterSlot& slot, int which) {
    switch (which) {
    case 0: return &slot.bodyColour;
    case 1: return &slot.bodyMask;
    case 2: return &slot.partsColour;
    default: return &slot.partsMask;
    }
}

void ReleaseBuffers() {
    for (CharacterSlot& slot : g_CharacterSlots)
        for (int which = 0; which < 4; ++which) {
            // Deleting a null pointer does nothing, so this also clears up after an allocation
            // that stopped halfway.
            delete[] * Buffers(slot, which);
            *Buffers(slot, which) = nullptr;
        }
}

// 0..63 from the 15-bit generator: trunc(r / 32768 x 64).
int32_t RandomIntervalIndex() { return Rand15() * kBlinkIntervalCount / (kRand15Max + 1); }

// Puts the slot back at the start of a wait; the interval index is left to the caller.
void RestartCounters(int32_t slot) {
    g_CharaPartsFrame[slot] = 0;
    g_CharaPartsCell[slot] = 0;
    g_CharaPartsWait[slot] = 0;
    g_CharaPartsState[slot] = 0;
}

// Keeps the low 32 bits, so a counter past INT32_MAX goes on from INT32_MIN without signed
// overflow.
int32_t Wrap(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }

// A position from two script values; one past the range of a coordinate is off the frame either way.
int32_t Offset(int32_t position, int32_t offset) {
    return int32_t(std::clamp<int64_t>(int64_t(position) + offset, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// A body is drawn one step above its level, so a fully shown body (255) is copied exactly (256).
int32_t BodyAlpha(int32_t level) { return level != 0 ? int32_t(std::min<int64_t>(int64_t(level) + 1, 256)) : 0; }

// The leading decimal value of one listed number (blanks before it and a sign are taken as a number reader
// takes them); an empty number is 0.
int32_t ListedValue(const char* number) {
    size_t at = 0;
    while (number[at] == ' ' || number[at] == '\t') ++at;
    bool negative = false;
    if (number[at] == '-' || number[at] == '+') negative = number[at++] == '-';
    int32_t value = 0;
    // Stops at the first character that is not a digit. With at most three characters per number,
    // the value cannot overflow.
    for (; number[at] >= '0' && number[at] <= '9'; ++at) value = value * 10 + (number[at] - '0');
    return negative ? -value : value;
}

SourcePlane BodyPlane(const CharacterSlot& slot) {
    return SourcePlane{slot.bodyColour, slot.bodyMask, kFrameWidth, kFrameHeight};
}
SourcePlane PartsPlane(const CharacterSlot& slot) {
    return SourcePlane{slot.partsColour, slot.partsMask, kFrameWidth, kFrameHeight};
}

// The position is passed apart from the record because parts are placed relative to their body.
void DrawRecordRect(const SourcePlane& source, const EffectRecord& place, int32_t x, int32_t y, int32_t alpha,
                    BlitBlend blend) {
    BlitRect(FrameTarget(g_FrameBuffer), source, x, y, place.width, place.height, place.srcX, place.srcY, alpha, 0,
             blend);
}

// One composed frame of a slot's parts animation: a wait, then the cells at `level` frames each.
void StepPartsAnimation(int32_t slot, const EffectRecord& parts) {
    int32_t& index = g_CharaPartsIntervalIndex[slot];
    int32_t& frame = g_CharaPartsFrame[slot];
    int32_t& cell = g_CharaPartsCell[slot];
    // Brings any index, even a negative one, into the table: -1 becomes 63.
    index = (index % kBlinkIntervalCount + kBlinkIntervalCount) % kBlinkIntervalCount;
    if (g_CharaPartsState[slot] == 0) {
        g_CharaPartsWait[slot] = Wrap(int64_t(g_CharaPartsWait[slot]) + 1);
        // The counter is already at least 1 here, so an interval of 0 or less starts the run at
        // once.
        if (g_CharaPartsWait[slot] < g_CharaPartsIntervals[slot][index]) return;
        g_CharaPartsState[slot] = 1;
        // Moved on when a run starts, so the following wait uses the next entry.
        index = (index + 1) % kBlinkIntervalCount;
        g_CharaPartsWait[slot] = 0;
        frame = 0;
    } else if (g_CharaPartsState[slot] == 1) {
        frame = Wrap(int64_t(frame) + 1);
        // The test is for equality, so a cell lasts exactly `level` calls: with level 3, the third
        // call moves on.
        if (frame != parts.level) return;
        cell = Wrap(int64_t(cell) + 1);
        // A run has one cell fewer than rate. With rate 4 and level 2, cells 0 to 2 take two calls
        // each, and the sixth call returns to waiting.
        if (cell == Wrap(int64_t(parts.rate) - 1)) {
            cell = 0;
            g_CharaPartsState[slot] = 0;
        } else {
            frame = 0;
        }
    }
}

} // namespace

// All or nothing: if one buffer fails, those already made are freed and the flag stays 0. Calling
// it again once the layers exist changes nothing.
bool AllocCharacterLayers() {
    if (g_CharacterLayersExist != 0) return true;
    for (CharacterSlot& slot : g_CharacterSlots)
        for (int which = 0; which < 4; ++which) {
            uint8_t*& buffer = *Buffers(slot, which);
            // The empty parentheses clear the buffer to zero; nothrow turns a failure into a null
            // pointer that can be tested.
            buffer = new (std::nothrow) uint8_t[kLayerBytes]();
            if (buffer == nullptr) {
                ReleaseBuffers();
                return false;
            }
        }
    g_CharacterLayersExist = 1;
    return true;
}

bool FreeCharacterLayers() {
    if (g_CharacterLayersExist == 0) return false;
    // Held over both the release and the flag, so code holding the same lock never sees a
    // half-freed set.
    StateLockGuard hold;
    ReleaseBuffers();
    g_CharacterLayersExist = 0;
    return true;
}

bool HasCharacterLayers() { return g_CharacterLayersExist != 0; }

bool LoadCharacterImage(int32_t image, int32_t partsImage, int32_t slot) {
    if (g_CharacterLayersExist == 0) return false;
    const int32_t start = RandomIntervalIndex();
    // A number outside the ordinary slots selects the change slot instead of failing.
    CharacterSlot& layer = g_CharacterSlots[IsSlot(slot) ? slot : kChangeSlot];
    // The reader takes the lock itself, for each picture.
    ReadPictureWithAlpha(image, layer.bodyColour, layer.bodyMask, g_RenderWidth, g_RenderHeight);
    // With no parts picture, the parts layer keeps its earlier contents.
    if (partsImage != 0)
        ReadPictureWithAlpha(partsImage, layer.partsColour, layer.partsMask, g_RenderWidth, g_RenderHeight);
    // Taken only after the reads; the records and counters then change together.
    StateLockGuard hold;
    if (!IsSlot(slot)) {
        g_Effects[kChangeBodyRecord].param = image;
        g_Effects[kChangePartsRecord].param = partsImage;
        return true;
    }
    g_Effects[kFirstPartsRecord + slot].param = partsImage;
    g_CharaPartsIntervalIndex[slot] = start;
    g_Effects[kFirstBodyRecord + slot].param = image;
    RestartCounters(slot);
    return true;
}

// Reads the quoted list of the first statement. A statement holding ("5,12,,7") gives 5, 12, 0, 7
// and zeros for the rest, so the table is always filled completely.
void ParseBlinkIntervals(const std::vector<uint8_t>& text, size_t start, int8_t* table) {
    // Starting from zeros ends every number with a null character and makes missing ones empty.
    char numbers[kBlinkIntervalCount][kBlinkNumberLength + 1] = {};
    size_t at = start;
    const size_t end = text.size();
    // The first statement, unless the end mark comes before it.
    while (at < end && text[at] != '%' && text[at] != '$') ++at;
    if (at < end && text[at] == '%') {
        while (at < end && text[at] != '(') ++at;
        size_t number = 0, length = 0;
        bool quoted = false;
        for (++at; at < end && text[at] != ';'; ++at) {
            const char c = char(text[at]);
            if (c == '"') {
                // Only commas inside quotes separate numbers; everything outside them is skipped.
                quoted = !quoted;
            } else if (!quoted) {
                continue;
            } else if (c == ',') {
                ++number;
                // Numbers beyond the table's size are still counted, but their digits are not
                // stored.
                length = 0;
            } else if (number < kBlinkIntervalCount && length < kBlinkNumberLength) {
                numbers[number][length++] = c;
            }
        }
    }
    // Only the low 8 bits are kept and read as signed: 127 stays 127, while 200 becomes -56 and so
    // gives no wait.
    for (int32_t k = 0; k < kBlinkIntervalCount; ++k) table[k] = int8_t(uint8_t(ListedValue(numbers[k]) & 0xFF));
}

bool LoadBlinkIntervals(int32_t entry, int32_t slot) {
    if (g_CharacterLayersExist == 0 || !IsSlot(slot)) return false;
    g_CharaPartsIntervalEntry[slot] = entry;
    ScreenScript script;
    if (!OpenScreenScript(entry, &script)) return false;
    // Parsed into a local table first, so the lock is held only for the copy, and a script that
    // fails to open leaves the old intervals in use.
    int8_t table[kBlinkIntervalCount];
    ParseBlinkIntervals(script.text, script.start, table);
    StateLockGuard hold;
    std::memcpy(g_CharaPartsIntervals[slot], table, sizeof table);
    return true;
}

// Gives the slot a new random place in its interval table without loading any picture.
bool ResetSlotAnimation(int32_t slot) {
    if (g_CharacterLayersExist == 0 || !IsSlot(slot)) return false;
    g_CharaPartsIntervalIndex[slot] = RandomIntervalIndex();
    RestartCounters(slot);
    return true;
}

bool CopyChangeSlotToSlot(int32_t slot) {
    if (g_CharacterLayersExist == 0) return false;
    CharacterSlot& from = g_CharacterSlots[kChangeSlot];
    // Any number other than 0 or 1 ends up in slot 2, so the index is never out of range.
    CharacterSlot& to = g_CharacterSlots[slot == 0 || slot == 1 ? slot : 2];
    StateLockGuard hold;
    // Copies the pixels of all four planes; the effect records and counters stay as they are.
    for (int which = 0; which < 4; ++which) std::memcpy(*Buffers(to, which), *Buffers(from, which), kFrameBytes);
    return true;
}

bool StartSlotZeroAnimation() {
    if (g_CharacterLayersExist == 0) return false;
    EffectRecord& body = g_Effects[kFirstBodyRecord];
    // Having nothing pending counts as success, so this can be called repeatedly.
    if ((body.kind & kSlotZeroStartPending) == 0) return true;
    // The parts record's kind only has to be non-zero to run; a draw of 0 leaves the animation off.
    g_Effects[kFirstPartsRecord].kind = Rand15() * 60 / (kRand15Max + 1);
    body.kind = kKindShown;
    return true;
}

// Draws slots in rising order, so a later character covers an earlier one.
bool ComposeCharacterLayers() {
    if (g_CharacterLayersExist == 0) return false;
    const EffectRecord& changeBody = g_Effects[kChangeBodyRecord];
    const EffectRecord& changeParts = g_Effects[kChangePartsRecord];
    const CharacterSlot& change = g_CharacterSlots[kChangeSlot];
    for (int32_t s = 0; s < kCharacterSlotCount; ++s) {
        const EffectRecord& body = g_Effects[kFirstBodyRecord + s];
        const EffectRecord& parts = g_Effects[kFirstPartsRecord + s];
        if (body.kind != 0)
            DrawRecordRect(BodyPlane(g_CharacterSlots[s]), body, body.x, body.y, BodyAlpha(body.level),
                           BlitBlend::MaskedRounded);
        // At rest the parts are not drawn: their counters run, but select nothing on the screen.
        if (body.kind == kKindShown && parts.kind != 0) StepPartsAnimation(s, parts);
        // Drawn inside the loop, directly over the slot being changed, so that higher slots still
        // cover the new picture.
        if (changeBody.kind != 0 && changeParts.param == s) {
            DrawRecordRect(BodyPlane(change), changeBody, changeBody.x, changeBody.y, changeBody.level,
                           BlitBlend::Masked);
            // The new parts follow the old body's position but fade with the new body's level.
            DrawRecordRect(PartsPlane(change), changeParts, Offset(body.x, changeParts.x),
                           Offset(body.y, changeParts.y), changeBody.level, BlitBlend::Masked);
        }
    }
    // Without a body change, param holds the number of a parts record: 44 means slot 1. Values
    // outside the three slots draw nothing.
    const int64_t target = int64_t(changeParts.param) - kFirstPartsRecord;
    if (changeBody.kind == 0 && changeParts.kind != 0 && target >= 0 && target < kCharacterSlotCount) {
        const EffectRecord& body = g_Effects[kFirstBodyRecord + target];
        // Comes after the loop, so these parts lie over all the characters, and they fade by their
        // own level.
        DrawRecordRect(PartsPlane(g_CharacterSlots[target]), changeParts, Offset(body.x, changeParts.x),
                       Offset(body.y, changeParts.y), changeParts.level, BlitBlend::Masked);
    }
    return true;
}
