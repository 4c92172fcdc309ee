// The timed choices' state and countdown: the time limit, the gauge, the beep mark and the keyboard's choice.
#pragma once
#include "scene/menu_state.h"

#include <cstdint>

// The time limit of SetSelect++; state bit 0 running, bit 1 expired, 0 off.

struct ChoiceTimer {
    uint32_t startTime;
    int32_t limit;
    int32_t gaugeStep;
    int32_t state;
};
extern ChoiceTimer g_ChoiceTimer;

// The countdown value of SetSelectTM's gauge for which the last beep sounded.
extern int32_t g_CountdownSoundMark;

// The countdown gauge of SetSelectTM: menu objects 4 (the bar) and 5 (the fill). The kind word is the state and
// the value the alpha; the bar keeps its frame counter, countdown value and frames per step in its spare words.
constexpr int kGaugeBarObject = 4;
constexpr int kGaugeFillObject = 5;
constexpr int32_t kGaugeRunning = 0x1;
constexpr int32_t kGaugeClosing = 0x2;
constexpr int32_t kGaugeClosed = 0x4;
constexpr int32_t kGaugeExpired = 0x10;
inline PartRecord& ChoiceGauge() { return g_MenuObjects[kGaugeBarObject]; }
inline int32_t& GaugeFrameCounter() { return ChoiceGauge().spare0; }
inline int32_t& GaugeCountdown() { return ChoiceGauge().spare1; }
inline int32_t& GaugeFramesPerStep() { return ChoiceGauge().spare2; }

// The choice the cursor keys last moved to (0-based); -1 for none yet.
extern int32_t g_KeyboardChoice;
// 1 once a key has been released since Enter last clicked outside the message modes: a choice put up while Enter
// is held waits for its release.
extern uint8_t g_KeyReleased;

// The flag a choice reads for an answer: bank 0 the script flags, 1 to 3 the unlock rows; any other bank and an
// index outside its array count as not set.
bool ChoiceFlagSet(int32_t bank, int32_t index);

// The timed choice's countdown, once per composed frame (render thread, under the lock).
bool UpdateChoiceCountdown();
// The gauge of a timed button choice ran out.
bool OnChoiceTimeout();
void SetCountdownSoundMark(int32_t value);
// The number of answers of a choice mode (9 to 11, 33 to 35); 0 in any other mode.
int32_t ChoiceAnswerCount(int32_t mode);
