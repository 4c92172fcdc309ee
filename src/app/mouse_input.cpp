#include "app/mouse_input.h"

#include "app/backlog_paging.h"
#include "app/frame_update.h"
#include "app/menu_commands.h"
#include "app/winmain.h"
#include "archive/save_slots.h"
#include "archive/system_files.h"
#include "commands/cmd_flow.h"
#include "commands/cmd_menu.h"
#include "commands/cmd_system.h"
#include "commands/cmd_window.h"
#include "commands/view_viewer.h"
#include "common/backlog.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/window.h"
#include "render/layers.h"
#include "render/presenter.h"
#include "scene/effects.h"
#include "scene/layer_copies.h"
#include "scene/menu_state.h"
#include "screens/prompt.h"
#include "screens/save_restore.h"
#include "screens/window_buttons.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// Fixed places of the 800 x 600 layout.
struct Area {
    int32_t x, y, width, height;
};
constexpr Area kSkipArea{735, 551, 64, 20};
constexpr Area kVoiceIcon{743, 454, 24, 20};
constexpr Area kChartHighlight{415, 574, 72, 20};
constexpr int32_t kVoiceIconSourceX = 206;
constexpr int32_t kVoiceIconSourceY = 272;
constexpr int32_t kChartSourceX = 469;
constexpr int32_t kChartSourceY = 194;
constexpr int32_t kChartFadeRate = 9500;
constexpr int32_t kViewerLeaveRate = 4500;
constexpr int32_t kWindowModeOffset = 30;

// Both edges belong to the rectangle; script values are wide enough to overflow a sum of 32-bit words.
bool Inside(int32_t x, int32_t y, int64_t left, int64_t top, int64_t width, int64_t height) {
    return x >= left && x <= left + width && y >= top && y <= top + height;
}
bool Inside(int32_t x, int32_t y, const Area& a) { return Inside(x, y, a.x, a.y, a.width, a.height); }

bool Hit(int index, int32_t x, int32_t y) {
    const WindowButton& b = g_WindowLayout[index];
    return b.enabled != 0 && Inside(x, y, b.x, b.y, b.width, b.height);
}

EffectRecord& ButtonHighlight() { return g_Effects[17]; }
bool ButtonsActive() { return g_Effects[16].kind != 0; }
bool SaveButtonsUsable() { return g_Effects[16].param != 0; }
bool WindowShown() { return g_Effects[5].kind != 0; }
bool QuickSaveButtons() { return g_Effects[25].kind != 0; }

bool ChartButtonHit(int32_t x, int32_t y) {
    const EffectRecord& chart = g_Effects[18];
    return g_WindowLayout[kButtonChartEnable].enabled != 0 && chart.kind != 0 &&
           Inside(x, y, chart.x, chart.y, chart.width, chart.height);
}

bool WindowModeSwitchHit(int32_t x, int32_t y) {
    const EffectRecord& toggle = g_SavedWindowGeometry;
    return toggle.kind != 0 && Inside(x, y, toggle.x, toggle.y, toggle.width, toggle.height);
}

bool HasVoice(const BacklogRecord& record) { return record.voiceNumber != 0; }
const BacklogRecord& BacklogAtCursor() { return g_Backlog[std::clamp(GetBacklogCursor(), 0, kBacklogRecordCount - 1)]; }

void SetHighlight(int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY) {
    EffectRecord& h = ButtonHighlight();
    SetPlace(h, x, y, srcX, srcY, width, height);
    h.level = 255;
    h.kind = kKindShown;
}

bool HighlightButton(int index, int32_t x, int32_t y) {
    if (!Hit(index, x, y)) return false;
    const WindowButton& b = g_WindowLayout[index];
    SetHighlight(b.x, b.y, b.width, b.height, b.hoverSrcX, b.hoverSrcY);
    return true;
}

void OpenGate() { g_ScriptRunnable = 1; }

void HideWindow(int32_t mode) {
    g_PrevGameMode = mode;
    g_GameMode = kModeWindowHidden;
}

// --- The message modes (0, 1 and, for the left click, 22) ---

