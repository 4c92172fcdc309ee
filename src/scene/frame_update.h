// The per-frame update: BGM fade, input polling, the active effect, overlays, animations, auto advance.
#pragma once
#include <cstdint>

// The time limit of SetSelect++; state bit 0 running, bit 1 expired, 0 off.
struct ChoiceTimer {
    uint32_t startTime;
    int32_t limit;
    int32_t gaugeStep;
    int32_t state;
};
extern ChoiceTimer g_ChoiceTimer;

bool UpdateFrame();
