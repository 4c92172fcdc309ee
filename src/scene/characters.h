// Character layers: three slots and a change slot of body and parts pictures, their blink counters, their drawing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kCharacterSlotCount = 3;
// The hidden slot a new body or new parts wait in before they are faded onto a slot.
constexpr int32_t kChangeSlot = 3;
constexpr int32_t kBlinkIntervalCount = 64;

// Each buffer is a layer (800 x 600 x 3 bytes plus the kernels' spare bytes).
struct CharacterSlot {
    uint8_t* bodyColour;
    uint8_t* bodyMask;
    uint8_t* partsColour;
    uint8_t* partsMask;
};
extern CharacterSlot g_CharacterSlots[kCharacterSlotCount + 1];
// 1 from the first SetCharaMode on; every operation here does nothing and reports false while it is 0.
extern uint8_t g_CharacterLayersExist;

// Frames to wait before each run of a slot's parts cells (signed bytes).
using BlinkIntervalTable = int8_t[kBlinkIntervalCount];
extern BlinkIntervalTable g_CharaPartsIntervals[kCharacterSlotCount];
// The parts animation of each slot, saved with the scene. The index is taken modulo 64 wherever it is used, so
// that a saved value outside the table still names one of its waits.
extern int32_t g_CharaPartsIntervalIndex[kCharacterSlotCount];
extern int32_t g_CharaPartsWait[kCharacterSlotCount];
extern int32_t g_CharaPartsState[kCharacterSlotCount]; // 0 waiting, 1 playing the cells
extern int32_t g_CharaPartsFrame[kCharacterSlotCount];
extern int32_t g_CharaPartsCell[kCharacterSlotCount];
extern int32_t g_CharaPartsIntervalEntry[kCharacterSlotCount];

// Allocates the sixteen buffers, zero-filled, unless they exist; false (nothing kept) when they cannot be had.
bool AllocCharacterLayers();
bool FreeCharacterLayers();
bool HasCharacterLayers();
// Reads body picture `image` (and `partsImage` unless 0) into slot 0, 1 or 2 and restarts its parts animation
// at a random wait; any other slot value is the change slot, whose pictures records 46 and 47 then name.
bool LoadCharacterImage(int32_t image, int32_t partsImage, int32_t slot);
// Reads the blink intervals of slot 0, 1 or 2 from entry `entry` of data06.odn. A missing archive asks for the
// missing-file box and the exit, and keeps the old table.
bool LoadBlinkIntervals(int32_t entry, int32_t slot);
// The blink intervals of the entry text from `start` on: the quoted list of the first statement.
void ParseBlinkIntervals(const std::vector<uint8_t>& text, size_t start, int8_t* table);
// Restarts the blink animation of a slot at a random interval.
bool ResetSlotAnimation(int32_t slot);
// Copies the change slot's body and parts pictures over those of slot 0, 1 or (any other value) 2.
bool CopyChangeSlotToSlot(int32_t slot);
// Starts slot 0's parts animation once its body is shown; false without character layers.
bool StartSlotZeroAnimation();
// Draws the character layers into the frame and steps their parts animations; false when none is in use (the
// classic slots are drawn instead).
bool ComposeCharacterLayers();
