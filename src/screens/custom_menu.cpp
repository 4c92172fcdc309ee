// The custom menu: the CustomMenuScript dialect, the sprite stamp, the compositor and the mouse.
#include "screens/custom_menu.h"

#include "archive/image_archive.h"
#include "common/effect_records.h"
#include "common/main_window.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/sound_engine.h"
#include "render/blend.h"
#include "render/blit.h"
#include "render/layers.h"
#include "scene/adv_compositor.h"
#include "scene/layer_copies.h"
#include "scene/mouse_modes.h"
#include "screens/menu_actions.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <cstring>

CustomMenuArea g_CustomMenuAreas[kCustomMenuAreaCount];
CustomMenuButton g_CustomMenuButtons[kCustomMenuButtonCount];
// -1 for nothing, the index for an area, 100 plus the index for a button. The mouse move compares
// it with the new target so that a hover sound plays on entry and not on each move.
int32_t g_CustomMenuHovered = -1;
int32_t g_CustomMenuSounds[2];

namespace {

using Statement = ScreenScriptStatement;

constexpr uint32_t kCommandSaveMenu = 40066, kCommandLoadMenu = 40067, kCommandTitle = 40048;
// Must stay above the highest area index, or an area and a button would share one hover value and
// moving between them would be silent.
constexpr int32_t kFirstButtonId = 100;

int32_t Value(uint32_t number) { return int32_t(number); }

CustomMenuCell Cell(const Statement& s) {
    return CustomMenuCell{Value(s.a[0]), Value(s.a[1]), Value(s.a[2]), Value(s.a[3]), Value(s.a[4]), Value(s.a[5])};
}

// Null for an index past the table, which each caller tests, so a command with a bad area number
// does nothing.
CustomMenuArea* Area(uint32_t index) {
    return index < uint32_t(kCustomMenuAreaCount) ? &g_CustomMenuAreas[index] : nullptr;
}

// Mode 0 always; otherwise the flag or unlock flag of kind a1 at a2.
bool ConditionHolds(const Statement& s) { return s.a[0] == 0 || FlagOrUnlockSet(s.a[1], s.a[2]); }

// Redrawing starts from the kept background, which wipes the previous highlight from the frame.
void BackgroundToFrame() { MmxCrossFade(g_FrameBuffer, g_BackgroundLayer, int32_t(kFrameBytes), 255); }

void DrawCell(const CustomMenuCell& c, const uint8_t* colour, const uint8_t* mask) {
    BlitRect(FrameTarget(g_FrameBuffer), LayerSource(colour, mask), c.x, c.y, c.width, c.height, c.srcX, c.srcY, 255,
             0);
}

// Has to be the first command of a menu script: it zeroes the areas and buttons, so whatever was
// defined before it is lost. Operand 0 is the background, 1 the picture sprites are cut from, and
// 2 the picture highlights are cut from.
void SetCustomMenu(ScreenScriptRun&, const Statement& s) {
    std::memset(g_CustomMenuAreas, 0, sizeof g_CustomMenuAreas);
    std::memset(g_CustomMenuButtons, 0, sizeof g_CustomMenuButtons);
    g_BackgroundPicture = Value(s.a[0]);
    g_PartsPicture = Value(s.a[2]);
    g_CustomMenuSounds[0] = g_CustomMenuSounds[1] = 0;
    g_CustomMenuHovered = -1;
    ReadScreenImage(g_BackgroundLayer, 0, Value(s.a[0]));
    ReadPictureWithAlpha(Value(s.a[1]), g_MenuPartsImage, g_MenuPartsMask, g_RenderWidth, g_RenderHeight);
    ReadPictureWithAlpha(Value(s.a[2]), g_PartsImage, g_PartsMask, g_RenderWidth, g_RenderHeight);
    std::memcpy(g_FrameBuffer, g_BackgroundLayer, kFrameBytes);
}

void CreateMenuArea(ScreenScriptRun&, const Statement& s) {
    CustomMenuArea* area = Area(s.a[5]);
    if (area == nullptr) return;
    area->x = Value(s.a[0]);
    area->y = Value(s.a[1]);
    area->width = Value(s.a[2]);
    area->height = Value(s.a[3]);
    area->script = Value(s.a[4]);
    // An area starts dead and needs a SetMenuConditions after this command. Its roll and sprite
    // cells are not touched, so those commands may come before or after.
    area->enabled = 0;
}

void SetMenuRoll(ScreenScriptRun&, const Statement& s) {
    if (CustomMenuArea* area = Area(s.a[6])) {
        area->roll = Cell(s);
        area->rollUsed = 1;
    }
}

void SetSprite(ScreenScriptRun&, const Statement& s) {
    if (CustomMenuArea* area = Area(s.a[6])) area->sprite = Cell(s);
}

void SetMenuConditions(ScreenScriptRun&, const Statement& s) {
    CustomMenuArea* area = Area(s.a[3]);
    // A condition that fails does not switch the area off, so several of these commands for one
    // area act as an "or": one that holds is enough.
    if (area != nullptr && ConditionHolds(s)) area->enabled = 1;
}

// The sprite becomes part of the background until the next SetCustomMenu.
void SetSprConditions(ScreenScriptRun&, const Statement& s) {
    CustomMenuArea* area = Area(s.a[3]);
    if (area == nullptr || !ConditionHolds(s)) return;
    area->spriteShown = 1;
    // The sprite is drawn over the kept background and the result is kept in turn, so several
    // sprites add up in script order. The sprite cell is read now, so a later SetSprite does not
    // move what was stamped.
    BackgroundToFrame();
    DrawCell(area->sprite, g_MenuPartsImage, g_MenuPartsMask);
    KeepFrameAsBackground();
}

void SetSEFile(ScreenScriptRun&, const Statement& s) {
    g_CustomMenuSounds[0] = Value(s.a[0]);
    g_CustomMenuSounds[1] = Value(s.a[1]);
    LoadSystemSePair(g_CustomMenuSounds[0], g_CustomMenuSounds[1]);
}

// One cell serves twice: its place is the click area, and together with its source corner it is
// the highlight drawn on hover.
void SetButton(CustomMenuButtonIndex which, const Statement& s) {
    g_CustomMenuButtons[which].place = Cell(s);
    g_CustomMenuButtons[which].used = 1;
}
void SetMenuSave(ScreenScriptRun&, const Statement& s) { SetButton(kCustomMenuSave, s); }
void SetMenuLoad(ScreenScriptRun&, const Statement& s) { SetButton(kCustomMenuLoad, s); }
void SetMenuExit(ScreenScriptRun&, const Statement& s) { SetButton(kCustomMenuExit, s); }

constexpr ScreenScriptCommand kCustomMenuCommands[] = {
    {"SetCustomMenu", SetCustomMenu},
    {"CreateMenuArea", CreateMenuArea},
    {"SetMenuRoll", SetMenuRoll},
    {"SetSprite", SetSprite},
    {"SetMenuConditions", SetMenuConditions},
    {"SetSprConditions", SetSprConditions},
    {"SetSEFile", SetSEFile},
    {"SetMenuSave", SetMenuSave},
    {"SetMenuLoad", SetMenuLoad},
    {"SetMenuExit", SetMenuExit},
};

// Both edges count: left 0 and width 100 hold x from 0 to 100. The 64-bit parameters keep the sums
// from overflowing for int32 places.
bool Holds(int64_t left, int64_t top, int64_t width, int64_t height, int32_t x, int32_t y) {
    return x >= left && x <= left + width && y >= top && y <= top + height;
}
bool OnArea(const CustomMenuArea& a, int32_t x, int32_t y) {
    return a.enabled != 0 && Holds(a.x, a.y, a.width, a.height, x, y);
}
bool OnButton(int which, int32_t x, int32_t y) {
    const CustomMenuButton& b = g_CustomMenuButtons[which];
    return b.used != 0 && Holds(b.place.x, b.place.y, b.place.width, b.place.height, x, y);
}

// Only fills effect record 7; the drawing is left to ComposeCustomMenu. SetPlace is given the
// source corner before the size, the other way round from the cell's own fields.
void Highlight(const CustomMenuCell& c) {
    EffectRecord& h = g_Effects[7];
    SetPlace(h, c.x, c.y, c.srcX, c.srcY, c.width, c.height);
    h.level = 255;
    h.kind = kKindShown;
}

// While record 10 is in use, both mouse handlers return at once, so nothing can be lit or chosen
// before the menu has opened.
bool Opening() { return g_Effects[10].kind != 0; }

void ChooseArea(const CustomMenuArea& area) {
    Highlight(area.roll);
    // The frame is rebuilt so that only the background and this area's highlight are in it when it
    // is kept below.
    BackgroundToFrame();
    DrawCell(area.roll, g_PartsImage, g_PartsMask);
    PlaySound(kSystemSoundMenuDecide, 0);
    // The chosen area stays lit while its script starts.
    KeepFrameAsBackground();
    // The scene number and both counters are reset before the jump, and the script is made
    // runnable only after the mode has left the menu.
    g_SceneNumber = area.script;
    g_CommandCounter = 0;
    g_MessageIndex = 0;
    JumpToScript(area.script);
    g_GameMode = kModeAfterReset;
    g_ScriptRunnable = 1;
}

} // namespace

