/*
 * Runs one frame of the game's logic in a fixed order: fade, input, the active effect, overlays,
 * movies and slides, then the timed waits that let the script go on. The steps share g_GameMode,
 * g_ActiveEffect, g_ClickWait and the effect records, and a wait that ends opens the script's gate
 * by setting g_ScriptRunnable. A step that takes the frame for itself makes UpdateFrame return
 * false, and the later steps are left out. The other functions finish a message's reveal in one go
 * and drive the choice gauge and its timeout on the same records.
 */
#include "scene/frame_update.h"

#include "app/backlog_paging.h"
#include "app/mouse_input.h"
#include "app/shortcut_keys.h"
#include "app/winmain.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/ambient_slots.h"
#include "media/sound_engine.h"
#include "media/texture_movie.h"
#include "media/volumes.h"
#include "media/windowed_movie.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/layer_copies.h"
#include "scene/animations.h"
#include "scene/backlog.h"
#include "scene/characters.h"
#include "scene/effects.h"
#include "scene/overlays.h"
#include "script/cmd_menu.h"
#include "script/cmd_moviescript.h"
#include "script/cmd_parts.h"
#include "script/script_text.h"

#include <algorithm>

ChoiceTimer g_ChoiceTimer;
int32_t g_CountdownSoundMark = 30;

namespace {

constexpr int32_t kModeSlideInItems = 43;
constexpr int32_t kModeTempMovieMenu = 40;
constexpr int32_t kModeChoiceEntrance = 21;
constexpr int32_t kMenuObjectCount = 48;
// Kind bits of the caption record (31) and the text record (6) that a click finishes.
constexpr int32_t kCaptionCellsRemoved = 0x20;
constexpr int32_t kCaptionTextFades = 0x40;
constexpr int32_t kCaptionCellsHeld = 0x80;
constexpr int32_t kCaptionCellsFadeOut = 0x100;
// Record 6 while the caption's cells fade in one by one.
constexpr int32_t kTextCellsFadeIn = 0x200;
// g_MovieFlags: the movie's end time in record 14 ends the wait; with kMovieClickEnds a click or Enter does too.
constexpr int32_t kMovieWaitsForEnd = 0x4;
constexpr int32_t kMovieClickEnds = 0x8;
constexpr int32_t kFreePartsShown = 0x1;
constexpr int32_t kFreePartsFadeIn = 0x2;
constexpr int32_t kFreePartsFadeOut = 0x4;

void OpenGate() { g_ScriptRunnable = 1; }

// Time stamps in the records are the clock's 32 bits: compared wrap-safe.
bool After(uint32_t now, uint32_t then) { return int32_t(now - then) > 0; }

// Modes 11 and 35 are left out although ChoiceAnswerCount gives them answers, so the gauge does
// not count down there.
bool CountdownMode(int32_t mode) { return mode == 9 || mode == 10 || mode == 33 || mode == 34; }

// A full-screen movie ends: back to the scene with the gate open.
void EndFullScreenMovie(bool focusAfter) {
    // One lock covers the release, the gate and the mode, so no other holder of it sees the gate
    // open while the mode still says movie.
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
    // The rate of record 9 is the number of items; clamping it keeps a bad record from indexing
    // past g_MenuObjects.
    const int32_t count = std::clamp(g_Effects[9].rate, 0, kMenuObjectCount);
    // Kind 1 is what DrawSlidingObject leaves behind when a slide ends. One item of another kind
    // puts the bake off to a later frame, while a count of 0 passes at once.
    for (int32_t i = 0; i < count; ++i)
        if (g_MenuObjects[i].kind != 1) return false;
    StateLockGuard hold;
    // The bake reads g_MenuObjects, so it has to come before the records are emptied.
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
    // The unsigned difference read as signed survives a clock wrap: with a start of 0xFFFFFF00 and
    // a delay of 1000, the click comes once the clock shows 744.
    if (int32_t(now - settings.autoTimerStart - uint32_t(settings.autoDelay)) < 0) return;
    HandleLeftClick(SkipClickX(), 0);
    settings.autoTimerStart = 0;
}

// The movie's end time passed: one click fewer to wait for, the gate open after the last.
void CountMovieEnd(uint32_t now) {
    if (!After(now, uint32_t(g_Effects[14].rate))) return;
    // The end time stays passed, so each further call takes one more click off until the count
    // falls below 1.
    g_ClickWait = g_ClickWait - 1;
    if (g_ClickWait < 1) {
        g_MovieFlags = 0;
        OpenGate();
    }
}

void MovieWaits(uint32_t now) {
    if (g_MovieFlags == 0) return;
    if ((g_MovieFlags & kMovieWaitsForEnd) != 0) CountMovieEnd(now);
    // The flags are read again, not kept in a local: when the count above ended the wait they are
    // 0 and this part is skipped.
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
        // The difference is unsigned and widened before the comparison, so it stays right over a
        // clock wrap and a long wait does not turn negative. A limit of 5000 expires at 5001.
        if (int64_t(now - timer.startTime) > int64_t(timer.limit)) {
            const int32_t mode = g_GameMode;
            const int32_t answers = ChoiceAnswerCount(mode);
            // Mode 9 has two answers, so the third '#' is asked for. Without answers the script's
            // position is left alone.
            if (answers != 0) SkipToNthChar('#', answers + 1);
            // This replaces the running bit, so the limit is handled once, and the expired part
            // below already runs in this same call.
            timer.state = 0x2;
            if (mode >= 9 && mode <= 11) g_GameMode = kModeMessage;
            if (mode >= 33 && mode <= 35) g_GameMode = kModeMessageAll;
            timer.gaugeStep = 0;
        }
    }
    if ((timer.state & 0x2) != 0) {
        StateLockGuard hold;
        // The tenths count from the start, not from the expiry: a limit of 5000 expires with the
        // step at 0 and the gate opens from 5900 on, while a limit of 5950 opens it at once, as
        // the step is 9 already.
        timer.gaugeStep = int32_t(((now - timer.startTime) / 100) % 10);
        if (timer.gaugeStep > 8) {
            timer.state = 0;
            OpenGate();
        }
    }
}

