// The sound options (switches and 0-20 levels), attenuations and the BGM fade.
#pragma once
#include <cstdint>

struct SoundSettings {
    uint8_t bgmOn;
    uint8_t seOn;
    uint8_t voiceOn[30];
    int32_t bgmLevel;
    int32_t seLevel;
    int32_t voiceLevel[30];
    int32_t bgmFadeTime;
    int32_t currentBgm;
    int32_t bgmFadeState;
    uint32_t autoTimerStart;
    int32_t autoDelay;
};

extern SoundSettings g_SoundSettings;

// The BGM fade's step, once per logic frame.
bool UpdateBgmFade();
