/*
 * Hover and click walk a caller's table of rows in the same way: the row's conditions are tested
 * against global state, then the pointer against the button's rectangle, and the first row to pass
 * both is lit or run. Row order is therefore the priority between overlapping buttons. The
 * rectangles come from g_WindowLayout, except for the chart and the window-mode switch, which use
 * effect records. Actions change the shared mode and toggle flags directly, or hand over to menu
 * commands and prompts.
 */
#include "screens/window_button_input.h"

#include "archive/save_slots.h"
#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/main_window.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "platform/clock.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/layer_copies.h"
#include "scene/menu_state.h"
#include "scene/mouse_modes.h"
#include "scene/window_state.h"
#include "screens/menu_actions.h"
#include "screens/prompt.h"
#include "screens/save_restore.h"
#include "script/flags.h"

#include <algorithm>
#include <cstring>

namespace {

// The window-layout records of the buttons.
constexpr int kButtonSave = 2;
constexpr int kButtonLoad = 3;
constexpr int kButtonQuickSave = 4;
constexpr int kButtonQuickLoad = 5;
constexpr int kButtonOption = 6;
constexpr int kButtonErase = 7;
constexpr int kButtonExit = 8;
constexpr int kButtonVoice = 9;
constexpr int kButtonAuto = 10;
constexpr int kButtonSkip = 11;
constexpr int kButtonChartEnable = 13;
constexpr int kButtonSideMenuLock = 19;

constexpr uint32_t kCommandOptions = 40062;
constexpr uint32_t kCommandSave = 40066;
constexpr uint32_t kCommandLoad = 40067;
constexpr uint32_t kCommandTitle = 40048;

// The chart's highlight goes to this fixed place, while its hit test reads the rectangle of effect
// record 18; a moved chart needs both changed.
constexpr int32_t kChartX = 415, kChartY = 574, kChartWidth = 72, kChartHeight = 20;
constexpr int32_t kChartSourceX = 469, kChartSourceY = 194;
constexpr int32_t kWindowModeOffset = 30;

// Both edges belong to the rectangle; script values are wide enough to overflow a sum of 32-bit words.
bool Inside(int32_t x, int32_t y, int64_t left, int64_t top, int64_t width, int64_t height) {
    // With left 100 and width 50, x = 100 and x = 150 both hit, so two touching buttons share an
    // edge and the earlier row wins it.
    return x >= left && x <= left + width && y >= top && y <= top + height;
}

// Chart and WindowModeSwitch end at -1 because their rectangles are not in g_WindowLayout; test
// for -1 before indexing.
int LayoutIndex(WindowButtonId button) {
    switch (button) {
    case WindowButtonId::Skip: return kButtonSkip;
    case WindowButtonId::Auto: return kButtonAuto;
    case WindowButtonId::Voice: return kButtonVoice;
    case WindowButtonId::Erase: return kButtonErase;
    case WindowButtonId::QuickSave: return kButtonQuickSave;
    case WindowButtonId::QuickLoad: return kButtonQuickLoad;
    case WindowButtonId::Option: return kButtonOption;
    case WindowButtonId::Save: return kButtonSave;
    case WindowButtonId::Load: return kButtonLoad;
    case WindowButtonId::Exit: return kButtonExit;
    case WindowButtonId::SideMenuLock: return kButtonSideMenuLock;
    default: return -1;
    }
}

bool HasVoice(const BacklogRecord& record) { return record.voiceNumber != 0; }
// The clamp keeps the index inside the history: a cursor of -1 reads record 0.
const BacklogRecord& BacklogAtCursor() { return g_Backlog[std::clamp(GetBacklogCursor(), 0, kBacklogRecordCount - 1)]; }

// Every set bit must hold, so a mask of 0 passes. The same bits serve a row's `needs` and its
// `actsIf`.
bool Holds(uint16_t needs) {
    if ((needs & kNeedsButtonsActive) != 0 && g_Effects[16].kind == 0) return false;
    if ((needs & kNeedsSaveButtons) != 0 && g_Effects[16].param == 0) return false;
    if ((needs & kNeedsQuickButtons) != 0 && g_Effects[25].kind == 0) return false;
    if ((needs & kNeedsWindowShown) != 0 && g_Effects[5].kind == 0) return false;
    if ((needs & kNeedsClickWait) != 0 && g_ClickWait == 0) return false;
    if ((needs & kNeedsVoiceAtCursor) != 0 && !HasVoice(BacklogAtCursor())) return false;
    if ((needs & kNeedsQuickSave) != 0 && g_QuickSaveExists == 0) return false;
    if ((needs & kNeedsCurrentVoice) != 0 && !HasVoice(g_Backlog[0])) return false;
    return true;
}

bool Hit(WindowButtonId button, int32_t x, int32_t y) {
    if (button == WindowButtonId::Chart) {
        const EffectRecord& chart = g_Effects[18];
        // Two switches must both be on: the layout script's enable in record 13 and the kind of
        // effect record 18, which also supplies the rectangle.
        return g_WindowLayout[kButtonChartEnable].enabled != 0 && chart.kind != 0 &&
               Inside(x, y, chart.x, chart.y, chart.width, chart.height);
    }
    if (button == WindowButtonId::WindowModeSwitch) {
        const EffectRecord& toggle = g_SavedWindowGeometry;
        return toggle.kind != 0 && Inside(x, y, toggle.x, toggle.y, toggle.width, toggle.height);
    }
    const int index = LayoutIndex(button);
    if (index < 0) return false;
    const WindowButton& b = g_WindowLayout[index];
    return b.enabled != 0 && Inside(x, y, b.x, b.y, b.width, b.height);
}

void SetHighlight(int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY) {
    // Record 17 is the only highlight, so a second call during one hover replaces the first.
    EffectRecord& h = g_Effects[17];
    SetPlace(h, x, y, srcX, srcY, width, height);
    h.level = 255;
    h.kind = kKindShown;
}

void Highlight(WindowButtonId button) {
    if (button == WindowButtonId::Chart) {
        SetHighlight(kChartX, kChartY, kChartWidth, kChartHeight, kChartSourceX, kChartSourceY);
        return;
    }
    const int index = LayoutIndex(button);
    if (index < 0) return;
    const WindowButton& b = g_WindowLayout[index];
    // Summed in 64 bits and clamped below, since both values come from a script. A source x of 100
    // and a width of 24 give 124 for the locked picture.
    int64_t sourceX = b.hoverSrcX;
    // The lock's picture for its locked state lies one width to the right.
    if (button == WindowButtonId::SideMenuLock && b.countOrState != 0) sourceX += b.width;
    SetHighlight(b.x, b.y, b.width, b.height, int32_t(std::clamp<int64_t>(sourceX, INT32_MIN, INT32_MAX)), b.hoverSrcY);
}

void OpenChart(int32_t mode, int32_t rate) {
    // Held to the end, so another thread taking the same lock cannot see the chart mode without
    // its return mode and fade record.
    StateLockGuard hold;
    ComposeFrameIntoBackground();
    g_PromptPrevMode = mode;
    // The chart view returns here even when a prompt meanwhile zeroes its previous mode.
    g_ChartReturnMode = mode;
    g_GameMode = kModeChartFade;
    EffectRecord& fade = g_Effects[10];
    fade.kind = kKindFadeIn;
    fade.level = 0;
    fade.rate = rate;
    StartEffectClock();
    // The mask may be unallocated; when present it must hold at least kFrameBytes.
    if (g_MenuPartsMask != nullptr) std::memset(g_MenuPartsMask, 0, kFrameBytes);
}

// `mode` is the mode the click was handled in; erase and chart store it as the mode they came
// from, before or while g_GameMode is overwritten.
void Act(WindowButtonId button, const WindowButtonRules& rules, int32_t mode) {
    switch (button) {
    case WindowButtonId::Skip:
        // Read-only skipping does not start on unread text: the click is taken and does nothing.
        if (mode == kModeMessage && g_SkipReadOnly == 1 && !IsCurrentMessageRead()) return;
        // Skip and auto exclude each other: either toggle clears the other flag, even when
        // switching itself off. Skip 0 with auto 1 becomes skip 1 with auto 0.
        g_SkipActive = g_SkipActive != 0 ? 0 : 1;
        g_AutoActive = 0;
        if (rules.toggleClicks) SkipClick();
        return;
    case WindowButtonId::Auto:
        g_AutoActive = g_AutoActive != 0 ? 0 : 1;
        g_SkipActive = 0;
        if (rules.toggleClicks) SkipClick();
        return;
    case WindowButtonId::Voice: RunReplayCurrentVoice(); return;
    case WindowButtonId::Erase:
        g_PrevGameMode = mode;
        g_GameMode = kModeWindowHidden;
        return;
    case WindowButtonId::QuickSave:
        // The notice and the quick load only follow a write that went through.
        if (!WriteQuickSaveFile(kQuickSavePath)) return;
        // This is the flag kNeedsQuickSave and the quick-load case read, so loading becomes
        // possible without looking for the file again.
        g_QuickSaveExists = 1;
        g_Effects[26].kind = kKindShown;
        g_Effects[26].level = 255;
        return;
    case WindowButtonId::QuickLoad:
        // Only the prompt opens here. The test repeats kNeedsQuickSave for tables whose row leaves
        // that bit out.
        if (g_QuickSaveExists != 0) OpenConfirmPrompt(kPromptQuickLoad, 0);
        return;
    case WindowButtonId::Option: RunMenuCommand(GetMainWindow(), kCommandOptions); return;
    case WindowButtonId::Save:
    case WindowButtonId::Load:
        // Takes down the notice a quick save raised, before the command runs.
        g_Effects[26].kind = 0;
        RunMenuCommand(GetMainWindow(), button == WindowButtonId::Save ? kCommandSave : kCommandLoad);
        return;
    case WindowButtonId::Exit: RunMenuCommand(GetMainWindow(), kCommandTitle); return;
    case WindowButtonId::Chart:
        if (g_SystemLocked != 0) return;
        OpenChart(mode, rules.chartFadeRate);
        return;
    case WindowButtonId::SideMenuLock: {
        // The render thread draws the lock from this state.
        StateLockGuard hold;
        int32_t& state = g_WindowLayout[kButtonSideMenuLock].countOrState;
        // Even values become 1 and odd ones 0; the wider sum keeps INT32_MAX from overflowing and
        // turns it into 0. UpdateSideMenu reads this state to keep the menu open.
        state = int32_t((int64_t(state) + 1) & 1);
        return;
    }
    case WindowButtonId::WindowModeSwitch:
        g_WindowModeFlag = g_WindowModeFlag != 0 ? 0 : 1;
        g_SavedWindowGeometry.rate = g_WindowModeFlag != 0 ? kWindowModeOffset : 0;
        return;
    }
}

} // namespace

