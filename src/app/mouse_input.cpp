/*
 * Handles the mouse in the message, backlog, viewer, movie and wait modes, mostly by counting
 * g_ClickWait down: a click takes one off, and the one that reaches zero does the mode's work,
 * often by setting g_ScriptRunnable so that the script goes on. In the message modes a click goes
 * first to the window buttons while a message waits, and otherwise mostly completes the running
 * effect. Modes that stand in for another one return through g_PrevGameMode, which has to be set
 * before they are entered.
 */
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
#include "screens/window_button_input.h"
#include "screens/window_buttons.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Fixed places of the 800 x 600 layout.
struct Area {
    int32_t x, y, width, height;
};
constexpr Area kSkipArea{735, 551, 64, 20};
constexpr Area kVoiceIcon{743, 454, 24, 20};
constexpr int32_t kVoiceIconSourceX = 206;
constexpr int32_t kVoiceIconSourceY = 272;
constexpr int32_t kChartFadeRate = 9500;
constexpr int32_t kViewerLeaveRate = 4500;

// Both edges belong to the rectangle; script values are wide enough to overflow a sum of 32-bit words.
bool Inside(int32_t x, int32_t y, int64_t left, int64_t top, int64_t width, int64_t height) {
    return x >= left && x <= left + width && y >= top && y <= top + height;
}
bool Inside(int32_t x, int32_t y, const Area& a) { return Inside(x, y, a.x, a.y, a.width, a.height); }

EffectRecord& ButtonHighlight() { return g_Effects[17]; }
bool ButtonsActive() { return g_Effects[16].kind != 0; }
bool WindowShown() { return g_Effects[5].kind != 0; }

bool HasVoice(const BacklogRecord& record) { return record.voiceNumber != 0; }
// Clamped so that a cursor outside the history still reads an existing record; -1, for example,
// gives record 0.
const BacklogRecord& BacklogAtCursor() { return g_Backlog[std::clamp(GetBacklogCursor(), 0, kBacklogRecordCount - 1)]; }

void SetHighlight(int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY) {
    EffectRecord& h = ButtonHighlight();
    SetPlace(h, x, y, srcX, srcY, width, height);
    h.level = 255;
    h.kind = kKindShown;
}

void OpenGate() { g_ScriptRunnable = 1; }

// The mode is kept because ShowWindowAgain has nothing else to tell it where to return.
void HideWindow(int32_t mode) {
    g_PrevGameMode = mode;
    g_GameMode = kModeWindowHidden;
}

// --- The message modes (0, 1 and, for the left click, 22) ---

constexpr WindowButtonRow kMessageHoverRows[] = {
    {WindowButtonId::Voice, kNeedsVoiceAtCursor, 0, false},
    {WindowButtonId::Erase, kNeedsClickWait, 0, false},
    {WindowButtonId::QuickSave, kNeedsClickWait | kNeedsSaveButtons, 0, false},
    {WindowButtonId::QuickLoad, kNeedsClickWait | kNeedsSaveButtons, 0, false},
    {WindowButtonId::Auto, kNeedsClickWait, 0, false},
    {WindowButtonId::Skip, kNeedsClickWait, 0, false},
    {WindowButtonId::Save, kNeedsClickWait | kNeedsSaveButtons, 0, false},
    {WindowButtonId::Load, kNeedsClickWait | kNeedsSaveButtons, 0, false},
    {WindowButtonId::Option, kNeedsClickWait, 0, false},
    {WindowButtonId::Exit, kNeedsClickWait, 0, false},
    {WindowButtonId::Chart, kNeedsClickWait, 0, false},
    {WindowButtonId::SideMenuLock, 0, 0, false},
};

