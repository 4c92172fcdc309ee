/*
 * Turns a slot file or a quick file back into a running game. The file is read and checked in full
 * first, so a bad one leaves the game as it was; the rest happens under the state lock in two
 * phases. ApplyFields copies the record into the globals, then Rebuild reads the pictures, moves
 * the script cursor and sets the windows up from those globals. Both kinds of file take the same
 * path apart from the window style step. The order within both phases matters, since later steps
 * overwrite or read what earlier ones set.
 */
#include "screens/save_restore.h"

#include "archive/image_archive.h"
#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/text_copy.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/log.h"
#include "render/layers.h"
#include "render/part_planes.h"
#include "scene/animations.h"
#include "scene/characters.h"
#include "scene/free_parts.h"
#include "scene/menu_state.h"
#include "scene/name_plate.h"
#include "scene/text_layout.h"
#include "scene/window_color.h"
#include "scene/window_state.h"
#include "screens/flowchart.h"
#include "screens/menu_script.h"
#include "screens/window_buttons.h"
#include "script/flags.h"
#include "script/save_state.h"
#include "script/script_text.h"
#include "script/statement.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// A bit the save adds to the kind of record 5. ApplyFields takes it out again and turns it into
// record 21.
constexpr int32_t kWindowOptionMark = 0x10;
// Two bits, 0x2000 and 0x4000; either one marks a sprite as animated.
constexpr int32_t kSpriteAnimationKinds = 0x6000;
constexpr int32_t kSpriteRunEnded = 0x60000;
constexpr int32_t kSpriteRestarted = 0x8000;
constexpr int32_t kNameWidth = 136, kNameHeight = 34, kNameX = 9, kNameY = 435, kNameColumns = 5;
constexpr int32_t kCrossMenuRerun = 13;