// The caption's text is over: the caption stays, its text goes.
void EndCaptionText() {
    g_Effects[31].kind = kKindShown;
    g_Effects[6].kind = 0;
    OpenGate();
}

} // namespace

// Modes 9, 10 and 11 have 2, 3 and 4 answers, and so do 33, 34 and 35. Callers take 0 as a sign
// that no choice is open.
int32_t ChoiceAnswerCount(int32_t mode) {
    if (mode >= 9 && mode <= 11) return mode - 7;
    if (mode >= 33 && mode <= 35) return mode - 31;
    return 0;
}

bool UpdateFrame() {
    UpdateBgmFade();
    HandleShortcutKeys();
    HandleMouseMove();
    // Keys and mouse are handled before this test, so they still work while the prompt holds the
    // rest of the frame.
    if (g_GameMode == kModePrompt) return false;
    // While this fade runs, overlays, animations, auto advance and movie waits stand still.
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
    // One reading serves the three waits, so they judge the same moment.
    const uint32_t now = platform::TimeGetTime();
    AutoAdvance(now);
    MovieWaits(now);
    ChoiceTimeLimit(now);
    return true;
}

bool UpdateFreePartsFade() {
    if ((g_FreeParts.flags & (kFreePartsFadeIn | kFreePartsFadeOut)) != 0) {
        StepFreePartsFade(g_FreeParts);
        return true;
    }
    // No fade is running (a bad save): the fade is over, or the frame would stop here for ever.
    g_ActiveEffect = 0;
    OpenGate();
    return true;
}

bool StepFreePartsFade(FreePartsRecord& parts) {
    const int32_t p = ActiveEffectProgress(parts.fadeRate);
    if ((parts.flags & kFreePartsFadeIn) != 0) {
        // At a progress of exactly 255 the part is opaque but the fade still counts as running;
        // the first value above that ends it. The fade-out mirrors this: 100 gives an alpha of
        // 155, and 256 ends it.
        if (p <= 255) {
            parts.alpha = p;
            return true;
        }
        parts.alpha = 255;
        parts.flags = kFreePartsShown;
    } else if ((parts.flags & kFreePartsFadeOut) != 0) {
        if (255 - p >= 0) {
            parts.alpha = 255 - p;
            return true;
        }
        parts.alpha = 0;
        parts.flags = 0;
    } else {
        // With neither fade bit set the active effect is not cleared here; UpdateFreePartsFade
        // deals with that case before it calls.
        return true;
    }
    g_ActiveEffect = 0;
    OpenGate();
    return true;
}