// A hit whose row's needs fail goes on down the list; one whose action's condition fails ends the click.
constexpr WindowButtonRow kMessageClickRows[] = {
    {WindowButtonId::Skip, kNeedsButtonsActive, 0, false},
    {WindowButtonId::Auto, kNeedsButtonsActive, 0, false},
    {WindowButtonId::Voice, kNeedsButtonsActive, kNeedsCurrentVoice, false},
    {WindowButtonId::Erase, kNeedsButtonsActive, 0, false},
    {WindowButtonId::QuickSave, kNeedsQuickButtons | kNeedsSaveButtons, kNeedsWindowShown, false},
    {WindowButtonId::QuickLoad, kNeedsQuickButtons | kNeedsSaveButtons, kNeedsWindowShown, false},
    {WindowButtonId::Option, kNeedsWindowShown, 0, false},
    {WindowButtonId::Save, kNeedsSaveButtons | kNeedsWindowShown, 0, false},
    {WindowButtonId::Load, kNeedsSaveButtons | kNeedsWindowShown, 0, false},
    {WindowButtonId::Exit, kNeedsWindowShown, 0, false},
    {WindowButtonId::Chart, 0, 0, false},
    {WindowButtonId::SideMenuLock, 0, 0, false},
    {WindowButtonId::WindowModeSwitch, 0, 0, false},
};
constexpr WindowButtonRules kMessageRules{kChartFadeRate, true, true};

void MessageHover(int32_t x, int32_t y) {
    if (g_SystemLocked != 0) return;
    // Comes before the next test so that the side menu follows the pointer even while the buttons
    // are inactive or skip is running.
    UpdateSideMenu(x, y);
    if (!ButtonsActive() || g_SkipActive != 0) return;
    HoverWindowButtons(kMessageHoverRows, std::size(kMessageHoverRows), x, y);
}

// The click that ends a page wait: on the last expected click the message is read and goes into the history.
void PageWaitClick() {
    // With a wait of 2 the first click merely lowers it to 1; the second reaches 0 and does the
    // rest.
    g_ClickWait = g_ClickWait - 1;
    if (g_ClickWait > 0) return;
    {
        // The message modes are registered without the state lock, so it is taken here, for as
        // long as the read flag, message index and history change together.
        StateLockGuard hold;
        if (IsAdvScriptSelected() == kAdvText) {
            // Set before the index goes up, or the flag would mark the following message as read.
            SetReadFlag(g_SceneNumber, g_MessageIndex, 1);
            g_MessageIndex = g_MessageIndex + 1;
        }
        // Record 0 holds the current message. Without text, or with effect record 6 off, it is
        // emptied instead of entering the history, so its leftovers do not reach the next message.
        if (g_Backlog[0].text[0] != 0 && g_Effects[6].kind != 0)
            PushBacklog();
        else
            g_Backlog[0] = BacklogRecord{};
        SetBacklogCursor(0);
    }
    StopSoundChannels(1);
    g_Effects[7].kind = 0;
    // Keeps the movie's frame number in record 1, from where EnterMovieMenuScript in
    // menu_input.cpp decodes it as a still.
    if (g_TempMovieState.active != 0) g_Effects[1].rate = GetJpegMovieLastFrame();
    OpenGate();
    // Cleared so that the next message does not inherit this one's auto timing.
    g_SoundSettings.autoTimerStart = 0;
    g_SoundSettings.autoDelay = 0;
    // A nonzero value is a command counter for the script to go back to. It is cleared on use so
    // that it works once.
    if (g_MoveAllBRewind != 0) {
        g_CommandCounter = g_MoveAllBRewind;
        g_MoveAllBRewind = 0;
    }
}

// No message waits: the skip area and the voice icon act; any other click completes the running effect.
void ClickWithoutWait(int32_t x, int32_t y) {
    if (ButtonsActive() && Inside(x, y, kSkipArea)) {
        // The effect is completed before skip is switched. Auto goes off whichever way skip turns,
        // so the two do not run together after this click.
        FinishActiveEffect();
        g_SkipActive = g_SkipActive != 0 ? 0 : 1;
        g_AutoActive = 0;
        platform::SetFocus(GetMainWindow());
        return;
    }
    // A click on the icon ends here even when the locked system keeps the voice from playing, so
    // it does not complete the effect as well.
    if (ButtonsActive() && Inside(x, y, kVoiceIcon) && HasVoice(g_Backlog[0])) {
        if (g_SystemLocked == 0) ReplayCurrentVoice();
        return;
    }
    FinishActiveEffect();
}