bool OneOf(int32_t value, std::initializer_list<int32_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The counter a restore steps back never goes below 0, as no statement count does.
void StepCounterBack(int32_t by) { g_CommandCounter = std::max<int32_t>(0, int32_t(int64_t(g_CommandCounter) - by)); }

// Picks a cell from a sheet of five columns. Index 7 is column 2 of row 1, so its source is (272,
// 34).
void PlaceNameWindow(int32_t index) {
    EffectRecord& name = g_Effects[8];
    SetPlace(name, kNameX, kNameY, index % kNameColumns * kNameWidth, index / kNameColumns * kNameHeight, kNameWidth,
             kNameHeight);
}

void ReadLayerPicture(int32_t picture, uint8_t* colour, uint8_t* mask) {
    // Colour and mask are read as a pair: if one plane is absent, neither is filled.
    if (colour != nullptr && mask != nullptr) ReadPictureWithAlpha(picture, colour, mask, kFrameWidth, kFrameHeight);
}

// What phase 1 keeps for phase 2.
struct Kept {
    // Worked out from the file's voice number before that field of the backlog is overwritten.
    bool choiceVoice = false;
    // The window layout script runs in phase 2, so the text record and name position are held here
    // and put back by RestoreWindowPicture.
    EffectRecord text{};
    WindowButton namePosition{};
};

// Phase 1: the file's fields into the game, in the file's order, with the calls some of them make.
Kept ApplyFields(const SaveRecord& r) {
    Kept kept;
    // A game saved with its window hidden comes back as mode 0. The later steps branch on this
    // variable, while g_GameMode is left alone.
    g_PrevGameMode = r.mode == kModeWindowHidden ? 0 : r.mode;
    std::copy(std::begin(r.flags), std::end(r.flags), g_Flags);
    std::copy(std::begin(r.counters), std::end(r.counters), g_Counters);
    g_SceneNumber = r.sceneLow;
    g_CommandCounter = r.commandCounter;
    g_SaveReservedWord = r.reservedLow;
    // The file holds the head of the title here and the whole title further on. The later copy
    // wins, as it does for the scene number.
    std::memcpy(g_SaveTitle, r.titleHead, sizeof r.titleHead);
    g_BackgroundPicture = r.backgroundPicture;
    g_PartsPicture = r.partsPicture;
    g_Effects[5] = r.window;
    g_Effects[3] = r.character0;
    g_Effects[4] = r.character1;
    g_Effects[13] = r.viewer;
    if ((g_Effects[5].kind & kWindowOptionMark) != 0) {
        // The mark must not stay in the live kind: 0x11 becomes 0x01, record 21 goes on and the
        // menu named by the window record runs.
        g_Effects[5].kind &= ~kWindowOptionMark;
        g_Effects[21].kind = 1;
        RunMenuScript(g_Effects[5].param, 0);
    } else {
        g_Effects[21].kind = 0;
    }
    std::copy(std::begin(r.buttons), std::end(r.buttons), g_Buttons);
    std::copy(std::begin(r.animationSlots), std::end(r.animationSlots), g_AnimationSlots);
    std::copy(std::begin(r.menuItems), std::end(r.menuItems), g_MenuItems);
    std::copy(std::begin(r.menuObjects), std::end(r.menuObjects), g_MenuObjects);
    g_SoundSettings.currentBgm = r.currentBgm;
    if (r.currentBgm != 0) PlaySound(kSoundBgm, r.currentBgm);
    // Record 8, the newest backlog entry and the sheet cell all have to show the same name number.
    g_Effects[8].param = r.nameWindow;
    g_Backlog[0].nameWindow = r.nameWindow;
    PlaceNameWindow(r.nameWindow);
    if (g_NamePlateOn != 0) SetNamePlate(r.nameWindow, 0);
    g_Effects[11].param = r.rerunMenu;
    g_MessageIndex = r.messageIndex;
    g_Backlog[0].voiceNumber = r.voice;
    // Holds for a voiced save in one of these modes. It needs the voice number itself, because the
    // next line replaces that with the file's voice mark, which ResumeScript tests for zero.
    kept.choiceVoice = r.voice != 0 && OneOf(g_PrevGameMode, {9, 10, 11, 63, 28});
    g_Backlog[0].voiceNumber = r.hasVoice;
    // One number packs two fields, the style above and the on switch in the lowest bit: 41 gives
    // style 20, switched on.
    g_Effects[16].param = r.windowStyle >> 1;
    g_Effects[16].kind = r.windowStyle & 1;
    std::memcpy(g_SaveTitle, r.title, sizeof r.title);
    // The upper 16 bits stay from the word read earlier and the lower 16 come from the tail:
    // 0x00015678 with tail 0x9ABC gives 0x00019ABC.
    g_SaveReservedWord = int32_t((uint32_t(g_SaveReservedWord) & 0xFFFF0000u) | r.reservedTail);
    g_SceneNumber = r.sceneNumber;
    g_TempMovieState = r.tempMovie;
    g_JpegBackground = r.jpegBackground;
    LoadAnimationState(r.animationState, sizeof r.animationState);
    g_RandomSe = r.randomSe;
    g_Effects[23] = r.objectParts;
    g_WindowPictureRecord = r.windowPicture;
    g_Effects[6] = r.text;
    kept.text = r.text;
    g_FreeParts = r.freeParts;
    g_WindowLayout[16] = r.namePosition;
    kept.namePosition = r.namePosition;
    // The free space is made at the part's size first: the picture is read into nothing else.
    if (g_FreeParts.flags != 0 && g_FreeParts.picture != 0 && AllocateFreeSpace(g_FreeParts.width, g_FreeParts.height))
        ReadFreeSpacePicture(g_FreeParts.picture);
    std::copy(std::begin(r.characterLayers), std::end(r.characterLayers), &g_Effects[40]);
    std::copy(std::begin(r.charaPartsFrame), std::end(r.charaPartsFrame), g_CharaPartsFrame);
    std::copy(std::begin(r.charaPartsCell), std::end(r.charaPartsCell), g_CharaPartsCell);
    std::copy(std::begin(r.charaPartsWait), std::end(r.charaPartsWait), g_CharaPartsWait);
    std::copy(std::begin(r.charaPartsState), std::end(r.charaPartsState), g_CharaPartsState);
    std::copy(std::begin(r.charaPartsReserved), std::end(r.charaPartsReserved), g_SaveReservedWords);
    std::memcpy(g_CharaPartsIntervals, r.charaPartsIntervals, sizeof r.charaPartsIntervals);
    std::copy(std::begin(r.charaPartsIntervalIndex), std::end(r.charaPartsIntervalIndex), g_CharaPartsIntervalIndex);
    g_FontPosition = r.fontPosition;
    // Has to follow the copy of record 6 above, which would otherwise overwrite the position set
    // here.
    if (g_FontPosition.set != 0) {
        g_Effects[6].x = g_FontPosition.x;
        g_Effects[6].y = g_FontPosition.y;
    }
    return kept;
}

void RestoreCharacterPicture(int index, int32_t slot, uint8_t* colour, uint8_t* mask) {
    EffectRecord& record = g_Effects[index];
    // Param 0 means that no character stands here, so the planes are left as they are.
    if (record.param == 0) return;
    if ((record.kind & kSpriteAnimationKinds) != 0)
        AdvanceAnimation(&record, slot, colour, mask);
    else
        ReadLayerPicture(record.param, colour, mask);
}

void SetNoticeRecord() { SetPlace(g_Effects[25], 670, 479, 0, 270, 128, 22); }

void SetChartStrip() {
    EffectRecord& strip = g_Effects[18];
    SetPlace(strip, 416, 576, 469, 174, 72, 18);
    // The strip's param is taken from the window record's source column, so record 5 must already
    // be restored.
    strip.param = g_Effects[5].srcX;
    strip.kind = 1;
}

// The window style of record 16, for a game loaded from a slot: the strip of style 20, the notice of 1, 10, 20.
void RestoreSlotWindowStyle(int32_t style) {
    if (style == 20) SetChartStrip();
    if (style == 1 || style == 10 || style == 20) {
        SetNoticeRecord();
        g_Effects[25].kind = 1;
        g_Effects[16].kind = 1;
    }
}

// The same for the quick file, whose styles lay out their ornament and notices anew.
void RestoreQuickWindowStyle(int32_t style) {
    EffectRecord& ornament = g_Effects[16];
    switch (style) {
    case 1:
    case 2:
        // Style 1 is style 2 without its first 28 columns: the source starts at 28 instead of 0,
        // and the place moves from 638 to 666 to match.
        SetPlace(ornament, style == 1 ? 666 : 638, 455, style == 1 ? 28 : 0, 183, style == 1 ? 80 : 112, 24);
        ornament.kind = 1;
        g_Effects[17] = EffectRecord{};
        break;
    case 4:
    case 8:
        SetPlace(ornament, style == 4 ? 666 : 638, 455, style == 4 ? 28 : 0, 183, style == 4 ? 80 : 112, 24);
        ornament.kind = 1;
        // The first value is 28 less than the ornament's x in both styles, 638 beside 666 and 610
        // beside 638. Rebuild has emptied this record before, so the other styles leave it empty.
        g_SavedWindowGeometry = EffectRecord{style == 4 ? 638 : 610, 455, 378, 183, 24, 24, 0, 0, 1, 0};
        g_SavedWindowGeometry.rate = g_WindowModeFlag != 0 ? 30 : 0;
        break;
    case 10:
    case 11:
    case 20:
        g_Effects[25].kind = 1;
        if (style == 20) SetChartStrip();
        ornament.kind = 1;
        // Style 11 alone gives up its number here. The switch works on the copy passed in, so the
        // change does not disturb it.
        if (style == 11) ornament.param = 0;
        SetNoticeRecord();
        break;
    default: break;
    }
}

// Puts the cursor where play goes on. A saved counter of 10 first becomes 9; a voiced page then
// resumes at 6, an unvoiced one at 8, and the modes outside these two at 9.
void ResumeScript() {
    StepCounterBack(1);
    SelectScriptText(kAdvText);
    JumpToScript(g_SceneNumber);
    const int32_t mode = g_PrevGameMode;
    // This mode takes its position from the movie state, which Rebuild applies afterwards.
    if (mode == kModeTempMovieMenu) return;
    if (mode == kModeMessage || mode == kModePictureViewer) {
        // A voiced page starts again at its voice: three statements back, else one.
        const int32_t back = g_Backlog[0].voiceNumber == 0 ? 1 : 3;
        // The skip has to come before the step, because it subtracts from the counter as it still
        // stands.
        SkipScriptCommands(g_CommandCounter - back);
        StepCounterBack(back);
    } else {
        SkipScriptCommands(g_CommandCounter);
    }
}

void RestoreJpegBackground() {
    const JpegBackgroundState& jpeg = g_JpegBackground;
    // Any other kind means that no movie was the background, and the still picture read earlier
    // stays.
    if (jpeg.kind != 1 && jpeg.kind != 2) return;
    if (g_BackgroundLayer != nullptr) std::memset(g_BackgroundLayer, 0, sizeof(uint32_t));
    OpenJpegMovie(jpeg.openMovie, jpeg.fileName);
    if (jpeg.kind == 2) {
        g_SelectPlayState.variantCount = TwoByteNumber(jpeg.listSize);
        // The loops of the current movie are counted from 0 again; the limit and the number of
        // variants come from the file.
        g_SelectPlayState.iteration = 0;
        g_SelectPlayState.loopLimit = TwoByteNumber(jpeg.loopsPerMovie);
        g_BackgroundPicture = jpeg.openMovie;
    }
    g_Effects[1].rate = 0;
    g_Effects[1].kind = 1;
}

// Runs after ResumeScript, since a finished run moves the script position once more from where
// that left it.
void RestoreSpriteAnimation(int index, int32_t slot, uint8_t* colour, uint8_t* mask) {
    EffectRecord& record = g_Effects[index];
    if ((record.kind & kSpriteAnimationKinds) != 0) {
        record.kind = int32_t(uint32_t(record.kind) + kSpriteRestarted);
        SetupAnimation(slot, record.param);
    } else if ((record.kind & kSpriteRunEnded) != 0) {
        // A one-shot run that had ended: its statements run again from four before the counter.
        record.rate = 0;
        // The scene is entered anew so that the skip counts from its start. With the counter at 9,
        // five statements are skipped and the counter becomes 5.
        JumpToScript(g_SceneNumber);
        SkipScriptCommands(g_CommandCounter - 4);
        StepCounterBack(4);
        // Both planes are emptied so that the old picture does not show while the statements run
        // again.
        if (colour != nullptr) std::memset(colour, 0, kFrameBytes);
        if (mask != nullptr) std::memset(mask, 0, kFrameBytes);
    }
}

// The layout script comes first because it makes the planes and fills the layout table. The
// picture, its colour and the saved values follow, so that they stand over the script's defaults.
void RestoreWindowPicture(const Kept& kept) {
    EffectRecord& picture = g_WindowPictureRecord;
    if (picture.kind == 0) {
        SetDefaultWindowLayout();
        return;
    }
    picture.kind = 1;
    LoadWindowLayoutScript(picture.param);
    // Only into planes a layout has made, as SetWindowEx reads it.
    ReadLayerPicture(picture.rate, g_WindowImage, g_WindowMask);
    ApplyWindowColor();
    WindowButton& window = g_WindowLayout[0];
    window.x = picture.x;
    window.y = picture.y;
    window.width = picture.width;
    window.height = picture.height;
    window.srcX = picture.srcX;
    window.srcY = picture.srcY;
    g_Effects[6] = kept.text;
    g_WindowLayout[16] = kept.namePosition;
}

void RestoreObjectParts() {
    const EffectRecord& parts = g_Effects[23];
    // Param 0 means there are no object parts. The planes must exist at the saved size before the
    // picture is read into them.
    if (parts.param == 0 || !AllocatePlanePair(g_ObjParts, parts.width, parts.height)) return;
    ReadPictureWithAlpha(int32_t(int64_t(parts.param) + kObjectPartFirstNumber), g_ObjPartsImage, g_ObjPartsMask,
                         parts.width, parts.height);
}

// Phase 2: the screen and the script position built again from what phase 1 put in place.
void Rebuild(SaveFormat format, const Kept& kept) {
    // The still background is read before RestoreJpegBackground may put a movie's number into the
    // same variable.
    if (g_BackgroundLayer != nullptr) ReadScreenImage(g_BackgroundLayer, 0, g_BackgroundPicture);
    ReadLayerPicture(g_PartsPicture, g_PartsImage, g_PartsMask);
    RestoreCharacterPicture(3, 0, g_CharacterImage0, g_CharacterMask0);
    RestoreCharacterPicture(4, 1, g_CharacterImage1, g_CharacterMask1);
    PlaceNameWindow(g_Effects[8].param);
    // Emptied before the style step, which fills it for two of the quick styles.
    g_SavedWindowGeometry = EffectRecord{};
    if (g_Effects[16].kind != 0) {
        if (format == SaveFormat::Slot)
            RestoreSlotWindowStyle(g_Effects[16].param);
        else
            RestoreQuickWindowStyle(g_Effects[16].param);
    }
    ResumeScript();
    g_ClickWait = 0;
    g_Effects[1].kind = 1;
    // The text and the marker start switched off. RestoreMessageWindow further down turns the text
    // on again, so this has to stay before it.
    g_Effects[6].kind = 0;
    g_Effects[7].kind = 0;
    g_ScriptRunnable = 0;
    const int32_t mode = g_PrevGameMode;
    if (mode == kModeCrossMenu) {
        // The menu that was open runs first, then menu 13 on top of it.
        RunMenuScript(g_Effects[11].param, 0);
        RunMenuScript(kCrossMenuRerun, 0);
    } else if (mode == kModeTempMovieMenu) {
        // ResumeScript stopped at the start of the saved scene, and this moves on to the movie's
        // own scene and counter. The check of the file has made sure that both scenes exist.
        JumpToScript(g_TempMovieState.scene);
        SkipScriptCommands(g_TempMovieState.commandCounter);
        g_SceneNumber = g_TempMovieState.scene;
        g_CommandCounter = std::max(0, g_TempMovieState.commandCounter);
        g_TempMovieState.active = 0;
    }
    // In this mode the width field of the window record carries the number of the chart script.
    if (mode == kModeChart) LoadChartScript(g_Effects[5].width);
    RestoreJpegBackground();
    RestoreSpriteAnimation(3, 0, g_CharacterImage0, g_CharacterMask0);
    RestoreSpriteAnimation(4, 1, g_CharacterImage1, g_CharacterMask1);
    RestoreWindowPicture(kept);
    // Each slot uses two records three apart, 40 with 43 and so on, and the param of the first
    // being 0 means an empty slot.
    for (int32_t slot = 0; slot < kCharacterSlotCount; ++slot)
        if (g_Effects[40 + slot].param != 0)
            LoadCharacterImage(g_Effects[40 + slot].param, g_Effects[43 + slot].param, slot);
    RestoreObjectParts();
    if (mode != kModeCustomMenu && mode != kModeChart) {
        const bool choice = OneOf(mode, {9, 10, 11, kModeSelectWindow});
        // In the choice modes the objects copied from the file are dropped again.
        if (choice) std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
        if (choice || mode >= kModeSingleButton) {
            RestoreMessageWindow();
            // The voice is looked up after the message window stands. The cursor then goes to
            // record 1, where RestoreMessageWindow has put the current page.
            if (kept.choiceVoice) RestoreVoiceFromScript();
            SetBacklogCursor(1);
        }
    }
}

// The file read whole and checked, the scenes it names among them; a refusal is logged with its reason.
SaveCheck ReadCheckedSave(const char* path, SaveFormat format, SaveRecord* record) {
    uint32_t size = 0;
    std::vector<uint8_t> bytes;
    // A file that is there but cannot be read whole counts as missing, so nothing is logged for
    // it.
    if (!platform::FindFileSize(path, &size) || !platform::ReadWholeFile(path, &bytes)) return SaveCheck::Missing;
    const char* reason = nullptr;
    if (ParseSave(bytes, format, record, &reason)) {
        // Phase 2 jumps to this scene, and by then the old state is gone. The scene is therefore
        // looked up while refusing is still possible.
        if (!ScriptExists(kAdvText, record->sceneNumber))
            reason = "a scene the scenario text does not hold";
        else if (record->mode == kModeTempMovieMenu && !ScriptExists(kAdvText, record->tempMovie.scene))
            reason = "a movie scene the scenario text does not hold";
    }
    // The reason alone decides, so ParseSave has to set one whenever it returns false.
    if (reason == nullptr) return SaveCheck::Good;
    const std::string line = std::string(path) + ": not a save: " + reason;
    platform::LogLine(line.c_str());
    return SaveCheck::Refused;
}

bool Restore(const char* path, SaveFormat format) {
    SaveRecord record;
    if (ReadCheckedSave(path, format, &record) != SaveCheck::Good) return false;
    // Taken after the file is read, so other threads do not wait for the disk.
    StateLockGuard hold;
    const Kept kept = ApplyFields(record);
    Rebuild(format, kept);
    return true;
}

} // namespace