void MessageHover(int32_t x, int32_t y) {
    if (g_SystemLocked != 0) return;
    UpdateSideMenu(x, y);
    if (!ButtonsActive() || g_SkipActive != 0) return;
    ButtonHighlight().kind = 0;
    g_SavedWindowGeometry.level = 0;
    if (HasVoice(BacklogAtCursor()) && HighlightButton(kButtonVoice, x, y)) return;
    const bool waits = g_ClickWait != 0;
    if (waits) {
        const struct {
            int index;
            bool needsSaveButtons;
        } order[] = {{kButtonErase, false}, {kButtonQuickSave, true}, {kButtonQuickLoad, true},
                     {kButtonAuto, false},  {kButtonSkip, false},     {kButtonSave, true},
                     {kButtonLoad, true},   {kButtonOption, false},   {kButtonExit, false}};
        for (const auto& button : order)
            if ((!button.needsSaveButtons || SaveButtonsUsable()) && HighlightButton(button.index, x, y)) return;
        if (ChartButtonHit(x, y)) {
            SetHighlight(kChartHighlight.x, kChartHighlight.y, kChartHighlight.width, kChartHighlight.height,
                         kChartSourceX, kChartSourceY);
            return;
        }
    }
    if (Hit(kButtonSideMenuLock, x, y)) {
        const WindowButton& lock = g_WindowLayout[kButtonSideMenuLock];
        const int64_t sourceX = int64_t(lock.hoverSrcX) + (lock.countOrState != 0 ? int64_t(lock.width) : 0);
        SetHighlight(lock.x, lock.y, lock.width, lock.height,
                     int32_t(std::clamp<int64_t>(sourceX, INT32_MIN, INT32_MAX)), lock.hoverSrcY);
    }
}

// The click that ends a page wait: on the last expected click the message is read and goes into the history.
void PageWaitClick() {
    g_ClickWait = g_ClickWait - 1;
    if (g_ClickWait > 0) return;
    {
        StateLockGuard hold;
        if (IsAdvScriptSelected() == kAdvText) {
            SetReadFlag(g_SceneNumber, g_MessageIndex, 1);
            g_MessageIndex = g_MessageIndex + 1;
        }
        if (g_Backlog[0].text[0] != 0 && g_Effects[6].kind != 0)
            PushBacklog();
        else
            g_Backlog[0] = BacklogRecord{};
        SetBacklogCursor(0);
    }
    StopSoundChannels(1);
    g_Effects[7].kind = 0;
    if (g_TempMovieState.active != 0) g_Effects[1].rate = GetJpegMovieLastFrame();
    OpenGate();
    g_SoundSettings.autoTimerStart = 0;
    g_SoundSettings.autoDelay = 0;
    if (g_MoveAllBRewind != 0) {
        g_CommandCounter = g_MoveAllBRewind;
        g_MoveAllBRewind = 0;
    }
}

// No message waits: the skip area and the voice icon act; any other click completes the running effect.
void ClickWithoutWait(int32_t x, int32_t y) {
    if (ButtonsActive() && Inside(x, y, kSkipArea)) {
        FinishActiveEffect();
        g_SkipActive = g_SkipActive != 0 ? 0 : 1;
        g_AutoActive = 0;
        platform::SetFocus(GetMainWindow());
        return;
    }
    if (ButtonsActive() && Inside(x, y, kVoiceIcon) && HasVoice(g_Backlog[0])) {
        if (g_SystemLocked == 0) ReplayCurrentVoice();
        return;
    }
    FinishActiveEffect();
}

void OpenChart(int32_t mode) {
    StateLockGuard hold;
    ComposeFrameIntoBackground();
    g_PromptPrevMode = mode;
    g_GameMode = kModeChartFade;
    EffectRecord& fade = g_Effects[10];
    fade.kind = kKindFadeIn;
    fade.level = 0;
    fade.rate = kChartFadeRate;
    StartEffectClock();
    if (g_MenuPartsMask != nullptr) std::memset(g_MenuPartsMask, 0, kFrameBytes);
}