// A message waits: the first button hit acts and ends the click; a click on none of them is the page-wait click.
void ClickWhileWaiting(int32_t x, int32_t y) {
    if (!ClickWindowButtons(kMessageClickRows, std::size(kMessageClickRows), kMessageRules, g_GameMode, x, y))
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

// Looks at the record under the backlog cursor, whereas ClickWithoutWait looks at the current
// message in record 0.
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
    // Record 6 is made the active effect and the mode goes back to the saved one, so the message
    // is revealed there as in normal reading.
    g_Effects[6].kind = kKindReveal;
    g_ActiveEffect = 6;
    g_GameMode = g_PrevGameMode;
}

void CaptionClick(int32_t, int32_t) {
    // The caption's srcX decides what a click does when nothing waits: at 0 the click completes
    // the reveal, at another value it is ignored. Ending the wait puts it back to 0.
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
    // This mode is registered without the state lock, and the script, scene, effect and mode have
    // to change as one step.
    StateLockGuard hold;
    // Zero means that no return script was stored, and script 1 is taken instead.
    JumpToScript(g_PendingLoadSlot != 0 ? g_PendingLoadSlot : 1);
    g_SceneNumber = g_PendingLoadSlot;
    g_ClickWait = 0;
    // The zeroed frame is the black that the fade starts from; with no layer allocated there is
    // nothing to clear.
    if (g_IncomingLayer != nullptr) std::memset(g_IncomingLayer, 0, kFrameBytes);
    EffectRecord& fade = g_Effects[10];
    fade.kind = kKindFadeIn;
    fade.rate = kViewerLeaveRate;
    g_ActiveEffect = 10;
    g_GameMode = kModeAfterSwitch;
    // Started last, once the kind and rate of the fade are in place.
    StartEffectClock();
}

void EndClickWait() {
    g_ActiveEffect = 0;
    OpenGate();
}

void ClickWaitLeftClick(int32_t, int32_t) {
    // With nothing to wait for, a left click completes the running effect; a right click in the
    // same mode does nothing then.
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
    // Zero stands for no active effect, so record 0 is left alone, and the upper bound keeps the
    // index inside the table. The effect is hidden as well as deactivated, or it would stay on
    // screen after the wait.
    if (active >= 1 && active < kEffectRecordCount) {
        g_Effects[active].kind = 0;
        g_Effects[active].level = 0;
    }
    g_ActiveEffect = 0;
    g_GameMode = g_PrevGameMode;
    OpenGate();
}

} // namespace

// Index of the item hovered last, or -1 for none, shared with the menu handlers in menu_input.cpp.
// Starting at -1 lets even item 0 sound on the first hover.
int32_t g_LastHoveredItem = -1;

// The first right click leaves skip and auto; without them, it hides a waiting message's window.
void MessageModeRightClick(int32_t, int32_t) {
    if (g_SkipActive != 0 || g_AutoActive != 0) {
        g_SkipActive = 0;
        g_AutoActive = 0;
        return;
    }
    // The current mode is passed on, so the picture viewer, which shares this handler, also gets
    // its own mode back after a left or right click in the hidden state.
    if (g_ClickWait != 0 && WindowShown()) HideWindow(g_GameMode);
}

void RegisterMessageMouseModes() {
    // The final false leaves the state lock to the handlers, which take it around just the steps
    // that need it.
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
    // The gate opens only if there was a step to take. Otherwise the wait returns to 1, so the
    // page keeps waiting and the next wheel move or click can try again.
    if (ViewModeStepForward())
        OpenGate();
    else
        g_ClickWait = 1;
    return true;
}
