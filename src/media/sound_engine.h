// The sound device, its channels and the one request entry PlaySound.
#pragma once
#include "archive/save_records.h"
#include "platform/sound_device.h"
#include "platform/window.h"

#include <cstdint>

extern platform::SoundDevice* g_SoundDevice;
extern platform::SoundBuffer* g_BgmBuffer;
extern platform::SoundBuffer* g_VoiceBuffer;
constexpr int32_t kSeSlotCount = 4;
extern platform::SoundBuffer* g_SeSlots[kSeSlotCount];
extern int32_t g_SeRotation;
extern platform::SoundBuffer* g_CachedSeBuffer;
extern int32_t g_CachedSeId;
constexpr int32_t kSystemSoundCount = 5;
extern platform::SoundBuffer* g_SystemSounds[kSystemSoundCount];
extern platform::SoundBuffer* g_CountdownSeBuffer;

struct LastVoice {
    int32_t id;
    int32_t character;
};
// The last voice asked for by kind 7 + c; a repeat of it is a replay.
extern LastVoice g_LastVoice;
// The last voice id asked for by kSoundCharVoice + c.
extern int32_t g_LastCharVoiceId;
// The voice channel of the last voice request.
extern int32_t g_PlayingVoiceChannel;

// The list of SetRandSE (kept in the save files).
extern RandomSeList g_RandomSe;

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

// False only when the archive the kind needs is missing (after its box and the exit request).
bool PlaySound(int32_t kind, int32_t id);
// The timed choice's countdown beep, from the start.
bool PlayCountdownSe();
bool StopBgm();
// Bits: 1 voice, 2/4/8/0x20 rotating SE slots 0 to 3, 0x40 cached SE, 0x10 slot 0 muted and stopped.
bool StopSoundChannels(uint32_t mask);
int32_t GetSeRotation();
// Rotating slot 0 once from where it stands (the option screen's volume test).
bool PlaySeSlot0();
// The countdown beep (entry 13), loaded once.
bool LoadExtraSystemSe();
// System sounds 1, 2, 3 from three entries; 4 and 5 emptied.
bool LoadSystemSeSet(int32_t first, int32_t second, int32_t third);
// System sounds 4 and 5 (the custom menu's hover and click).
bool LoadSystemSePair(int32_t hover, int32_t click);
void ResetLastVoice();
void ResetLastCharVoice();

// Which voice channel of the sound settings a character's voice uses: c itself for 0 to 29, c - 255 for the option
// screen's second voice set (255 to 283); -1 for any other character, which has no voice.
int32_t VoiceChannelOfCharacter(int32_t character);

// Ends the decode filling the buffer, stops and releases it, and clears the pointer.
void ReleaseChannelBuffer(platform::SoundBuffer*& buffer);
