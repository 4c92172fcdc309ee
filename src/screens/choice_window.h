// The choice window of mode 63: the panels, roll-over panels, read marks, texts and click areas a choice-window
// script lays out over the scene.
#pragma once
#include <cstddef>
#include <cstdint>

// One panel: its place on the screen, its source in the choice-window picture, defined, roll-over panel.
struct ChoiceWindowRecord {
    int32_t x, y, width, height;
    int32_t srcX, srcY;
    int32_t active;
    int32_t roll;
};

struct MouseArea {
    int32_t used;
    int32_t x, y, width, height;
};
constexpr int kMouseAreasPerAnswer = 16;
struct MouseAreaGroup {
    MouseArea areas[kMouseAreasPerAnswer];
};

// Indexed by the answer number; 1 to 4 are used, 0 may be filled by a script and is never drawn.
constexpr int kChoiceSlots = 5;
constexpr int kChoiceAnswers = 4;
extern ChoiceWindowRecord g_ChoicePanels[kChoiceSlots];
extern ChoiceWindowRecord g_ChoiceRollPanels[kChoiceSlots];
extern ChoiceWindowRecord g_ChoiceReadPanels[kChoiceSlots];
// Only x and y are used: where answer n's first glyph goes.
extern ChoiceWindowRecord g_ChoiceTextOrigins[kChoiceSlots];
extern MouseAreaGroup g_ChoiceAreas[kChoiceSlots];
// The roll panel over the hovered answer; `active` shows it and `roll` holds the answer number.
extern ChoiceWindowRecord g_ChoiceRollOver;
constexpr size_t kChoiceTextBytes = 100;
extern char g_ChoiceTexts[kChoiceSlots][kChoiceTextBytes];

// The choice-window picture (an 800 x 600 layer and its mask) and the glyphs' black colour block, allocated on the
// first window and kept.
extern uint8_t* g_ChoicePanelImage;
extern uint8_t* g_ChoicePanelMask;
extern uint8_t* g_ChoiceTextColour;

// Clears the tables (the roll panels keep what earlier windows set), loads the picture and runs script entry
// `entry` of data06.odn; false only when the archive is missing.
bool LoadSelectWindowScript(int32_t entry, int32_t picture);
// Answer n takes its read panel when the flag (bank 0 script flags, 1 to 3 unlock rows) is set.
bool MarkChoiceRead(int32_t bank, int32_t index, int32_t n);
// Answer n's text, cut at 99 bytes.
bool SetChoiceText(const char* text, int32_t n);
// Mode 63 into g_FrameBuffer: the scene, the panels, the roll-over, the texts and the button highlight.
bool ComposeSelectScreen();
// Hover and left click of mode 63 in game coordinates, under the state lock.
bool SelectMouseMove(int32_t x, int32_t y);
bool SelectClick(int32_t x, int32_t y);