// A message waits: the first button hit acts and ends the click; a click on none of them is the page-wait click.
// A button whose condition fails is not hit, so the click goes on down the list.
void ClickWhileWaiting(int32_t x, int32_t y) {
    const int32_t mode = g_GameMode;
    const bool active = ButtonsActive(), locked = g_SystemLocked != 0;
    const bool saves = SaveButtonsUsable(), quick = QuickSaveButtons() && saves, shown = WindowShown();
    if (active && Hit(kButtonSkip, x, y)) {
        if (locked) return;
        // Read-only skipping does not start on unread text: the click is taken and does nothing.
        if (mode == kModeMessage && g_SkipReadOnly == 1 && !IsCurrentMessageRead()) return;
        g_SkipActive = g_SkipActive != 0 ? 0 : 1;
        g_AutoActive = 0;
        SkipClick();
        return;
    }
    if (active && Hit(kButtonAuto, x, y)) {
        if (locked) return;
        g_AutoActive = g_AutoActive != 0 ? 0 : 1;
        g_SkipActive = 0;
        SkipClick();
        return;
    }
    if (active && Hit(kButtonVoice, x, y)) {
        if (!locked && HasVoice(g_Backlog[0])) ReplayCurrentVoice();
        return;
    }
    if (active && Hit(kButtonErase, x, y)) {
        if (!locked) HideWindow(mode);
        return;
    }
    if (quick && Hit(kButtonQuickSave, x, y)) {
        if (locked || !shown) return;
        // The notice and the quick load only follow a write that went through.
        if (!WriteQuickSaveFile(kQuickSavePath)) return;
        g_QuickSaveExists = 1;
        g_Effects[26].kind = kKindShown;
        g_Effects[26].level = 255;
        return;
    }
    if (quick && Hit(kButtonQuickLoad, x, y)) {
        if (!locked && shown && g_QuickSaveExists != 0) OpenConfirmPrompt(kPromptQuickLoad, 0);
        return;
    }
    if (shown && Hit(kButtonOption, x, y)) {
        if (!locked) HandleMenuCommand(GetMainWindow(), kCommandOptions);
        return;
    }
    if (saves && shown && (Hit(kButtonSave, x, y) || Hit(kButtonLoad, x, y))) {
        if (locked) return;
        g_Effects[26].kind = 0;
        HandleMenuCommand(GetMainWindow(), Hit(kButtonSave, x, y) ? kCommandSave : kCommandLoad);
        return;
    }
    if (shown && Hit(kButtonExit, x, y)) {
        if (!locked) HandleMenuCommand(GetMainWindow(), kCommandTitle);
        return;
    }
    if (ChartButtonHit(x, y)) {
        if (!locked) OpenChart(mode);
        return;
    }
    if (Hit(kButtonSideMenuLock, x, y)) {
        int32_t& state = g_WindowLayout[kButtonSideMenuLock].countOrState;
        state = int32_t((int64_t(state) + 1) & 1);
        return;
    }
    if (WindowModeSwitchHit(x, y)) {
        if (locked) return;
        g_WindowModeFlag = g_WindowModeFlag != 0 ? 0 : 1;
        g_SavedWindowGeometry.rate = g_WindowModeFlag != 0 ? kWindowModeOffset : 0;
        return;
    }
    PageWaitClick();
}

void MessageLeftClick(int32_t x, int32_t y) {
    if (g_ClickWait < 1)
        ClickWithoutWait(x, y);
    else
        ClickWhileWaiting(x, y);
}

// --- The other modes this module keeps ---

void ShowWindowAgain(int32_t, int32_t) { g_GameMode = g_PrevGameMode; }

bool OnVoiceIconWithVoice(int32_t x, int32_t y) { return Inside(x, y, kVoiceIcon) && HasVoice(BacklogAtCursor()); }

void BacklogHover(int32_t x, int32_t y) {
    if (OnVoiceIconWithVoice(x, y))
        SetHighlight(kVoiceIcon.x, kVoiceIcon.y, kVoiceIcon.width, kVoiceIcon.height, kVoiceIconSourceX,
                     kVoiceIconSourceY);
    else
        ButtonHighlight().kind = 0;
}

void BacklogLeftClick(int32_t x, int32_t y) {
    if (OnVoiceIconWithVoice(x, y))
        ReplayCurrentVoice();
    else
        LeaveBacklogView();
}

void BacklogRightClick(int32_t, int32_t) { LeaveBacklogView(); }

// After a load or a switch of script texts: the last click reveals the message and returns to its mode.
void AfterSwitchClick(int32_t, int32_t) {
    if (g_ClickWait < 1) return;
    g_ClickWait = g_ClickWait - 1;
    if (g_ClickWait != 0) return;
    g_Effects[7].kind = 0;
    g_Effects[6].kind = kKindReveal;
    g_ActiveEffect = 6;
    g_GameMode = g_PrevGameMode;
}

void CaptionClick(int32_t, int32_t) {
    EffectRecord& caption = g_Effects[31];
    if (g_ClickWait != 0) {
        g_ClickWait = 0;
        caption.srcX = 0;
        StopSoundChannels(1);
        g_Effects[7].kind = 0;
        OpenGate();
    } else if (caption.srcX == 0) {
        FinishMessageReveal();
    }
}