// The menu can be left through an enabled area or the exit button, and only if its rectangle
// reaches the frame. Save and load buttons do not count, so a menu with nothing else is refused by
// the loader.
bool CustomMenuCanBeLeft() {
    for (const CustomMenuArea& a : g_CustomMenuAreas)
        if (a.enabled != 0 && ReachesFrame(a.x, a.y, a.width, a.height)) return true;
    const CustomMenuButton& exit = g_CustomMenuButtons[kCustomMenuExit];
    return exit.used != 0 && ReachesFrame(exit.place.x, exit.place.y, exit.place.width, exit.place.height);
}

bool LoadCustomMenuScriptText(const ScreenScript& script) {
    std::memset(g_MenuItems, 0, sizeof g_MenuItems);
    g_GameMode = kModeCustomMenu;
    // The script's commands write to both layers without a test of their own, so the script must
    // not run without them.
    if (g_BackgroundLayer == nullptr || g_FrameBuffer == nullptr) return false;
    RunScreenScript(script, kScreenScriptSlots, kCustomMenuCommands,
                    sizeof kCustomMenuCommands / sizeof kCustomMenuCommands[0]);
    if (CustomMenuCanBeLeft()) return true;
    // Nothing on it could ever be clicked: the opening ends here and the script goes on after its opener.
    g_CstMenuMode.fadeState = 0;
    // This is the record Opening() tests; clearing it lifts the block on the mouse.
    g_Effects[10].kind = 0;
    g_Effects[10].level = 0;
    g_GameMode = kModeAfterReset;
    g_ScriptRunnable = 1;
    return false;
}

