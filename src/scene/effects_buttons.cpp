// The entrance and closing animations of the button choices (record 22 and menu objects 0 to 3).
#include "common/state.h"
#include "common/state_lock.h"
#include "media/sound_engine.h"
#include "scene/choice_state.h"
#include "scene/effects_internal.h"

#include <algorithm>

namespace effects {

namespace {

constexpr int32_t kButtonCount = 4;
constexpr int32_t kKeep = -1;
// The closing slide's sound and the start of the next button fall on this column.
constexpr int32_t kClosingCue = 316;

// The countdown gauge of a timed choice (menu object 4): its state is the kind word, its alpha the value; the
// frame counter and the countdown value take the first two spare words.
PartRecord& Gauge() { return g_MenuObjects[4]; }
int32_t& GaugeFrameCounter() { return Gauge().spare0; }
int32_t& GaugeCountdown() { return Gauge().spare1; }

void Add(int32_t& value, int64_t amount) { value = Wrap(int64_t(value) + amount); }

bool FromMessageModes(int32_t mode) { return mode == 0 || mode == 9 || mode == 10 || mode == 11; }

void EndEntrance(EffectRecord& choices, int32_t n, int32_t style) {
    choices.kind = kKindShown;
    g_GameMode = Wrap(int64_t(FromMessageModes(g_PrevGameMode) ? 7 : 31) + n);
    if (Gauge().kind != 0) {
        Gauge().value = 255;
        GaugeFrameCounter() = 0;
        GaugeCountdown() = 30;
    }
    EndActive();
    if (style == 1 || style == 3 || style == 4) g_PrevGameMode = 0;
    // The gate stays closed: the answer opens it.
}

void EndClosing(EffectRecord& choices, int32_t style) {
    if (style == 5) {
        const int32_t before = g_PrevGameMode;
        if (before >= 9 && before <= 11) g_GameMode = 0;
        if (before >= 33 && before <= 35) g_GameMode = 1;
    }
    Done();
    g_ChoiceTimer.state &= ~0xFF;
    choices.kind = 0;
    EffectRecord& ornament = g_Effects[16];
    if (ornament.kind != 0) ornament.srcX = ornament.param == 1 || g_Effects[25].kind != 0 ? 28 : 0;
    if (Gauge().kind != 0) Gauge() = PartRecord{};
}

// Style 1: the buttons spread from the middle row to their own.
bool StepSpread(EffectRecord& choices, int32_t n) {
    struct Spread {
        int32_t delta[kButtonCount];
        int32_t final[kButtonCount];
    };
    static constexpr Spread kSpread[3] = {
        {{-12, 12, 0, 0}, {206, 284, kKeep, kKeep}},
        {{-19, 0, 19, 0}, {168, kKeep, 324, kKeep}},
        {{-24, -12, 12, 24}, {128, 206, 284, 362}},
    };
    if (n < 2 || n > 4) return false;
    const Spread& spread = kSpread[n - 2];
    if (choices.y <= 3) {
        for (int32_t k = 0; k < kButtonCount; ++k) Add(g_MenuObjects[k].y, spread.delta[k]);
        Add(choices.y, 1);
        return false;
    }
    for (int32_t k = 0; k < kButtonCount; ++k)
        if (spread.final[k] != kKeep) g_MenuObjects[k].y = spread.final[k];
    return true;
}

// Style 2: the buttons slide in from the left one after the other (the later ones start with negative widths).
bool StepSlideIn(EffectRecord& choices, int32_t n) {
    choices.rate = 0;
    const int32_t count = std::clamp(n, 0, kButtonCount);
    for (int32_t k = 0; k < count; ++k) {
        PartRecord& button = g_MenuObjects[k];
        if (button.width <= 544) {
            button.width += 96;
        } else if (button.x < 76) {
            button.width = 664;
            button.x += 40;
        } else {
            button.x = 76;
            choices.rate += 1;
        }
        if (button.width >= 0 && button.kind == 0) {
            button.kind = 1;
            PlaySound(kSystemSoundOpen, 4);
        }
    }
    return choices.rate == n;
}

// Style 3: the buttons drop from the top.
bool StepDrop(EffectRecord& choices, int32_t n) {
    struct Drop {
        int32_t steps;
        int32_t below[kButtonCount];
        int32_t final[kButtonCount];
    };
    static constexpr Drop kDrop[3] = {
        {5, {166, 284, 0, 0}, {206, 284, 0, 0}},
        {7, {128, 206, 284, 0}, {168, 246, 324, 0}},
        {8, {88, 166, 244, 322}, {128, 206, 284, 362}},
    };
    if (n < 2 || n > 4) return false;
    const Drop& drop = kDrop[n - 2];
    if (choices.y <= drop.steps) {
        for (int32_t k = 0; k < n; ++k) {
            PartRecord& button = g_MenuObjects[k];
            if (button.y < drop.below[k])
                button.y += 40;
            else
                button.y = drop.final[k];
        }
        Add(choices.y, 1);
        return false;
    }
    choices.rate = n;
    for (int32_t k = 0; k < n; ++k) g_MenuObjects[k].y = drop.final[k];
    return true;
}

// Style 4: buttons 1 and 3 grow in from the left edge, 2 and 4 come in from the right, overlapping in time.
bool StepAlternate(EffectRecord& choices, int32_t n) {
    if (n < 2 || n > 4) return false;
    auto stepLeft = [](PartRecord& button) {
        if (button.width != 640) {
            Add(button.width, 80);
            Add(button.srcX, -80);
        } else if (button.x < 80) {
            button.x += 80;
        }
    };
    auto stepRight = [](PartRecord& button) {
        if (button.x > 80) {
            button.x -= 80;
            Add(button.width, 80);
        }
    };
    PartRecord* buttons = g_MenuObjects;
    stepLeft(buttons[0]);
    if (buttons[0].width >= (n == 4 ? 320 : 160)) stepRight(buttons[1]);
    if (n >= 3 && buttons[1].x < (n == 3 ? 641 : 321)) stepLeft(buttons[2]);
    if (n == 4 && buttons[2].width >= 320) stepRight(buttons[3]);
    const bool arrived = n == 2   ? buttons[1].x == 80
                         : n == 3 ? buttons[2].width == 640 && buttons[2].x == 80
                                  : buttons[3].x == 80;
    if (!arrived) return false;
    for (int32_t k = 0; k < n; ++k) buttons[k].width = 656;
    choices.rate = n;
    return true;
}

// One frame of a button sliding out to the right; true on the frame it reaches the cue column.
bool SlideOut(PartRecord& button) {
    const int32_t before = button.x;
    button.x += 80;
    if (int64_t(button.x) + button.width > 800) button.width = Wrap(796 - int64_t(button.x));
    // Buttons that came in at x 80 step past the cue rather than onto it.
    return before < kClosingCue && button.x >= kClosingCue;
}

// Style 5: the buttons slide out to the right, each starting the next as it passes the cue.
bool StepCloseSlide(int32_t n) {
    const int32_t count = std::clamp(n, 0, kButtonCount);
    bool ended = false;
    for (int32_t k = 0; k < count; ++k) {
        PartRecord& button = g_MenuObjects[k];
        if ((button.kind & 4) == 0 || button.x >= 800) continue;
        if (SlideOut(button)) {
            PlaySound(kSoundSe, 5);
            // After the fourth button this is the gauge's record; the closing clears it.
            g_MenuObjects[k + 1].kind = 4;
        }
        if (button.x >= 800) {
            button.kind = 0;
            if (k == n - 1) ended = true;
        }
    }
    return ended;
}

void StepSingleIn(EffectRecord& choices) {
    choices.rate = 0;
    PartRecord& button = g_MenuObjects[0];
    if (button.width == 0) PlaySound(kSystemSoundOpen, 4);
    if (button.width < 545) {
        button.width += 96;
    } else if (button.x < 76) {
        button.width = 664;
        button.x += 40;
    } else {
        button.x = 76;
        choices.rate = 1;
        choices.kind = kKindShown;
        EndActive();
        g_GameMode = FromMessageModes(g_PrevGameMode) || g_PrevGameMode == 28 ? 28 : 29;
    }
}

void StepSingleOut(EffectRecord& choices) {
    PartRecord& button = g_MenuObjects[0];
    if ((button.kind & 4) == 0 || button.x >= 800) return;
    if (SlideOut(button)) PlaySound(kSoundSe, 5);
    if (button.x < 800) return;
    button.kind = 0;
    if (g_GameMode == 28)
        g_GameMode = 0;
    else if (g_GameMode == 29)
        g_GameMode = 1;
    EndClosing(choices, 33);
}

void RaiseGaugeAlpha() {
    PartRecord& gauge = Gauge();
    if (gauge.kind == 0) return;
    if (gauge.value < 230)
        gauge.value += 25;
    else
        gauge.value = 255;
}

} // namespace

int32_t StepButtons(EffectRecord& choices) {
    StateLockGuard hold;
    const int32_t style = choices.level;
    const int32_t n = Wrap(int64_t(choices.param) + 2);
    switch (style) {
    case 1:
        if (StepSpread(choices, n)) EndEntrance(choices, n, style);
        break;
    case 2:
        if (StepSlideIn(choices, n)) EndEntrance(choices, n, style);
        break;
    case 3:
        if (StepDrop(choices, n)) EndEntrance(choices, n, style);
        break;
    case 4:
        if (StepAlternate(choices, n)) EndEntrance(choices, n, style);
        break;
    case 5:
        if (StepCloseSlide(n)) EndClosing(choices, style);
        break;
    case 32: StepSingleIn(choices); return 1;
    case 33: StepSingleOut(choices); return 1;
    default: return 1;
    }
    RaiseGaugeAlpha();
    return 1;
}

} // namespace effects