void ViewerLeftClick(int32_t, int32_t) {
    if (g_ClickWait < 1) return;
    g_ClickWait = g_ClickWait - 1;
    if (g_ClickWait != 0) return;
    OpenGate();
    ViewModeStepForward();
}

// Out of the viewer to its return script, behind a fade from black.
void ViewerRightClick(int32_t, int32_t) {
    if (g_ClickWait < 1) return;
    StateLockGuard hold;
    JumpToScript(g_PendingLoadSlot != 0 ? g_PendingLoadSlot : 1);
    g_SceneNumber = g_PendingLoadSlot;
    g_ClickWait = 0;
    if (g_IncomingLayer != nullptr) std::memset(g_IncomingLayer, 0, kFrameBytes);
    EffectRecord& fade = g_Effects[10];
    fade.kind = kKindFadeIn;
    fade.rate = kViewerLeaveRate;
    g_ActiveEffect = 10;
    g_GameMode = kModeAfterSwitch;
    StartEffectClock();
}

void EndClickWait() {
    g_ActiveEffect = 0;
    OpenGate();
}

void ClickWaitLeftClick(int32_t, int32_t) {
    if (g_ClickWait < 1) {
        FinishActiveEffect();
        return;
    }
    g_ClickWait = g_ClickWait - 1;
    if (g_ClickWait == 0) EndClickWait();
}

void ClickWaitRightClick(int32_t, int32_t) {
    if (g_ClickWait < 1) return;
    g_ClickWait = g_ClickWait - 1;
    if (g_ClickWait == 0) EndClickWait();
}

void WindowedMovieClick(int32_t, int32_t) {
    if (g_ClickWait == 0) return;
    g_ClickWait = g_ClickWait - 1;
    if (g_ClickWait != 0) return;
    OpenGate();
    g_RenderActive = 1;
}

void TimedWaitClick(int32_t, int32_t) {
    if (g_ClickWait == 0) return;
    g_ClickWait = g_ClickWait - 1;
    if (g_ClickWait != 0) return;
    const int32_t active = g_ActiveEffect;
    if (active >= 1 && active < kEffectRecordCount) {
        g_Effects[active].kind = 0;
        g_Effects[active].level = 0;
    }
    g_ActiveEffect = 0;
    g_GameMode = g_PrevGameMode;
    OpenGate();
}

} // namespace

int32_t g_LastHoveredItem = -1;

// The first right click leaves skip and auto; without them, it hides a waiting message's window.
void MessageModeRightClick(int32_t, int32_t) {
    if (g_SkipActive != 0 || g_AutoActive != 0) {
        g_SkipActive = 0;
        g_AutoActive = 0;
        return;
    }
    if (g_ClickWait != 0 && WindowShown()) HideWindow(g_GameMode);
}

void RegisterMessageMouseModes() {
    RegisterMouseMode(kModeMessage, {MessageHover, MessageLeftClick, MessageModeRightClick, false});
    RegisterMouseMode(kModeMessageAll, {MessageHover, MessageLeftClick, MessageModeRightClick, false});
    RegisterMouseMode(kModeWindowHidden, {nullptr, ShowWindowAgain, ShowWindowAgain, false});
    RegisterMouseMode(kModeBacklogView, {BacklogHover, BacklogLeftClick, BacklogRightClick, false});
    RegisterMouseMode(kModeAfterSwitch, {nullptr, AfterSwitchClick, nullptr, false});
    RegisterMouseMode(kModeCaptionOrEntrance, {nullptr, CaptionClick, nullptr, false});
    RegisterMouseMode(kModeMessageVariant, {nullptr, MessageLeftClick, nullptr, false});
    RegisterMouseMode(kModeViewViewer, {nullptr, ViewerLeftClick, ViewerRightClick, false});
    RegisterMouseMode(kModeClickWait, {nullptr, ClickWaitLeftClick, ClickWaitRightClick, false});
    RegisterMouseMode(kModeWindowedMovie, {nullptr, WindowedMovieClick, WindowedMovieClick, false});
    RegisterMouseMode(kModeTimedWait, {nullptr, TimedWaitClick, nullptr, false});
}

bool ViewModeWheelForward() {
    if (g_ClickWait <= 0) return true;
    g_ClickWait = g_ClickWait - 1;
    if (g_ClickWait != 0) return true;
    if (ViewModeStepForward())
        OpenGate();
    else
        g_ClickWait = 1;
    return true;
}
