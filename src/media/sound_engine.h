// The sound device, its channels and the one request entry PlaySound.
#pragma once
#include "platform/window.h"

#include <cstdint>

// The voice channel of the last voice request.
extern int32_t g_PlayingVoiceChannel;

// False, silently, when no sound device can be set up.
bool InitSoundEngine(platform::WindowHandle window);
bool ReleaseSoundEngine();

// PlaySound kinds, in the order PlaySound tests them.
constexpr int32_t kSoundBgm = 0;
constexpr int32_t kSoundSe = 1;
constexpr int32_t kSoundVoice0 = 2;
constexpr int32_t kSoundVoice1 = 3;
constexpr int32_t kSoundVoice2 = 4;
constexpr int32_t kSoundSeCached = 5;
constexpr int32_t kSoundSeSlot0 = 6;
constexpr int32_t kSoundSeRepeat = 0x1000000;   // + the repeat count
constexpr int32_t kSoundCharVoice = 0x10000000; // + the voice character
constexpr int32_t kSystemSoundCursor = 0x10000;
constexpr int32_t kSystemSoundDecide = 0x20000;
constexpr int32_t kSystemSoundOpen = 0x40000;
constexpr int32_t kSystemSoundMenuHover = 0x80000;
constexpr int32_t kSystemSoundMenuDecide = 0x100000;
constexpr int32_t kSoundSeCachedReuse = 0x1000;
constexpr int32_t kSoundCharVoiceBase = 7; // + the voice character

bool PlaySound(int32_t kind, int32_t id);
// The timed choice's countdown beep, from the start.
bool PlayCountdownSe();
bool StopBgm();
// Bits: 1 voice, 2/4/8/0x20 rotating SE slots 0 to 3, 0x40 cached SE, 0x10 slot 0 muted and stopped.
bool StopSoundChannels(uint32_t mask);
