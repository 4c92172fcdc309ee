// The SaveMenuScript dialect: the statements that lay the save and load screens out into their table.
#include "archive/image_archive.h"
#include "archive/save_thumbnail.h"
#include "common/state.h"
#include "render/layers.h"
#include "screens/save_menu.h"

#include <cstring>

namespace {

using Statement = ScreenScriptStatement;

constexpr int32_t kSlotWidth = 435, kSlotHeight = 20, kSlotImageX = 400;
// One slot's share of the label canvas. The band of slot n starts n times this many bytes in.
constexpr size_t kBandBytes = size_t(kGlyphMaskWidth) * 32 * 3;

// Script numbers arrive unsigned, and the cast gives negative ones back: 0xFFFFFFFF becomes -1.
int32_t Value(uint32_t number) { return int32_t(number); }

// The rectangle and image cell in the statement's order from argument `first` on.
void Place(SaveMenuButton& b, const Statement& s, int first) {
    // Fills six fields from six arguments in a row. Kind and value stay as they were, so the
    // caller sets what it needs of them.
    b.x = Value(s.a[first]);
    b.y = Value(s.a[first + 1]);
    b.width = Value(s.a[first + 2]);
    b.height = Value(s.a[first + 3]);
    b.imageX = Value(s.a[first + 4]);
    b.imageY = Value(s.a[first + 5]);
}

void SetSaveSysState(ScreenScriptRun&, const Statement& s) {
    SaveMenuButton& background = g_SaveMenuButtons[kSaveMenuBackground];
    const int32_t picture = Value(s.a[0]);
    // Argument 8 picks how the background is read: 0 reads it straight into the incoming layer,
    // anything else reads colour and alpha apart. The kind is set even when a layer is absent and
    // no picture is read.
    if (s.a[8] == 0) {
        if (g_IncomingLayer != nullptr) ReadScreenImage(g_IncomingLayer, 0, picture);
        background.kind = kSaveMenuPictureBackground;
    } else {
        if (g_IncomingLayer != nullptr && g_ScratchLayer != nullptr)
            ReadPictureWithAlpha(picture, g_IncomingLayer, g_ScratchLayer, kFrameWidth, kFrameHeight);
        background.kind = kSaveMenuAlphaBackground;
    }
    ReadPictureWithAlpha(Value(s.a[1]), g_SaveMenuBuffers.partsImage, g_SaveMenuBuffers.partsMask, kFrameWidth,
                         kFrameHeight);
    background.x = Value(s.a[2]);
    background.y = Value(s.a[3]);
    background.width = Value(s.a[4]);
    background.height = Value(s.a[5]);
    background.word0 = Value(s.a[6]);
    background.word1 = Value(s.a[7]);
    // Wipes the labels of all slots, so a script has to run this statement before its SetLoadMenu
    // statements or their labels are lost.
    std::memset(g_SaveMenuBuffers.labelCanvas, 0, kSaveLabelCanvasBytes);
}

// A slot: its label (title or dashes) into its band, its time into the table of slot times.
void SetLoadMenu(ScreenScriptRun&, const Statement& s) {
    const uint32_t save = s.a[2], index = s.a[3];
    // Both numbers are unsigned, so a negative script value looks huge and is refused too. The
    // entry then keeps what it held.
    if (index >= uint32_t(kSaveMenuSlots) || save >= uint32_t(kSaveSlotTimeCount)) return;
    char label[kSaveTitleBytes + 2];
    const bool used = ReadSlotLabel(int32_t(save), label);
    uint8_t* band = g_SaveMenuBuffers.labelCanvas + size_t(index) * kBandBytes;
    // Cleared first, so that a shorter label does not leave the end of the previous one in the
    // band.
    std::memset(band, 0, kBandBytes);
    LayOutSlotLabel(label, sizeof label, band);
    SaveMenuButton& slot = g_SaveMenuButtons[kSaveMenuFirstSlot + int(index)];
    slot.x = Value(s.a[0]);
    slot.y = Value(s.a[1]);
    slot.width = kSlotWidth;
    slot.height = kSlotHeight;
    slot.imageX = kSlotImageX;
    slot.imageY = 0;
    // The save number and the place on the page are different things: place 3 may show save 13.
    // HoverSlot reads the date by this value, while the label band goes by the place.
    slot.value = int32_t(save);
    slot.kind = used ? kSaveMenuUsedSlot : kSaveMenuEmptySlot;
}

// Argument 0 is kept as the value and the rectangle starts at argument 1. Handled does not accept
// this kind, so the pointer finds nothing here.
void UpDataMenu(ScreenScriptRun&, const Statement& s) {
    SaveMenuButton& b = g_SaveMenuButtons[kSaveMenuUpdate];
    Place(b, s, 1);
    b.kind = kSaveMenuUpdateKind;
    b.value = Value(s.a[0]);
}

void ChangeMode(ScreenScriptRun&, const Statement& s) {
    SaveMenuButton& b = g_SaveMenuButtons[kSaveMenuModeSwitch];
    Place(b, s, 1);
    // Argument 0 names the target: 0 leads to the save menu, any other number to the load menu.
    // The click handler goes by the kind and asks for the script number again.
    const bool toSave = s.a[0] == 0;
    b.kind = toSave ? kSaveMenuToSave : kSaveMenuToLoad;
    b.value = toSave ? GetSaveMenuScript() : GetLoadMenuScript();
}

void SetPageButton(ScreenScriptRun&, const Statement& s) {
    // The script picks the table entry itself with argument 7, so the bound covers the whole
    // table. Argument 6 is the script that a click runs.
    if (s.a[7] >= uint32_t(kSaveMenuButtonCount)) return;
    SaveMenuButton& b = g_SaveMenuButtons[s.a[7]];
    Place(b, s, 0);
    b.kind = kSaveMenuPageButton;
    b.value = Value(s.a[6]);
}

void CloseSaveSystem(ScreenScriptRun&, const Statement& s) {
    SaveMenuButton& b = g_SaveMenuButtons[kSaveMenuClose];
    Place(b, s, 0);
    b.kind = kSaveMenuCloseButton;
}

void SetObject(ScreenScriptRun&, const Statement& s) {
    // The highest number allowed lands on the entry just before the close button, so a sprite can
    // never overwrite it. With a first sprite at 20 and the close button at 30, numbers 0 to 9
    // pass.
    if (s.a[6] > uint32_t(kSaveMenuClose - 1 - kSaveMenuFirstSprite)) return;
    SaveMenuButton& b = g_SaveMenuButtons[kSaveMenuFirstSprite + int(s.a[6])];
    Place(b, s, 0);
    b.kind = kSaveMenuSprite;
}

constexpr ScreenScriptCommand kSaveMenuCommands[] = {
    {"SetSaveSysState", SetSaveSysState},
    {"SetLoadMenu", SetLoadMenu},
    {"UpDataMenu", UpDataMenu},
    {"ChangeMode", ChangeMode},
    {"SetPageButton", SetPageButton},
    {"CloseSaveSystem", CloseSaveSystem},
    {"SetObject", SetObject},
};

// The modes the menu may return to when closed. For any other mode the return mode stored earlier
// stays.
bool TakesReturnMode(int32_t mode) {
    return mode < kModeOptionScreen || mode == kModeChart || mode == kModeSelectWindow || mode == kModeCustomMenu;
}

} // namespace

bool RunSaveMenuScriptText(const ScreenScript& script, int32_t currentMode) {
    if (!SaveSystemReady()) return false;
    // Stored before the statements run, and not at all while the save system is not ready.
    if (TakesReturnMode(currentMode)) g_SaveMenuReturnMode = currentMode;
    RunScreenScript(script, kScreenScriptShortSlots, kSaveMenuCommands,
                    sizeof kSaveMenuCommands / sizeof kSaveMenuCommands[0]);
    return true;
}

bool RunSaveMenuScript(int32_t entry, int32_t currentMode) {
    if (!SaveSystemReady()) return false;
    ScreenScript script;
    // A script that cannot be opened ends the call before the return mode or the table is touched.
    if (!OpenScreenScript(entry, &script)) return false;
    return RunSaveMenuScriptText(script, currentMode);
}
