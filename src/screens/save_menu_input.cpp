// The hover, click and right-click handlers of the save and load screens.
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/ambient_slots.h"
#include "media/sound_engine.h"
#include "scene/mouse_modes.h"
#include "screens/prompt.h"
#include "screens/save_menu.h"

namespace {

constexpr int32_t kHighlightWidth = 440, kHighlightHeight = 32, kHighlightSrcX = 240, kHighlightSrcY = 520;
// One past the last slot index, so it can never equal a real one. Stored in the highlight's rate
// field, it means that no used slot's date is on show.
constexpr int32_t kNoSlot = kSaveMenuSlots;

bool IsSlot(int entry) { return entry >= kSaveMenuFirstSlot && entry < kSaveMenuFirstSlot + kSaveMenuSlots; }

// Both edges inside; an entry the page never placed has no size and is not hit.
bool Holds(const SaveMenuButton& b, int32_t x, int32_t y) {
    if (b.width == 0 || b.height == 0) return false;
    // The sums are made in 64 bits, so a script's large coordinate plus a width cannot overflow. A
    // button at x 100 and 40 wide holds 100 to 140, 41 columns.
    return int64_t(x) >= b.x && int64_t(x) <= int64_t(b.x) + b.width && int64_t(y) >= b.y &&
           int64_t(y) <= int64_t(b.y) + b.height;
}

// A slot entry must carry a slot kind. A page button that a script has put on a slot's entry
// therefore takes neither hover nor click.
bool Handled(int entry) {
    const int32_t kind = g_SaveMenuButtons[entry].kind;
    if (IsSlot(entry)) return kind == kSaveMenuEmptySlot || kind == kSaveMenuUsedSlot;
    return kind == kSaveMenuToSave || kind == kSaveMenuToLoad || kind == kSaveMenuCloseButton ||
           kind == kSaveMenuPageButton;
}

// The first handled entry holding the point, or -1.
int FindEntry(int32_t x, int32_t y) {
    // Where two entries overlap or share an edge, the lower number wins. Entry 0 is never tested.
    for (int entry = 1; entry < kSaveMenuButtonCount; ++entry)
        if (Holds(g_SaveMenuButtons[entry], x, y) && Handled(entry)) return entry;
    return -1;
}

// The rate field keeps its value, so coming back to the same used slot from empty ground does not
// read the date again.
void HighlightOff() {
    g_Effects[7].kind = 0;
    g_SaveMenuHovered = -1;
}

void ShowHighlight(int entry, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t slot) {
    EffectRecord& highlight = g_Effects[7];
    SetPlace(highlight, x, y, sx, sy, w, h);
    highlight.level = 255;
    highlight.param = entry;
    highlight.rate = slot;
    highlight.kind = kKindShown;
}

void HoverSlot(int entry) {
    const SaveMenuButton& slot = g_SaveMenuButtons[entry];
    const bool used = slot.kind == kSaveMenuUsedSlot;
    // An empty slot cannot be loaded. The record's kind left at 0 is what tells
    // OnSaveMenuMouseMove to stop there.
    if (!used && g_GameMode == kModeLoadMenu) {
        HighlightOff();
        return;
    }
    const int32_t index = entry - kSaveMenuFirstSlot;
    // The date and thumbnail are read only when the pointer comes onto another used slot.
    if (used && g_Effects[7].rate != index) {
        DrawSaveSlotDate(slot.value, g_SaveMenuBuffers.dateWhite,
                         GlyphPlane{g_SaveMenuBuffers.dateCanvas, kGlyphMaskWidth, kSaveDateCanvasRows});
    }
    // The frame starts 4 pixels up and left of the slot. A slot at (100, 200) gets its highlight
    // at (96, 196), reaching to (536, 228) around the slot's own 435 by 20.
    ShowHighlight(entry, int32_t(int64_t(slot.x) - 4), int32_t(int64_t(slot.y) - 4), kHighlightWidth, kHighlightHeight,
                  kHighlightSrcX, kHighlightSrcY, used ? index : kNoSlot);
}

// Goes back to the mode that RunSaveMenuScriptText stored, with the lock held so that mode and
// effect record change together.
void CloseMenu() {
    StateLockGuard hold;
    g_SkipActive = 0;
    g_AutoActive = 0;
    const int32_t mode = g_SaveMenuReturnMode;
    g_GameMode = mode;
    // Record 7 serves both as this menu's highlight and as the message page's wait marker, so it
    // cannot simply be switched off.
    EffectRecord& highlight = g_Effects[7];
    if (mode == kModeMessage && g_ClickWait > 0) {
        // Back at a page wait: the record is the wait marker again.
        highlight.kind = kKindShown;
        highlight.height = 32;
        highlight.level = 255;
    } else {
        highlight.kind = 0;
    }
    g_SaveMenuHovered = -1;
    if (mode == kModeTempMovieMenu) RestartAmbientSlots();
}

void SwitchMenu(int32_t mode, int32_t entry) {
    PlaySound(kSystemSoundDecide, 9);
    HighlightOff();
    g_GameMode = mode;
    RunSaveMenuScript(entry, mode);
}

void RightClick(int32_t, int32_t) { CloseSaveMenuByButton(); }

} // namespace

