// The timed-effect engine over the effect records: its clock, its step and its finishes.
#pragma once
#include "common/effect_records.h"
#include "common/types.h"

#include <cstdint>
#include <type_traits>

// Direction of the background change's stripe wipe: 1 vertical stripes, 2 horizontal bands, 3 neither.

extern int32_t g_WipeKind;

// What an effect's end starts above the scene: the full reset, a restored game, a screen's script. Filled at
// start-up by the shell, before the first frame; an empty entry does nothing.
struct EffectHandOffs {
    bool (*resetGameState)();
    bool (*restoreGameFromSlot)(int32_t slot);
    bool (*restoreGameFromFile)(const char* path);
    bool (*loadCustomMenuScript)(int32_t entry);
    bool (*loadChartScript)(int32_t entry);
};
extern EffectHandOffs g_EffectHandOffs;
// Calls a hand-off; false when it is empty.
template <typename... Args> bool HandOff(bool (*action)(Args...), std::type_identity_t<Args>... args) {
    return action != nullptr && action(args...);
}

// Level units per 10,000 ms: the command speeds 1 to 4 and the engine's own fades.
constexpr int32_t kRateSpeed1 = 1593;
constexpr int32_t kRateSpeed2 = 2800;
constexpr int32_t kRateSpeed3 = 4500;
constexpr int32_t kRateSpeed4 = 6200;
constexpr int32_t kRateAfterLoad = 3000;
// Speed 1, 2, 3, anything else: the rate of a timed command.
int32_t RateForSpeed(int32_t speed);

// Level units after elapsedMs at rate, in single precision and truncated toward zero, as the games were timed
// by (far past 255 the value is held at +-2^30, so 255 - p never overflows).
int32_t EffectProgress(uint32_t elapsedMs, int32_t rate);
// The progress of the running effect at this moment.
int32_t ActiveEffectProgress(int32_t rate);
// The running effect's clock starts now.
void StartEffectClock();
// Record 10 covers the screen with `kind` at `rate` from now as the running effect; the page wait ends and the
// script gate closes.
void StartCoverEffect(int32_t kind, int32_t rate);
// The next step sees the effect as long over: a start time of 0, long ago on our clock.
void EndEffectAtNextStep();

// 0 no effect; 1 the effect runs (or ended in a way that lets the frame go on); 2 it ended this frame, or runs
// in a way that stops the rest of the frame.
int32_t StepActiveEffect();
// A click completes the running effect at once; false when nothing ran.
bool FinishActiveEffect();
// Skipping, or effects switched off: completes the running effect at once; false when nothing ran.
bool FinishActiveEffectForSkip();
// A left click in the text modes: the message or caption shown whole.
bool FinishMessageReveal();