bool HoverWindowButtons(const WindowButtonRow* rows, size_t count, int32_t x, int32_t y) {
    g_Effects[17].kind = 0;
    g_SavedWindowGeometry.level = 0;
    bool lit = false;
    for (size_t i = 0; i < count; ++i) {
        const WindowButtonRow& row = rows[i];
        if (!Holds(row.needs) || !Hit(row.button, x, y)) continue;
        Highlight(row.button);
        lit = true;
        // With goesOn set, a later hit can overwrite record 17, and then that button is the one
        // highlighted.
        if (!row.goesOn) break;
    }
    return lit;
}

bool ClickWindowButtons(const WindowButtonRow* rows, size_t count, const WindowButtonRules& rules, int32_t mode,
                        int32_t x, int32_t y) {
    for (size_t i = 0; i < count; ++i) {
        const WindowButtonRow& row = rows[i];
        if (!Holds(row.needs) || !Hit(row.button, x, y)) continue;
        // A refused button still takes the click, so it neither reaches a later row nor returns to
        // the caller as unclaimed. goesOn plays no part in clicks.
        const bool refused = rules.lockRefusesAll && g_SystemLocked != 0 && row.button != WindowButtonId::SideMenuLock;
        if (!refused && Holds(row.actsIf)) Act(row.button, rules, mode);
        return true;
    }
    return false;
}