bool FinishMessageReveal() {
    EffectRecord& text = g_Effects[6];
    EffectRecord& caption = g_Effects[31];
    if ((text.kind & kKindReveal) != 0) {
        StateLockGuard hold;
        const int32_t active = g_ActiveEffect;
        // g_ActiveEffect is used as an index into g_Effects, so 0 (no effect) and numbers past the
        // table are kept out.
        if (active >= 1 && active < kEffectRecordCount) {
            EffectRecord& revealing = g_Effects[active];
            revealing.srcX = 1;
            revealing.rate = revealing.height;
            revealing.kind = kKindShown;
        }
        g_ActiveEffect = 0;
        OpenGate();
    } else if ((text.kind & kTextCellsFadeIn) != 0) {
        StateLockGuard hold;
        // In the text record, rate is the number of cells shown and height the number there are;
        // making them equal shows the whole text.
        text.rate = text.height;
        text.kind = kKindShown;
        caption.kind = kKindShown;
        OpenGate();
    }
    // This is a test of its own, not an else, so one call can finish both the text's reveal and a
    // step of the caption.
    if ((caption.kind & (kCaptionCellsRemoved | kCaptionTextFades)) != 0) {
        StateLockGuard hold;
        text.level = 0;
        EndCaptionText();
    } else if ((caption.kind & kCaptionCellsHeld) != 0) {
        StateLockGuard hold;
        g_ActiveEffect = 0;
        text.rate = 0;
        EndCaptionText();
    } else if ((caption.kind & kCaptionCellsFadeOut) != 0) {
        StateLockGuard hold;
        text.rate = 0;
        EndCaptionText();
    }
    return true;
}

bool UpdateChoiceCountdown() {
    PartRecord& gauge = ChoiceGauge();
    const int32_t mode = g_GameMode;
    if (CountdownMode(mode) && (gauge.kind & kGaugeRunning) != 0) {
        GaugeFrameCounter() += 1;
        // With 3 frames per step and a countdown of 5, the value drops on every third call and
        // reaches -1 after 18. Ending at -1 gives the step at 0 its full time too.
        if (GaugeFrameCounter() == GaugeFramesPerStep()) {
            GaugeCountdown() -= 1;
            GaugeFrameCounter() = 0;
            if (GaugeCountdown() == -1) gauge.kind = kGaugeExpired;
        }
    } else if (mode == kModeChoiceEntrance && (gauge.kind & kGaugeClosing) != 0) {
        GaugeFrameCounter() += 1;
        // Counted from 0, the closing lasts 30 calls; then record 22 becomes the active effect
        // with its buttons.
        if (GaugeFrameCounter() > 29) {
            gauge.kind = kGaugeClosed;
            EffectRecord& choices = g_Effects[22];
            choices.rate = 0;
            choices.level = 5;
            choices.kind = kKindButtons;
            g_ActiveEffect = 22;
            g_Effects[7].kind = 0;
            g_MenuObjects[0].kind = 4;
            EffectRecord& ornament = g_Effects[16];
            // The conditional takes the whole || as its test: the source column is 28 when either
            // part holds, otherwise 0.
            if (ornament.kind != 0) ornament.srcX = ornament.param == 1 || g_Effects[25].kind != 0 ? 28 : 0;
        }
    }
    return true;
}

bool OnChoiceTimeout() {
    const int32_t mode = g_GameMode;
    GaugeFramesPerStep() = mode - 6;
    SetBacklogCursor(0);
    PlaySound(kSoundSe, 14);
    BacklogRecord& parked = g_Backlog[65];
    // Clearing the number makes the move to record 1 happen once; a second call finds 0 and leaves
    // both records alone.
    if (parked.voiceNumber != 0) {
        parked.voiceNumber = 0;
        g_Backlog[1].nameWindow = parked.nameWindow;
        parked.nameWindow = 0;
    }
    g_MenuObjects[kGaugeFillObject].kind = 1;
    const int32_t answers = ChoiceAnswerCount(mode);
    // The slide-out closing of entrance style 2; outside a choice mode there are no answers to pass.
    if (g_Effects[22].level == 2 && answers != 0) {
        // Two to four answers are stored as 0 to 2.
        g_Effects[22].param = answers - 2;
        GaugeFrameCounter() = 0;
        // The choice mode is kept here because the next line overwrites it; the skip below uses
        // the answer count worked out before the change.
        g_PrevGameMode = mode;
        g_GameMode = kModeChoiceEntrance;
        SkipToNthChar('#', answers + 1);
        ChoiceGauge().kind = kGaugeRunning;
    }
    return true;
}

void SetCountdownSoundMark(int32_t value) { g_CountdownSoundMark = value; }
