// The save files' layout: the slot files and the quick file, built field by field from a save's record and parsed
// and checked back into one, and the places other readers take single fields from.
#pragma once
#include "archive/save_records.h"
#include "archive/save_thumbnail.h"
#include "common/types.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

constexpr uint64_t kSaveSlotFileBytes = 159454;
constexpr uint64_t kQuickSaveFileBytes = 11982;
constexpr uint64_t kSaveTimeStampOffset = 10958;
constexpr uint64_t kSaveThumbnailOffset = 10974;
constexpr uint64_t kSaveTitleOffset = 158430;
constexpr size_t kSaveTitleBytes = 50;
constexpr const char* kQuickSavePath = "data\\save99.odn";
constexpr const char* kAutoSavePath = "data\\Auto.odn";
// The slot files a game may name: "data\save00.odn" to "data\save99.odn" (99 is the quick save).
constexpr int32_t kSaveSlotLimit = 100;

using SaveFile = std::unique_ptr<platform::File, platform::FileCloser>;

// "data\save%.2d.odn" for the slot number.
void FormatSaveSlotPath(int32_t slot, char* path, size_t size);
// The slot's file, opened only when it has exactly the slot files' size; any other counts as no save.
SaveFile OpenSaveSlotFile(int32_t slot);
// The quick save is there, at exactly the quick file's size.
bool QuickSaveFileExists();
// The slot's time stamp into the table of slot times; nothing when there is no save of the slot's size.
void ReloadSaveSlotTime(int32_t slot);
// The slot's title (its 50 title bytes unmasked, then two NULs) and its time into the table of slot times; false
// when there is no save of the slot's size.
bool ReadSaveSlotLabel(int32_t slot, char label[kSaveTitleBytes + 2]);

// A two-byte number: value / 255, then value mod 255, read back as first x 255 + second. Values outside
// 0..65,279 are stored at the nearer end.
constexpr int64_t kTwoByteMost = 255 * 255 + 254;
void PutTwoByteNumber(uint8_t* at, int64_t value);
int32_t TwoByteNumber(const uint8_t* at);

enum class SaveFormat : uint8_t { Slot, Quick };
constexpr uint64_t SaveFileBytes(SaveFormat format) {
    return format == SaveFormat::Slot ? kSaveSlotFileBytes : kQuickSaveFileBytes;
}

constexpr int kSavedFlagCount = 100;
constexpr size_t kSavedTitleBytes = 48;
constexpr size_t kSavedAnimationStateBytes = 48;
constexpr int kSavedCharacterSlots = 3;
constexpr int kSavedBlinkIntervals = 64;

// Everything a save holds, in the file's order, unmasked. Words that held buffers of the program that saved them
// (an animation frame's image reference, the temporary movie's return cursor) are stored and read as 0.
struct SaveRecord {
    uint8_t mode;
    uint8_t flags[kSavedFlagCount]; // 0 or 1
    uint8_t counters[kSavedFlagCount];
    uint8_t sceneLow;
    int32_t commandCounter;
    uint8_t reservedLow; // the reserved word's low byte, at 204
    char titleHead[30];
    int32_t backgroundPicture;
    uint8_t partsPicture;
    EffectRecord window; // record 5: bit 0x10 of its kind marks the window option as shown
    EffectRecord character0;
    EffectRecord character1;
    EffectRecord viewer;
    ButtonEntry buttons[kButtonCount];
    AnimationSlot animationSlots[kAnimationSlotCount];
    MenuItemRecord menuItems[kMenuItemCount];
    PartRecord menuObjects[kMenuObjectCount];
    uint8_t currentBgm;
    uint8_t nameWindow;
    uint8_t rerunMenu;
    int32_t messageIndex;
    uint8_t voice;
    uint8_t hasVoice;
    uint8_t windowStyle; // record 16's param x 2 + its kind
    // (slot files: the time stamp and the thumbnail, written and read apart from the record)
    char title[kSavedTitleBytes];
    uint16_t reservedTail; // the reserved word's two low bytes, after the title
    int32_t sceneNumber;
    TempMovieState tempMovie;
    JpegBackgroundState jpegBackground;
    uint8_t animationState[kSavedAnimationStateBytes];
    RandomSeList randomSe;
    EffectRecord objectParts; // record 23
    EffectRecord windowPicture;
    EffectRecord text; // record 6
    FreePartsRecord freeParts;
    WindowButton namePosition; // window layout record 16
    EffectRecord characterLayers[6];
    int32_t charaPartsFrame[kSavedCharacterSlots];
    int32_t charaPartsCell[kSavedCharacterSlots];
    int32_t charaPartsWait[kSavedCharacterSlots];
    int32_t charaPartsState[kSavedCharacterSlots];
    int32_t charaPartsReserved[kSavedCharacterSlots];
    int8_t charaPartsIntervals[kSavedCharacterSlots][kSavedBlinkIntervals];
    int32_t charaPartsIntervalIndex[kSavedCharacterSlots];
    FontPosition fontPosition;
};

// The file's bytes for the record; a slot file's time stamp and thumbnail are left zero for their writer.
std::vector<uint8_t> EncodeSave(const SaveRecord& record, SaveFormat format);
// The record of a file, when the file is one our writer can have made: of its format's size, and with values the
// restore can take (modes of the tables, titles and movie names ended in their fields, movie kinds and list sizes,
// picture sizes of the object and free parts). False with the reason otherwise; the record is then undefined.
bool ParseSave(const std::vector<uint8_t>& bytes, SaveFormat format, SaveRecord* record, const char** reason);

// A picture of width x height pixels that a plane may hold: at least 1 a side, at most a frame's pixels in all.
bool PlanePictureSizeFits(int64_t width, int64_t height);
