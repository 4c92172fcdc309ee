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
// The start of the running BGM fade.
extern uint32_t g_BgmFadeStart;

// Flags of g_BgmFadeState.
constexpr int32_t kBgmFading = 1;
constexpr int32_t kBgmStopNextFrame = 2;
constexpr int32_t kBgmFadeEndVolume = -8000;

// A level (0-20, clamped there) as an attenuation in hundredths of a decibel: (level - 20) x step.
int32_t LevelAttenuation(int32_t level, int32_t step);
int32_t BgmVolume();                  // x 150
int32_t SeVolume();                   // x 150
int32_t VoiceVolume(int32_t channel); // x 100, channel 0-29
// Movie sound follows the BGM level, and sits at level -1 (quieter, not silent) while BGM is off.
int32_t MovieVolume();

// The option screen's live preview: 0 BGM, 1 rotating SE slot 0, 2 the voice, 3 the voice while channel 1 plays.
bool SetChannelVolume(int32_t channel, int32_t level);
bool SetBgmBufferVolume(int32_t volume);
// The window's activation: off mutes the BGM, on gives it its level back (while BGM is on).
void SetBgmMuted(bool on);
void MarkBgmFadeStart();
// The BGM fade's step, once per logic frame.
bool UpdateBgmFade();
