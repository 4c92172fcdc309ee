/*
 * Turns the option levels into attenuations, applies them to the playing buffers and runs the BGM
 * fade. The BGM, effect and voice volumes are computed from g_SoundSettings on each call through
 * LevelAttenuation. The setters change only a buffer, never the stored level. MarkBgmFadeStart
 * stamps the clock, and UpdateBgmFade measures from that stamp until it stops the BGM and clears
 * the flag.
 */
#include "media/volumes.h"

#include "media/sound_engine.h"
#include "platform/clock.h"
#include "platform/sound_device.h"

#include <algorithm>

SoundSettings g_SoundSettings;
uint32_t g_BgmFadeStart;

namespace {
constexpr int32_t kStep150 = 150;
constexpr int32_t kStep100 = 100;
constexpr int32_t kFadeSpan = 10000;
constexpr int32_t kVoiceChannels = int32_t(sizeof g_SoundSettings.voiceLevel / sizeof g_SoundSettings.voiceLevel[0]);
} // namespace

int32_t LevelAttenuation(int32_t level, int32_t step) { return (std::clamp(level, 0, 20) - 20) * step; }

// Level 20 gives 0, level 10 gives -1500 and level 0 gives -3000.
int32_t BgmVolume() { return LevelAttenuation(g_SoundSettings.bgmLevel, kStep150); }
int32_t SeVolume() { return LevelAttenuation(g_SoundSettings.seLevel, kStep150); }
int32_t VoiceVolume(int32_t channel) {
    if (channel < 0 || channel >= kVoiceChannels) return platform::kVolumeSilent;
    return LevelAttenuation(g_SoundSettings.voiceLevel[channel], kStep100);
}

int32_t MovieVolume() {
    // Written out because LevelAttenuation would clamp -1 to 0: this gives -3150 instead of -3000.
    if (g_SoundSettings.bgmOn == 0) return (-1 - 20) * kStep150;
    return BgmVolume();
}

// Each case uses the same step as the matching volume function, so the preview sounds as the
// stored level will.
bool SetChannelVolume(int32_t channel, int32_t level) {
    switch (channel) {
    case 0: platform::SetSoundBufferVolume(g_BgmBuffer, LevelAttenuation(level, kStep150)); break;
    case 1: platform::SetSoundBufferVolume(g_SeSlots[0], LevelAttenuation(level, kStep150)); break;
    case 2: platform::SetSoundBufferVolume(g_VoiceBuffer, LevelAttenuation(level, kStep100)); break;
    case 3:
        if (g_PlayingVoiceChannel == 1)
            platform::SetSoundBufferVolume(g_VoiceBuffer, LevelAttenuation(level, kStep100));
        break;
    default: break;
    }
    return true;
}

bool SetBgmBufferVolume(int32_t volume) {
    platform::SetSoundBufferVolume(g_BgmBuffer, volume);
    return true;
}

void SetBgmMuted(bool on) {
    if (g_BgmBuffer == nullptr) return;
    // False is the muting case; true restores the level, unless BGM is switched off.
    if (!on)
        platform::SetSoundBufferVolume(g_BgmBuffer, platform::kVolumeSilent);
    else if (g_SoundSettings.bgmOn != 0)
        platform::SetSoundBufferVolume(g_BgmBuffer, BgmVolume());
}

void MarkBgmFadeStart() { g_BgmFadeStart = platform::TimeGetTime(); }

bool UpdateBgmFade() {
    SoundSettings& s = g_SoundSettings;
    if (s.bgmFadeState == kBgmFading) {
        const int32_t v = std::clamp(s.bgmLevel, 0, 20);
        // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32.
        const int64_t t = int64_t(uint32_t(platform::TimeGetTime() - g_BgmFadeStart));
        // A fade with no length (an odd StopBGM before any fade time was set) ends at once.
        const int64_t volume =
            s.bgmFadeTime > 0 ? int64_t((v - 20) * kStep150) - t * int64_t((kFadeSpan - kStep150 * v) / s.bgmFadeTime)
                              : int64_t(kBgmFadeEndVolume);
        // Reached by time alone, so the fade also ends when BGM is off or has no buffer.
        if (volume <= kBgmFadeEndVolume) {
            StopBgm();
            s.bgmFadeState &= ~kBgmFading;
            g_BgmFadeStart = 0;
        } else if (s.bgmOn != 0 && g_BgmBuffer != nullptr) {
            platform::SetSoundBufferVolume(g_BgmBuffer, int32_t(volume));
        }
    } else if (s.bgmFadeState == kBgmStopNextFrame) {
        StopBgm();
        s.bgmFadeState &= ~kBgmStopNextFrame;
    }
    return true;
}
