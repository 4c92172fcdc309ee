// The writers of the save files: the game gathered into a save's record, the stamp and the thumbnail.
#include "archive/save_slots.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/text_copy.h"
#include "media/movie_state.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/clock.h"
#include "render/layers.h"
#include "scene/adv_compositor.h"
#include "scene/animations.h"
#include "scene/characters.h"
#include "scene/free_parts.h"
#include "scene/layer_copies.h"
#include "scene/menu_state.h"
#include "scene/window_state.h"
#include "screens/choice_window.h"
#include "screens/flowchart.h"
#include "screens/save_restore.h"
#include "script/flags.h"
#include "script/save_state.h"
#include "script/script_text.h"

#include <algorithm>
#include <cstring>

// Gathers the running game's global state into one SaveRecord, encodes it and writes it to disk,
// as a numbered slot or as a quick save at a given path. Both writers go through GatherSaveRecord;
// the slot writer then also puts a time stamp and a thumbnail into the encoded bytes. The
// thumbnail needs a freshly composed frame, so that step draws into the shared frame buffers under
// the state lock. g_GameMode decides both what is recorded and which screen is composed, so a menu
// has to put the game's own mode back before it saves.
static_assert(kSavedFlagCount == kFlagCount);
// GatherSaveRecord runs its std::copy calls to the end of the live array without looking at the
// record's size, so a count changed on one side only must stop the build.
static_assert(kSavedAnimationStateBytes == kAnimationStateBytes);
static_assert(kSavedCharacterSlots == kCharacterSlotCount && kSavedBlinkIntervals == kBlinkIntervalCount);
static_assert(sizeof(SaveRecord::title) == sizeof g_SaveTitle);

namespace {

// Added to the saved copy of record 5 when record 21 is on. The live record is not touched, so
// gathering twice gives the same result.
constexpr int32_t kWindowOptionMark = 0x10;

// In these modes the saved voice number comes from backlog entry 1 instead of entry 0.
bool VoiceFromHistory(int32_t mode) { return mode == 9 || mode == 10 || mode == 11; }

} // namespace

void GatherSaveRecord(SaveRecord* out) {
    SaveRecord& r = *out;
    // The writers pass a record they have not filled; clearing it here means a field not set below
    // is written as 0.
    r = SaveRecord{};
    const int32_t mode = g_GameMode;
    r.mode = uint8_t(mode);
    std::copy(std::begin(g_Flags), std::end(g_Flags), r.flags);
    std::copy(std::begin(g_Counters), std::end(g_Counters), r.counters);
    // Only the low 8 bits fit: scene 300 is kept here as 44. sceneNumber further down takes the
    // number without this cut.
    r.sceneLow = uint8_t(g_SceneNumber);
    // While the fake point is active, this counter and the openMovie frame below both come from
    // it, so that the saved command and the saved frame belong together.
    r.commandCounter = g_FakePoint.active != 0 ? g_FakePoint.counter : g_CommandCounter;
    r.reservedLow = uint8_t(g_SaveReservedWord);
    // Only the title's own bytes: what an older, longer title left behind its end is written as 0.
    CopyTextBounded(r.title, sizeof r.title, g_SaveTitle);
    // Has to follow the bounded copy: the head repeats the first bytes of the record's cleaned
    // title.
    std::memcpy(r.titleHead, r.title, sizeof r.titleHead);
    r.backgroundPicture = g_BackgroundPicture;
    r.partsPicture = uint8_t(g_PartsPicture);
    r.window = g_Effects[5];
    if (g_Effects[21].kind != 0) r.window.kind |= kWindowOptionMark;
    r.character0 = g_Effects[3];
    r.character1 = g_Effects[4];
    r.viewer = g_Effects[13];
    std::copy(std::begin(g_Buttons), std::end(g_Buttons), r.buttons);
    std::copy(std::begin(g_AnimationSlots), std::end(g_AnimationSlots), r.animationSlots);
    std::copy(std::begin(g_MenuItems), std::end(g_MenuItems), r.menuItems);
    std::copy(std::begin(g_MenuObjects), std::end(g_MenuObjects), r.menuObjects);
    r.currentBgm = uint8_t(g_SoundSettings.currentBgm);
    r.nameWindow = uint8_t(g_Effects[8].param);
    r.rerunMenu = uint8_t(g_Effects[11].param);
    r.messageIndex = g_MessageIndex;
    r.voice = uint8_t(g_Backlog[VoiceFromHistory(mode) ? 1 : 0].voiceNumber);
    // Tests entry 0 whichever entry the number above came from, and is 1 only in kModeMessage.
    r.hasVoice = g_Backlog[0].voiceNumber != 0 && mode == kModeMessage ? 1 : 0;
    // Two values in one byte: param 3 with kind 1 is stored as 7, and bit 0 gives the kind back as
    // long as it is 0 or 1.
    r.windowStyle = uint8_t(uint32_t(g_Effects[16].param) * 2 + uint32_t(g_Effects[16].kind));
    r.reservedTail = uint16_t(g_SaveReservedWord);
    r.sceneNumber = g_SceneNumber;
    r.tempMovie = g_TempMovieState;
    r.jpegBackground = g_JpegBackground;
    // Must come after the whole-struct copy above, which would overwrite it.
    if (g_FakePoint.active != 0) r.jpegBackground.openMovie = g_FakePoint.frame;
    SaveAnimationState(r.animationState, sizeof r.animationState);
    r.randomSe = g_RandomSe;
    r.objectParts = g_Effects[23];
    r.windowPicture = g_WindowPictureRecord;
    r.text = g_Effects[6];
    r.freeParts = g_FreeParts;
    r.namePosition = g_WindowLayout[16];
    // The end is exclusive: records 40 to 45, six in all.
    std::copy(&g_Effects[40], &g_Effects[46], r.characterLayers);
    std::copy(std::begin(g_CharaPartsFrame), std::end(g_CharaPartsFrame), r.charaPartsFrame);
    std::copy(std::begin(g_CharaPartsCell), std::end(g_CharaPartsCell), r.charaPartsCell);
    std::copy(std::begin(g_CharaPartsWait), std::end(g_CharaPartsWait), r.charaPartsWait);
    std::copy(std::begin(g_CharaPartsState), std::end(g_CharaPartsState), r.charaPartsState);
    std::copy(std::begin(g_SaveReservedWords), std::end(g_SaveReservedWords), r.charaPartsReserved);
    std::memcpy(r.charaPartsIntervals, g_CharaPartsIntervals, sizeof r.charaPartsIntervals);
    std::copy(std::begin(g_CharaPartsIntervalIndex), std::end(g_CharaPartsIntervalIndex), r.charaPartsIntervalIndex);
    r.fontPosition = g_FontPosition;
}