bool LoadCustomMenuScript(int32_t entry) {
    // Stored before the archive is opened, so the entry number is remembered even when the load
    // fails.
    g_Effects[5].param = entry;
    ScreenScript script;
    if (!OpenScreenScript(entry, &script)) return false;
    return LoadCustomMenuScriptText(script);
}

bool ComposeCustomMenu() {
    if (g_FrameBuffer == nullptr || g_BackgroundLayer == nullptr) return true;
    // Each frame starts again from the background, so a highlight disappears as soon as record 7
    // is cleared. The fade comes last so that it lies over the highlight too.
    BackgroundToFrame();
    const EffectRecord& h = g_Effects[7];
    if (h.kind != 0) DrawCell(CustomMenuCell{h.x, h.y, h.width, h.height, h.srcX, h.srcY}, g_PartsImage, g_PartsMask);
    DrawFadeOverlay();
    return true;
}

void CustomMenuMouseMove(int32_t x, int32_t y) {
    if (Opening()) return;
    // Cleared before the search, so a pointer that has left everything leaves nothing lit.
    g_Effects[7].kind = 0;
    for (int i = 0; i < kCustomMenuAreaCount; ++i) {
        if (!OnArea(g_CustomMenuAreas[i], x, y)) continue;
        Highlight(g_CustomMenuAreas[i].roll);
        if (g_CustomMenuHovered != i) PlaySound(kSystemSoundMenuHover, 0);
        g_CustomMenuHovered = i;
        return;
    }
    // Reached only when no area holds the point, so a button lying under an enabled area does not
    // light up.
    for (int b = 0; b < kCustomMenuButtonCount; ++b) {
        if (!OnButton(b, x, y)) continue;
        Highlight(g_CustomMenuButtons[b].place);
        if (g_CustomMenuHovered != kFirstButtonId + b) PlaySound(kSystemSoundCursor, 7);
        // Button 2 is stored as 102, which cannot be taken for area 2.
        g_CustomMenuHovered = kFirstButtonId + b;
        return;
    }
    g_CustomMenuHovered = -1;
}

void CustomMenuClick(int32_t x, int32_t y) {
    if (Opening()) return;
    // Overlapping areas all act in turn: the last one's script is the one that runs.
    bool chosen = false;
    for (const CustomMenuArea& area : g_CustomMenuAreas) {
        if (!OnArea(area, x, y)) continue;
        ChooseArea(area);
        chosen = true;
    }
    // A chosen area uses up the click, since its script is already set to run and a menu command
    // must not follow.
    if (chosen) return;
    // Listed in the order of the button indices, save, load, exit, because b picks both the button
    // and its command.
    constexpr uint32_t kCommands[kCustomMenuButtonCount] = {kCommandSaveMenu, kCommandLoadMenu, kCommandTitle};
    for (int b = 0; b < kCustomMenuButtonCount; ++b) {
        if (!OnButton(b, x, y)) continue;
        // While the system is locked, the click on a button is swallowed without a sound; areas
        // are not held back by this.
        if (g_SystemLocked != 0) return;
        PlaySound(kSystemSoundDecide, 9);
        RunMenuCommand(GetMainWindow(), kCommands[b]);
        return;
    }
}

// Nothing else here calls the two handlers, so the custom menu gets no mouse input until this has
// run.
void RegisterCustomMenuMouseMode() {
    RegisterMouseMode(kModeCustomMenu, MouseModeHandlers{CustomMenuMouseMove, CustomMenuClick, nullptr, true});
}
