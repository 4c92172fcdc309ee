/*
 * Counts down the time limit of the button choices and prepares an unanswered choice for closing.
 * The per-frame update works on the gauge record, whose spare words hold the frame counter and the
 * countdown, and the kind bits decide whether it counts down or waits to close. When that wait is
 * over it hands record 22 to the closing slide. The timeout call resets the frame counter and
 * stores the answer count in record 22 for that slide.
 */
#include "scene/choice_state.h"

#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "media/sound_engine.h"
#include "script/flags.h"
#include "script/script_text.h"

ChoiceTimer g_ChoiceTimer;
int32_t g_CountdownSoundMark = 30;
int32_t g_KeyboardChoice = -1;
// As the window's creation leaves it.
uint8_t g_KeyReleased = 1;

namespace {

bool CountdownMode(int32_t mode) { return mode == 9 || mode == 10 || mode == 33 || mode == 34; }

} // namespace

int32_t ChoiceAnswerCount(int32_t mode) {
    if (mode >= 9 && mode <= 11) return mode - 7;
    if (mode >= 33 && mode <= 35) return mode - 31;
    return 0;
}

bool UpdateChoiceCountdown() {
    PartRecord& gauge = ChoiceGauge();
    const int32_t mode = g_GameMode;
    if (CountdownMode(mode) && (gauge.kind & kGaugeRunning) != 0) {
        GaugeFrameCounter() += 1;
        // Only equality ends a step, so the counter must start below the step length. From a
        // countdown of 30 it takes 31 steps to reach -1: at 10 frames a step, 310 frames.
        if (GaugeFrameCounter() == GaugeFramesPerStep()) {
            GaugeCountdown() -= 1;
            GaugeFrameCounter() = 0;
            if (GaugeCountdown() == -1) gauge.kind = kGaugeExpired;
        }
    } else if (mode == kModeCaptionOrEntrance && (gauge.kind & kGaugeClosing) != 0) {
        GaugeFrameCounter() += 1;
        // Starting from a counter of 0, this holds on the 30th frame.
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
    // Only the name window moves to record 1. Zeroing the voice number keeps a second call from
    // moving it again.
    if (parked.voiceNumber != 0) {
        parked.voiceNumber = 0;
        g_Backlog[1].nameWindow = parked.nameWindow;
        parked.nameWindow = 0;
    }
    g_MenuObjects[kGaugeFillObject].kind = 1;
    const int32_t answers = ChoiceAnswerCount(mode);
    // The slide-out closing of entrance style 2; outside a choice mode there are no answers to pass.
    if (g_Effects[22].level == 2 && answers != 0) {
        // StepButtons adds the 2 back: three answers are stored as 1.
        g_Effects[22].param = answers - 2;
        GaugeFrameCounter() = 0;
        g_PrevGameMode = mode;
        g_GameMode = kModeCaptionOrEntrance;
        SkipToNthChar('#', answers + 1);
        ChoiceGauge().kind = kGaugeRunning;
    }
    return true;
}

bool ChoiceFlagSet(int32_t bank, int32_t index) {
    if (bank == 0) return GetFlag(index) != 0;
    // Banks count from 1 and rows from 0, so bank 1 reads row 0.
    if (bank >= 1 && bank <= kUnlockRows) return GetUnlockFlag(bank - 1, index) != 0;
    return false;
}

void SetCountdownSoundMark(int32_t value) { g_CountdownSoundMark = value; }
