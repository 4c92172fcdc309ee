/*
 * Advances the overlay records of g_Effects by one step for each UpdateOverlays call. A step
 * function looks at its record's kind bits or at the game mode, turns the effect's progress into
 * levels, and when the change is over settles the kind and opens the script gate, switches the
 * mode or hands off to a loader. Record 10 serves both the chart fades and the custom-menu fade,
 * and record 47 takes part in both staged changes. The fades and staged changes hold the state
 * lock while they write the records.
 */
#include "scene/overlays.h"

#include "archive/image_archive.h"
#include "archive/system_files.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/sound_engine.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/layers.h"
#include "scene/characters.h"
#include "scene/choice_state.h"
#include "scene/effects.h"

#include <algorithm>

uint8_t g_ScreenOverlayOn;

namespace {

// Record 10's kinds in the chart fades: towards the chart, away from it, and back to the game.
constexpr int32_t kChartFadeIn = 0x2;
constexpr int32_t kChartFadeOut = 0x4;
constexpr int32_t kChartFadeBack = 0x20;
constexpr int32_t kCustomMenuCovering = 2;
constexpr int32_t kCustomMenuUncovering = 4;
// Caption record (31) kinds: fades, then the ways its text (record 6) is shown.
constexpr int32_t kCaptionFadeIn = 0x2;
constexpr int32_t kCaptionFadeOut = 0x4;
constexpr int32_t kCaptionTextFadeOut = 0x10;
constexpr int32_t kCaptionCellsRemoved = 0x20;
constexpr int32_t kCaptionTextFades = 0x40;
constexpr int32_t kCaptionCellsHeld = 0x80;
constexpr int32_t kCaptionCellsFadeOut = 0x100;
constexpr int32_t kCaptionCellsFadeIn = 0x200;
// Staged changes: bit 2 runs the change, bit 0x10 of record 47 shows the parts with the new body.
constexpr int32_t kStagedRunning = 0x2;
constexpr int32_t kStagedWithParts = 0x10;
constexpr int32_t kFirstBodyRecord = 40;
constexpr int32_t kFirstPartsRecord = 43;

// Wraps modulo 2^32 instead of overflowing: 2147483647 plus 1 gives -2147483648.
int32_t Add(int32_t value, int64_t amount) { return int32_t(uint32_t(uint64_t(int64_t(value) + amount))); }

void OpenGate() { g_ScriptRunnable = 1; }

// A record named by a value from a script or a save: out of the table a read gives 0 and a write is lost.
EffectRecord& Record(int64_t index) {
    static EffectRecord outside;
    if (index >= 0 && index < kEffectRecordCount) return g_Effects[index];
    outside = EffectRecord{};
    return outside;
}

// The caption's text is over: the caption stays, its text goes.
void EndCaptionText() {
    g_Effects[31].kind = kKindShown;
    g_Effects[6].kind = 0;
    OpenGate();
}

// Cells of the caption's text shown by now, at record 6's time per cell.
int64_t CaptionCellsShown(const EffectRecord& text) {
    // srcX counts tens of milliseconds: 5 is 50 ms a cell, and 0 or less counts as 1, so the
    // division below never has a zero divisor.
    const int64_t cellMs = int64_t(text.srcX > 0 ? text.srcX : 1) * 10;
    return int64_t(platform::TimeGetTime() - uint32_t(text.width)) / cellMs;
}

// The first matching kind bit decides, and the fields change their meaning with it. In the removed
// and held kinds text.width is the start time and text.rate the cells counted so far; in the two
// cell-fade kinds text.width is the current cell's level and text.rate that cell's index.
// text.height is the number of cells in all four.
void StepCaptionText(EffectRecord& caption, EffectRecord& text, int32_t p) {
    const int32_t kind = caption.kind;
    if ((kind & (kCaptionTextFadeOut | kCaptionTextFades)) != 0) {
        if (255 - p >= 0) {
            text.level = 255 - p;
            return;
        }
        text.level = 0;
        EndCaptionText();
    } else if ((kind & kCaptionCellsRemoved) != 0) {
        const int64_t n = CaptionCellsShown(text);
        if (n <= text.height) {
            text.rate = int32_t(n);
            return;
        }
        text.level = 0;
        EndCaptionText();
    } else if ((kind & kCaptionCellsHeld) != 0) {
        const int64_t n = CaptionCellsShown(text);
        // caption.rate adds a hold, in cell times, after the last cell: 20 cells and a rate of 30
        // at 50 ms a cell end when n reaches 51, after 2550 ms.
        if (n <= int64_t(text.height) + caption.rate) {
            text.rate = int32_t(n);
            return;
        }
        text.rate = 0;
        g_ActiveEffect = 0;
        EndCaptionText();
    } else if ((kind & kCaptionCellsFadeOut) != 0) {
        // Each call takes caption.rate off: from 255 at a rate of 51 the width reaches 0 on the
        // fifth call, and the sixth goes below 0 and moves on to the next cell.
        text.width = Add(text.width, -int64_t(caption.rate));
        if (text.width >= 0) return;
        if (text.height <= int64_t(text.rate) + 1) {
            text.rate = 0;
            EndCaptionText();
        } else {
            text.width = 255;
            text.rate = Add(text.rate, 1);
        }
    } else if ((kind & kCaptionCellsFadeIn) != 0) {
        text.width = Add(text.width, caption.rate);
        if (text.width <= 254) return;
        text.rate = Add(text.rate, 1);
        if (text.rate < text.height) {
            text.width = 0;
        } else {
            // Unlike the other kinds, which finish in EndCaptionText, this one leaves the text
            // shown.
            text.kind = kKindShown;
            caption.kind = kKindShown;
            OpenGate();
        }
    }
}

void StepCaption() {
    EffectRecord& caption = g_Effects[31];
    EffectRecord& text = g_Effects[6];
    StateLockGuard hold;
    const int32_t p = ActiveEffectProgress(caption.rate);
    if ((caption.kind & kCaptionFadeIn) != 0) {
        caption.level = p;
        if (p > caption.param) {
            caption.level = caption.param;
            caption.kind = kKindShown;
            g_ActiveEffect = 0;
            OpenGate();
        }
    }
    if ((caption.kind & kCaptionFadeOut) != 0) {
        if (255 - p >= 0) {
            caption.level = 255 - p;
        } else {
            caption.level = 0;
            caption.kind = 0;
            g_ActiveEffect = 0;
            OpenGate();
        }
    }
    StepCaptionText(caption, text, p);
}

bool IsCountdownMode(int32_t mode) { return mode == 9 || mode == 10 || mode == 33 || mode == 34; }

void StepCountdownBeep() {
    PartRecord& gauge = ChoiceGauge();
    if (IsCountdownMode(g_GameMode) && gauge.kind == kGaugeRunning) {
        // The mark keeps the countdown value that last sounded, so a value beeps once however many
        // frames it lasts.
        if (g_CountdownSoundMark != GaugeCountdown()) {
            PlayCountdownSe();
            g_CountdownSoundMark = GaugeCountdown();
        }
    } else if (gauge.kind == kGaugeExpired) {
        OnChoiceTimeout();
        // Leaving kGaugeExpired keeps the timeout from running again next frame. The gauge is
        // fetched anew, so the write goes to whatever record ChoiceGauge() names after the call.
        ChoiceGauge().kind = kGaugeClosing;
    }
}

// The fade into the chart after a load; true when it ended (and the rest of the overlays wait a frame).
bool StepChartFadeAfterLoad() {
    EffectRecord& fade = g_Effects[10];
    if (g_ActiveEffect != kEffectHold || fade.kind != kKindFadeOut) return false;
    StateLockGuard hold;
    fade.level = 255 - ActiveEffectProgress(fade.rate);
    if (fade.level >= 0) return false;
    fade.level = 0;
    fade.kind = 0;
    fade.param = 0;
    g_ActiveEffect = 0;
    g_GameMode = fade.height != 0 ? kModeChartLinked : kModeChart;
    return true;
}

// The scene's pictures as they were before the chart view covered them.
void RereadScenePictures() {
    ReadScreenImage(g_BackgroundLayer, 0, g_Effects[1].param);
    // A preload started by StepSlideshow earlier in this frame would otherwise be copied over
    // g_CharacterImage0 in the next one, replacing the picture read here.
    SettleSlideshowPreload();
    ReadPictureWithAlpha(g_Effects[3].param, g_CharacterImage0, g_CharacterMask0, g_RenderWidth, g_RenderHeight);
    ReadPictureWithAlpha(g_Effects[4].param, g_CharacterImage1, g_CharacterMask1, g_RenderWidth, g_RenderHeight);
}

void StepChartFade() {
    if (g_GameMode != kModeChartFade) return;
    EffectRecord& fade = g_Effects[10];
    StateLockGuard hold;
    const int32_t p = ActiveEffectProgress(fade.rate);
    if (fade.kind == kChartFadeIn) {
        fade.level = p;
        if (p <= 255) return;
        fade.level = 255;
        fade.kind = kChartFadeOut;
        HandOff(g_EffectHandOffs.loadChartScript, g_Effects[18].param);
    } else if (fade.kind == kChartFadeOut) {
        fade.level = 255 - p;
        if (fade.level >= 0) return;
        fade.level = 0;
        fade.kind = 0;
        g_GameMode = kModeChartView;
    } else if (fade.kind == kChartFadeBack) {
        fade.level = p;
        if (p <= 255) return;
        fade.level = 0;
        fade.kind = 0;
        g_GameMode = g_ChartReturnMode;
        RereadScenePictures();
    }
}

// The new body of slot s fades in over the old one, which fades out in the second half.
void StepBodyChange(EffectRecord& body, EffectRecord& parts) {
    const int32_t slot = parts.param;
    EffectRecord& oldBody = Record(int64_t(kFirstBodyRecord) + slot);
    const int32_t p = ActiveEffectProgress(body.rate);
    if (p <= 384) {
        // The two fades overlap: at p = 200 the new body is at 200 and the old one at 183, at p =
        // 300 they are at 255 and 83.
        body.level = std::min(p, 255);
        if (p > 128) oldBody.level = 383 - p;
        return;
    }
    EffectRecord& partsLayer = Record(int64_t(kFirstPartsRecord) + slot);
    CopyChangeSlotToSlot(slot);
    oldBody.kind = kKindShown;
    oldBody.level = 255;
    // Tested before parts.kind is cleared below, or the request to show the parts would be lost.
    if ((parts.kind & kStagedWithParts) != 0) partsLayer.kind = kKindShown;
    body.kind = 0;
    parts.kind = 0;
    TakePlace(oldBody, body);
    TakePlace(partsLayer, parts);
    CopyChangeSlotToSlot(slot);
    OpenGate();
}

// The new parts of a slot fade in; record 47 names the parts record 43 + s.
void StepPartsChange(EffectRecord& parts) {
    const int32_t p = ActiveEffectProgress(parts.rate);
    if (p <= 255) {
        parts.level = p;
        return;
    }
    const int32_t target = parts.param;
    // Only records 43 to 45 are accepted; with another target nothing is taken over, yet the
    // change still ends and the gate opens, so the script is not left waiting.
    if (target >= kFirstPartsRecord && target < kFirstPartsRecord + 3) {
        EffectRecord& partsLayer = g_Effects[target];
        TakePlace(partsLayer, parts);
        if ((parts.kind & kStagedWithParts) != 0) partsLayer.kind = kKindShown;
        ResetSlotAnimation(target - kFirstPartsRecord);
    }
    parts.level = 0;
    parts.kind = 0;
    OpenGate();
}

void StepStagedChange() {
    EffectRecord& body = g_Effects[46];
    EffectRecord& parts = g_Effects[47];
    if ((body.kind & kStagedRunning) == 0 && (parts.kind & kStagedRunning) == 0) return;
    StateLockGuard hold;
    // A running body change comes first and clears record 47 as well when it ends, so
    // StepPartsChange runs only when record 47 is running alone.
    if ((body.kind & kStagedRunning) != 0)
        StepBodyChange(body, parts);
    else
        StepPartsChange(parts);
}

void OpenCustomMenu(bool clearPicture) {
    g_CstMenuMode.fadeState = 0;
    g_GameMode = kModeCustomMenu;
    EffectRecord& fade = g_Effects[10];
    fade.rate = kRateSpeed2;
    fade.level = 0;
    fade.kind = 0;
    if (clearPicture) fade.param = 0;
}

void StepCustomMenuFade() {
    const int32_t state = g_CstMenuMode.fadeState;
    if (state != kCustomMenuCovering && state != kCustomMenuUncovering) return;
    EffectRecord& fade = g_Effects[10];
    StateLockGuard hold;
    const int32_t p = ActiveEffectProgress(fade.rate);
    if (state == kCustomMenuCovering) {
        if (p < 256) {
            fade.level = p;
            return;
        }
        // Set before the hand-off, so that the test after it can tell whether the state was
        // changed meanwhile.
        g_CstMenuMode.fadeState = kCustomMenuUncovering;
        HandOff(g_EffectHandOffs.loadCustomMenuScript, g_CstMenuMode.menu);
        // A menu that could never be left has ended its own opening.
        if (g_CstMenuMode.fadeState != kCustomMenuUncovering) return;
        // Uncovering needs a fresh clock: a progress still at 256 or more would make 255 - p
        // negative and end it on the next step.
        StartEffectClock();
        if (g_EffectsOff != 0 || platform::IsCtrlDown()) OpenCustomMenu(true);
        return;
    }
    fade.level = 255 - p;
    if (fade.level < 0) OpenCustomMenu(false);
}

} // namespace

bool UpdateOverlays() {
    SettleSlideshowPreload();
    if ((g_Effects[30].kind & kSlideshowKinds) != 0) {
        // With a slideshow set and the switch off, this return holds back the caption, the
        // countdown and the fades as well.
        if (g_ScreenOverlayOn == 0) return true;
        StepSlideshow();
    }
    StepCaption();
    StepCountdownBeep();
    if (StepChartFadeAfterLoad()) return true;
    StepChartFade();
    StepStagedChange();
    StepCustomMenuFade();
    return true;
}
