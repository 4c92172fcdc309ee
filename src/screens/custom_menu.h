// The custom menu (mode 64): its CustomMenuScript areas and buttons, stamped sprites, compositor and mouse handlers.
#pragma once
#include "archive/screen_script.h"
#include "scene/menu_state.h"

#include <cstdint>

// A picture cell placed on the screen.
struct CustomMenuCell {
    int32_t x, y, width, height, srcX, srcY;
};
struct CustomMenuArea {
    int32_t x, y, width, height; // both edges inside
    int32_t enabled;
    int32_t script;
    CustomMenuCell roll;
    int32_t rollUsed;
    CustomMenuCell sprite;
    int32_t spriteShown;
};
struct CustomMenuButton {
    CustomMenuCell place; // the rectangle and its highlight cell
    int32_t used;
};
constexpr int kCustomMenuAreaCount = 64;
enum CustomMenuButtonIndex { kCustomMenuSave, kCustomMenuLoad, kCustomMenuExit, kCustomMenuButtonCount };
extern CustomMenuArea g_CustomMenuAreas[kCustomMenuAreaCount];
extern CustomMenuButton g_CustomMenuButtons[kCustomMenuButtonCount];
// The hovered area, 100 + a button, or -1.
extern int32_t g_CustomMenuHovered;
// The hover and click sounds of SetSEFile.
extern int32_t g_CustomMenuSounds[2];

// Keeps the entry in record 5, clears the menu items, enters mode 64 and runs CustomMenuScript entry `entry`.
// False when the archive is missing, or when nothing on the menu leads out of it: then its opening ends at once
// in mode 7 with the script gate open.
bool LoadCustomMenuScript(int32_t entry);
bool LoadCustomMenuScriptText(const ScreenScript& script);

// True when an enabled area or the Exit button holds a point of the frame.
bool CustomMenuCanBeLeft();
bool ComposeCustomMenu();
// Mode 64's hover and left click; neither acts while the opening fade runs.
void CustomMenuMouseMove(int32_t x, int32_t y);
void CustomMenuClick(int32_t x, int32_t y);
void RegisterCustomMenuMouseMode();