SaveCheck CheckSaveFile(const char* path, SaveFormat format) {
    SaveRecord record;
    // Runs the same check as a load and drops the record, so a file passed here is judged by the
    // same rules.
    return ReadCheckedSave(path, format, &record);
}

bool RestoreGameFromSlot(int32_t slot) {
    // The range keeps the number short enough for the path: slot 7 makes data\save07.odn, 15
    // characters.
    if (slot < 0 || slot >= kSaveSlotLimit) return false;
    char path[32];
    FormatSaveSlotPath(slot, path, sizeof path);
    return Restore(path, SaveFormat::Slot);
}

bool RestoreGameFromFile(const char* path) { return Restore(path, SaveFormat::Quick); }

void RestoreMessageWindow() {
    constexpr int kParkedNameRecord = 65, kParkedTextRecord = 66;
    constexpr int32_t kPlacedNameWidth = 256, kTextX = 55;
    // Rebuild calls this with the lock already held, so the lock must be one that the same thread
    // can take twice.
    StateLockGuard hold;
    // Goes from the oldest record down, so that each is copied before it is overwritten. Record 0
    // stays and is for the moment also in record 1.
    for (int index = kBacklogHistoryCount - 1; index >= 0; --index) g_Backlog[index + 1] = g_Backlog[index];
    CommandArguments args;
    // The search moves a copy. The script cursor itself stays, and the SetMessage search below
    // starts from it again.
    ScriptCursor from = g_ScriptCursor, found{};
    EffectRecord& plate = g_Effects[8];
    const WindowButton& place = g_WindowLayout[16];
    // Two passes going back through the script: the nearest SetNameWindow fills the plate, the one
    // before it goes to the parked record. If none is found, the loop stops with what it has.
    for (int nearer = 1; nearer >= 0; --nearer) {
        if (!FindStatementBefore(from, "SetNameWindow", kRestoreReader, &args, &found)) break;
        const int64_t name = args.a[0];
        plate.level = 0;
        plate.kind = kKindShown;
        // A layout that places the name gives its position and a cell width of 256, else the fixed
        // place and 136 are used. The old source is passed through and replaced below for the
        // nearer statement.
        if (place.enabled != 0)
            SetPlace(plate, place.x, place.y, plate.srcX, plate.srcY, kPlacedNameWidth, kNameHeight);
        else
            SetPlace(plate, kNameX, kNameY, plate.srcX, plate.srcY, kNameWidth, kNameHeight);
        if (nearer != 0) {
            // The nearer statement names the speaker: its cell of the name sheet and its number.
            plate.srcX = Saturate32(name % kNameColumns * plate.width);
            plate.srcY = Saturate32(name / kNameColumns * plate.height);
            plate.param = args.a[0];
        } else {
            g_Backlog[kParkedNameRecord].nameWindow = args.a[0];
            g_Backlog[kParkedNameRecord].voiceNumber = 1;
        }
        // Nothing lies before the start of the text, and the offset below would step past it.
        if (found.offset == 0) break;
        // One byte before the statement just found, so the next search does not meet it again.
        from = ScriptCursor{found.text, found.offset - 1};
    }
    // Without a SetMessage the text stays off and record 0 keeps its contents, though the history
    // has moved and the plate may have changed.
    if (!FindStatementBefore(g_ScriptCursor, "SetMessage", kRestoreReader, &args, &found)) return;
    FillGlyphCanvas(args.a[0], args.a[1], args.a[2]);
    // The number of cells drawn, held to the most that can be shown. Height and rate below count
    // these cells, not pixels.
    const int32_t cells = std::min(RenderMessageText(args.s[0], sizeof args.s[0], true), kMostShownCells);
    EffectRecord& text = g_Effects[6];
    text.width = 0;
    text.height = cells;
    text.level = 255;
    text.param = 0;
    text.kind = kKindShown;
    text.rate = cells;
    if (g_WindowLayout[15].enabled != 0) {
        g_Effects[7].x = g_WindowLayout[15].x;
        g_Effects[7].y = g_WindowLayout[15].y;
    } else {
        text.x = kTextX;
    }
    BacklogRecord& current = g_Backlog[0];
    CopyText512(current.text, args.s[0]);
    current.measured = 0;
    // The move at the top made room here. Both copies are taken after record 0 is complete, so all
    // three agree.
    g_Backlog[1] = current;
    g_Backlog[kParkedTextRecord] = current;
}