// Writes the stamp at `at` and the thumbnail straight after it, so the caller's buffer needs room
// for both. Without a screen copy the thumbnail bytes stay as they were, and the result is still
// true.
bool WriteSaveStampAndThumbnail(uint8_t* at) {
    const platform::LocalTime now = platform::GetLocalTime();
    const SaveTimeStamp stamp{uint16_t(now.year),   uint16_t(now.month),       uint16_t(now.dayOfWeek),
                              uint16_t(now.day),    uint16_t(now.hour),        uint16_t(now.minute),
                              uint16_t(now.second), uint16_t(now.milliseconds)};
    PutSaveTimeStamp(at, stamp);
    // Held from composing until the thumbnail has been read from g_ScreenCopy, so no other holder
    // can redraw in between. SaveGameToSlot already holds the lock on this path, so it has to
    // allow nesting.
    StateLockGuard hold;
    if ((g_Effects[1].kind & kKindMovieBackground) != 0) {
        // A frame-sequence background: the snapshot composes straight into the copy.
        ComposeSnapshotFrame();
    } else {
        const int32_t mode = g_GameMode;
        if (mode == kModeChart)
            ComposeChartScreen();
        else if (mode == kModeSelectWindow)
            ComposeSelectScreen();
        else
            ComposeAdvFrame();
        if (g_ScreenCopy != nullptr && g_FrameBuffer != nullptr) std::memcpy(g_ScreenCopy, g_FrameBuffer, kFrameBytes);
    }
    if (g_ScreenCopy != nullptr) WriteSaveThumbnail(g_ScreenCopy, at + sizeof(SaveTimeStamp));
    return true;
}

bool WriteSaveSlotFile(int32_t slot) {
    if (slot < 0 || slot >= kSaveSlotLimit) return false;
    SaveRecord record;
    GatherSaveRecord(&record);
    std::vector<uint8_t> bytes = EncodeSave(record, SaveFormat::Slot);
    // The stamp and thumbnail are patched into the finished encoding, so this has to sit between
    // EncodeSave and the write.
    WriteSaveStampAndThumbnail(bytes.data() + kSaveTimeStampOffset);
    char path[32];
    FormatSaveSlotPath(slot, path, sizeof path);
    return platform::WriteFileReplacing(path, bytes.data(), bytes.size());
}

// Uses the caller's path as it is and adds no stamp or thumbnail, so no frame is recomposed.
bool WriteQuickSaveFile(const char* path) {
    SaveRecord record;
    GatherSaveRecord(&record);
    const std::vector<uint8_t> bytes = EncodeSave(record, SaveFormat::Quick);
    return platform::WriteFileReplacing(path, bytes.data(), bytes.size());
}
