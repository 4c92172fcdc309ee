// The save and load menu screens (modes 51 and 52): their script, input, drawing, saves and loads, and the date and
// thumbnail of a hovered slot.
#pragma once
#include "archive/save_slots.h"
#include "archive/screen_script.h"
#include "scene/text_layout.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One entry of the screens' table: a rectangle (both edges inside), a cell of the save parts picture, two words
// entry 0 keeps, its kind and its value (a save number, or a SaveMenuScript entry).
struct SaveMenuButton {
    int32_t x, y, width, height;
    int32_t imageX, imageY;
    int32_t word0, word1;
    int32_t kind;
    int32_t value;
};
constexpr int kSaveMenuButtonCount = 128;
extern SaveMenuButton g_SaveMenuButtons[kSaveMenuButtonCount];

// Entries and kinds of the table.
constexpr int kSaveMenuBackground = 0;
constexpr int kSaveMenuFirstSlot = 1;
constexpr int kSaveMenuSlots = 14;
constexpr int kSaveMenuUpdate = 20;
constexpr int kSaveMenuModeSwitch = 21;
constexpr int kSaveMenuFirstSprite = 40;
constexpr int kSaveMenuClose = 127;
constexpr int32_t kSaveMenuEmptySlot = 0;
constexpr int32_t kSaveMenuUsedSlot = 1;
constexpr int32_t kSaveMenuUpdateKind = 2;
constexpr int32_t kSaveMenuToSave = 4;
constexpr int32_t kSaveMenuToLoad = 8;
constexpr int32_t kSaveMenuPictureBackground = 16;
constexpr int32_t kSaveMenuAlphaBackground = 32;
constexpr int32_t kSaveMenuPageButton = 256;
constexpr int32_t kSaveMenuCloseButton = 4096;
constexpr int32_t kSaveMenuSprite = 0x10000;

// The mode the close button returns to.
extern int32_t g_SaveMenuReturnMode;
// The entry last hovered, for the cursor sound; -1 while none is.
extern int32_t g_SaveMenuHovered;

// The screens' own planes, made by InitSaveSystem: the save parts picture and its mask (layers), the slots' labels
// (band k, 32 rows of 880 pixels, for slot index k), the hovered slot's date, and the white the labels and the date
// are drawn in.
constexpr int32_t kSaveLabelCanvasRows = 600;
constexpr int32_t kSaveDateCanvasRows = 256;
struct SaveMenuBuffers {
    uint8_t* partsImage;
    uint8_t* partsMask;
    uint8_t* labelCanvas;
    uint8_t* dateCanvas;
    uint8_t* labelWhite;
    uint8_t* dateWhite;
};
extern SaveMenuBuffers g_SaveMenuBuffers;
constexpr size_t kSaveLabelCanvasBytes = size_t(kGlyphMaskWidth) * kSaveLabelCanvasRows * 3;

// SetSaveSysSetup: the two SaveMenuScript entries, and the buffers made unless they exist (the whites filled with
// 255). False, with none kept, when they cannot be had.
bool InitSaveSystem(int32_t saveEntry, int32_t loadEntry);
bool FreeSaveSystemBuffers();
// The screens may open: SetSaveSysSetup has run.
bool SaveSystemReady();
int32_t GetSaveMenuScript();
int32_t GetLoadMenuScript();
// Runs SaveMenuScript entry `entry` over the table, which keeps what the entry does not define; modes 55, 63, 64
// and those below 50 become the mode the close button returns to. False when the system is not set up or the
// archive is missing.
bool RunSaveMenuScript(int32_t entry, int32_t currentMode);
// The same over an archive already read, from its start.
bool RunSaveMenuScriptText(const ScreenScript& script, int32_t currentMode);

// The hover, click and right-click handlers of modes 51 and 52 (called under the state lock).
void OnSaveMenuMouseMove(int32_t x, int32_t y);
void OnSaveMenuClick(int32_t x, int32_t y);
bool CloseSaveMenuByButton();
void RegisterSaveMenuMouseModes();

// The compositor of modes 51 and 52 and of every mode from 51 up with none of its own; nothing without the buffers.
bool DrawSaveMenu();

// The Yes of the save prompt: entry n's save written with the game's own mode, its label and time refreshed. A
// write that fails leaves the slot as it was.
bool SaveGameToSlot(int32_t entry);
// The Yes of the load prompt: the game prepared and the fade that loads entry n's save started; nothing for a file
// that is not a save.
bool LoadGameFromSlot(int32_t entry);

// The label of save `save`: its title (its time read into the table of slot times on the way), or for no save the
// dash label; true for a save.
bool ReadSlotLabel(int32_t save, char label[kSaveTitleBytes + 2]);
// A label laid out on a glyph plane of its own, whose top 32 rows fill `band` (32 rows of 880 pixels).
void LayOutSlotLabel(char* label, size_t length, uint8_t* band);

// The date text of a slot's time stamp, in Shift-JIS with the layout's blank cells and line break.
std::string SaveSlotDateText(int32_t slot);
// Lays the slot's date out into `coverage`, paints the first 800 x 128 pixels of `colour` white, notes the cells
// in the message record's height and loads the slot's thumbnail. Takes the state lock.
bool DrawSaveSlotDate(int32_t slot, uint8_t* colour, const GlyphPlane& coverage);
