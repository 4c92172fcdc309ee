#include "app/frame_update.h"

#include "app/backlog_paging.h"
#include "app/mouse_input.h"
#include "app/shortcut_keys.h"
#include "app/winmain.h"
#include "commands/cmd_menu.h"
#include "commands/cmd_parts.h"
#include "common/backlog.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/ambient_slots.h"
#include "media/movie_state.h"
#include "media/sound_engine.h"
#include "media/texture_movie.h"
#include "media/volumes.h"
#include "media/windowed_movie.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "scene/animations.h"
#include "scene/characters.h"
#include "scene/choice_state.h"
#include "scene/effects.h"
#include "scene/free_parts.h"
#include "scene/layer_copies.h"
#include "scene/menu_state.h"
#include "scene/overlays.h"
#include "screens/prompt.h"
#include "script/script_text.h"

#include <algorithm>

namespace {

// g_MovieFlags: the movie's end time in record 14 ends the wait; with kMovieClickEnds a click or Enter does too.
constexpr int32_t kMovieWaitsForEnd = 0x4;
constexpr int32_t kMovieClickEnds = 0x8;

void OpenGate() { g_ScriptRunnable = 1; }

// Time stamps in the records are the clock's 32 bits: compared wrap-safe.
bool After(uint32_t now, uint32_t then) { return int32_t(now - then) > 0; }

// A full-screen movie ends: back to the scene with the gate open.
void EndFullScreenMovie(bool focusAfter) {
    StateLockGuard hold;
    platform::SetFocus(GetMainWindow());
    ReleaseTextureMovie();
    g_MovieFlags = 0;
    OpenGate();
    g_GameMode = kModeAfterReset;
    g_RenderActive = 1;
    if (focusAfter) platform::SetFocus(GetMainWindow());
}

void ServiceFullScreenMovie() {
    if (platform::IsLeftButtonDown())
        EndFullScreenMovie(true);
    else if (g_UseDirect3D != 0 && IsTextureMovieComplete())
        EndFullScreenMovie(false);
}

// Mode 43: once every slide-in item is in place they become part of the background. True when that happened.
bool BakeSlideInItems() {
    const int32_t count = std::clamp(g_Effects[9].rate, 0, kMenuObjectCount);
    for (int32_t i = 0; i < count; ++i)
        if (g_MenuObjects[i].kind != 1) return false;
    StateLockGuard hold;
    BakePartsIntoBackground(count);
    std::fill(std::begin(g_MenuObjects), std::end(g_MenuObjects), PartRecord{});
    g_Effects[9].kind = 0;
    OpenGate();
    g_GameMode = kModeAfterSwitch;
    return true;
}

void AutoAdvance(uint32_t now) {
    if (g_AutoActive == 0 || g_ClickWait == 0) return;
    const int32_t mode = g_GameMode;
    if (mode != kModeMessage && mode != kModeMessageAll) return;
    SoundSettings& settings = g_SoundSettings;
    if (int32_t(now - settings.autoTimerStart - uint32_t(settings.autoDelay)) < 0) return;
    HandleLeftClick(SkipClickX(), 0);
    settings.autoTimerStart = 0;
}

// The movie's end time passed: one click fewer to wait for, the gate open after the last.
void CountMovieEnd(uint32_t now) {
    if (!After(now, uint32_t(g_Effects[14].rate))) return;
    g_ClickWait = g_ClickWait - 1;
    if (g_ClickWait < 1) {
        g_MovieFlags = 0;
        OpenGate();
    }
}

void MovieWaits(uint32_t now) {
    if (g_MovieFlags == 0) return;
    if ((g_MovieFlags & kMovieWaitsForEnd) != 0) CountMovieEnd(now);
    if ((g_MovieFlags & kMovieClickEnds) != 0) {
        if (platform::IsLeftButtonDown() || platform::IsKeyDown(platform::Key::Enter)) {
            g_MovieFlags = 0;
            OpenGate();
            g_ClickWait = 0;
        } else {
            CountMovieEnd(now);
        }
    }
    g_MovieFlags = PollWindowedMovieEvents(g_MovieFlags);
}

// SetSelect++: past the limit the script goes on after the last answer; the gate opens once the elapsed
// tenths of a second show 9.
void ChoiceTimeLimit(uint32_t now) {
    ChoiceTimer& timer = g_ChoiceTimer;
    if ((timer.state & 0x1) != 0) {
        StateLockGuard hold;
        if (int64_t(now - timer.startTime) > int64_t(timer.limit)) {
            const int32_t mode = g_GameMode;
            const int32_t answers = ChoiceAnswerCount(mode);
            if (answers != 0) SkipToNthChar('#', answers + 1);
            timer.state = 0x2;
            if (mode >= 9 && mode <= 11) g_GameMode = kModeMessage;
            if (mode >= 33 && mode <= 35) g_GameMode = kModeMessageAll;
            timer.gaugeStep = 0;
        }
    }
    if ((timer.state & 0x2) != 0) {
        StateLockGuard hold;
        timer.gaugeStep = int32_t(((now - timer.startTime) / 100) % 10);
        if (timer.gaugeStep > 8) {
            timer.state = 0;
            OpenGate();
        }
    }
}

// An answer the host holds (the headless input) is a click on its button, one a frame.
void AnswerPromptFromHost() {
    bool yes = false;
    if (!platform::TakePromptAnswer(&yes)) return;
    int32_t x = 0, y = 0;
    PromptButtonCentre(yes ? kPromptYes : kPromptNo, &x, &y);
    OnPromptClick(x, y);
}

} // namespace

bool UpdateFrame() {
    UpdateBgmFade();
    HandleShortcutKeys();
    HandleMouseMove();
    if (g_GameMode == kModePrompt) {
        AnswerPromptFromHost();
        return false;
    }
    if (g_ActiveEffect == kEffectFreePartsFade) {
        UpdateFreePartsFade();
        return false;
    }
    if (StepActiveEffect() == 2) return false;
    UpdateOverlays();
    StartSlotZeroAnimation();
    if (g_TempMovieState.active != 0 && g_GameMode == kModeTempMovieMenu) ServiceAmbientSlots();
    if (g_GameMode == kModeFullScreenMovie) ServiceFullScreenMovie();
    if (g_GameMode == kModeSlideInItems && BakeSlideInItems()) return false;
    UpdateAnimationSlots();
    const uint32_t now = platform::TimeGetTime();
    AutoAdvance(now);
    MovieWaits(now);
    ChoiceTimeLimit(now);
    return true;
}