void OnSaveMenuMouseMove(int32_t x, int32_t y) {
    const int entry = FindEntry(x, y);
    if (entry < 0) {
        HighlightOff();
        return;
    }
    const SaveMenuButton& b = g_SaveMenuButtons[entry];
    if (IsSlot(entry)) {
        HoverSlot(entry);
        if (g_Effects[7].kind == 0) return; // an empty slot of the load menu: nothing at all
    } else if (b.kind == kSaveMenuPageButton) {
        // A page button's lit picture lies directly right of its plain one in the parts image:
        // imageX 100 and width 40 give source column 140.
        ShowHighlight(entry, b.x, b.y, b.width, b.height, int32_t(int64_t(b.imageX) + b.width), b.imageY, kNoSlot);
    } else {
        ShowHighlight(entry, b.x, b.y, b.width, b.height, b.imageX, b.imageY, kNoSlot);
    }
    // Compared before the update below, so the cursor sound plays once on entering an entry and
    // not on each move within it.
    if (entry != g_SaveMenuHovered) PlaySound(kSystemSoundCursor, 7);
    g_SaveMenuHovered = entry;
}

void OnSaveMenuClick(int32_t x, int32_t y) {
    const int entry = FindEntry(x, y);
    if (entry < 0) return;
    const SaveMenuButton& b = g_SaveMenuButtons[entry];
    if (IsSlot(entry)) {
        // Saving may go to an empty or a used slot, loading needs a used one. The prompt receives
        // the table entry, not the save number.
        if (g_GameMode == kModeSaveMenu)
            OpenConfirmPrompt(kPromptSaveSlot, entry);
        else if (b.kind == kSaveMenuUsedSlot)
            OpenConfirmPrompt(kPromptLoadSlot, entry);
        return;
    }
    switch (b.kind) {
    case kSaveMenuToSave: SwitchMenu(kModeSaveMenu, GetSaveMenuScript()); break;
    case kSaveMenuToLoad: SwitchMenu(kModeLoadMenu, GetLoadMenuScript()); break;
    case kSaveMenuPageButton:
        PlaySound(kSystemSoundDecide, 9);
        RunSaveMenuScript(b.value, g_GameMode);
        break;
    case kSaveMenuCloseButton: CloseMenu(); break;
    default: break;
    }
}

// Closes by a simulated click one pixel inside the close button, so it runs the same path as the
// mouse. It reports true even when the page has no close button and nothing happens.
bool CloseSaveMenuByButton() {
    const SaveMenuButton& close = g_SaveMenuButtons[kSaveMenuClose];
    if (close.kind != kSaveMenuCloseButton) return true;
    OnSaveMenuClick(int32_t(int64_t(close.x) + 1), int32_t(int64_t(close.y) + 1));
    return true;
}

void RegisterSaveMenuMouseModes() {
    const MouseModeHandlers handlers{OnSaveMenuMouseMove, OnSaveMenuClick, RightClick, true};
    RegisterMouseMode(kModeSaveMenu, handlers);
    RegisterMouseMode(kModeLoadMenu, handlers);
}
