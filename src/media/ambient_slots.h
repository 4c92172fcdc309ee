// The random ambient sound slots of the temporary-movie scenes: candidate lists, picks and their buffers.
#pragma once
#include "platform/sound_device.h"

#include <cstdint>

constexpr int32_t kAmbientSlotTotal = 5;
constexpr int32_t kAmbientCandidates = 32;

struct AmbientSlot {
    int32_t candidateIds[kAmbientCandidates];
    char archiveName[48];
    int32_t playOnce;
    platform::SoundBuffer* buffer;
    int32_t busy;
    int32_t candidateCount;
    uint8_t source; // 0: Ogg voices under "snd\"; other: a raw-PCM archive
    int32_t lastPick;
};
extern AmbientSlot g_AmbientSlots[kAmbientSlotTotal];

// Clears every slot's candidates (the buffers play on).
bool ResetAmbientSlots();
// Slots outside 0..4 and positions outside 0..31 are ignored; a slot counts at most 32 candidates.
bool AddAmbientCandidate(int32_t id, int32_t playOnce, int32_t slot, int32_t position, const char* archiveName,
                         int32_t source);
// Starts a random candidate: true when one started or there is none, false while the slot still holds a buffer.
bool PlayAmbientSlot(int32_t slot);
bool ReleaseAmbientSlot(int32_t slot);
// The slot's play position; 0 when it holds no buffer.
uint32_t GetAmbientSlotPosition(int32_t slot);
bool ClearAmbientSlotBusy(int32_t slot);
// Replaces every sound that has stopped playing, once per logic frame of a temporary-movie scene.
bool ServiceAmbientSlots();
// Pauses (0) or resumes (1) the slots while a screen covers the movie scene.
bool PauseResumeAmbientSlots(int32_t resume);
// Plays again, at the option levels, every slot a screen over the movie scene stopped.
bool RestartAmbientSlots();
// Stops every slot's sound where it stands.
bool StopAllAmbientSlots();
// Hundredths of a decibel, on the slot's buffer if it has one.
bool SetAmbientSlotVolume(int32_t slot, int32_t volume);
