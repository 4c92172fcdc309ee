/*
 * Keeps five sound slots playing: AddAmbientCandidate fills a slot's list of ids, PlayAmbientSlot
 * loads a random one, and ServiceAmbientSlots releases a buffer that has stopped and starts the
 * next pick. A slot owns at most one buffer, and PlayAmbientSlot refuses to start while it is
 * held, so ReleaseAmbientSlot has to come first. Pausing, resuming and restarting work on the held
 * buffers and leave the candidate lists alone.
 */
#include "media/ambient_slots.h"

#include "common/rand15.h"
#include "common/text_copy.h"
#include "media/sound_archive.h"
#include "media/volumes.h"
#include "platform/files.h"

#include <algorithm>
#include <cstring>

AmbientSlot g_AmbientSlots[kAmbientSlotTotal];

namespace {

constexpr int32_t kStep150 = 150;
constexpr int32_t kStep100 = 100;
constexpr size_t kNameField = sizeof g_AmbientSlots[0].archiveName;

AmbientSlot* SlotOf(int32_t slot) { return slot >= 0 && slot < kAmbientSlotTotal ? &g_AmbientSlots[slot] : nullptr; }

// The level and switch an Ogg candidate takes, by slot: 0 and 2 sound effects, 1 BGM, 3 and 4 voices 0 and 1.
int32_t OggVolume(int32_t slot) {
    const SoundSettings& s = g_SoundSettings;
    bool on = s.seOn != 0;
    int32_t level = s.seLevel;
    if (slot == 1) {
        on = s.bgmOn != 0;
        level = s.bgmLevel;
    } else if (slot == 3 || slot == 4) {
        on = s.voiceOn[slot - 3] != 0;
        level = s.voiceLevel[slot - 3];
    }
    return on ? LevelAttenuation(level, kStep100) : platform::kVolumeSilent;
}

// The switch that mutes a slot on resume and restart: slot 0 sound effects, 3 and 4 voices 0 and 1.
bool SlotChannelOn(int32_t slot) {
    if (slot == 3 || slot == 4) return g_SoundSettings.voiceOn[slot - 3] != 0;
    return g_SoundSettings.seOn != 0;
}

int32_t RestartLevel(int32_t slot) {
    if (slot == 3 || slot == 4) return g_SoundSettings.voiceLevel[slot - 3];
    return g_SoundSettings.seLevel;
}

// An Ogg voice plays once: looping one would repeat one line for ever, as the service replaces only a stopped one.
bool Loops(const AmbientSlot& s) { return s.source != 0 && s.playOnce == 0; }

platform::SoundBuffer* LoadRaw(const AmbientSlot& s, int32_t id) {
    SoundFile file(platform::OpenFileRead(s.archiveName));
    if (!file) return nullptr;
    platform::SoundBuffer* buffer = LoadPcmSoundBuffer(id, std::move(file));
    if (buffer == nullptr) return nullptr;
    // A raw sound takes the sound-effect level whatever its slot. Unless playOnce is set it loops,
    // and so holds the slot until something stops or releases it.
    platform::SetSoundBufferVolume(buffer, LevelAttenuation(g_SoundSettings.seLevel, kStep150));
    platform::PlaySoundBuffer(buffer, s.playOnce == 0);
    // With sound effects off the sound still runs, silently, and keeps the slot occupied.
    if (g_SoundSettings.seOn == 0) platform::SetSoundBufferVolume(buffer, platform::kVolumeSilent);
    return buffer;
}

platform::SoundBuffer* LoadOgg(const AmbientSlot& s, int32_t slot, int32_t id) {
    char path[kNameField];
    CopyTextBounded(path, sizeof path, "snd\\");
    // The prefix takes 4 of the 48 bytes, which leaves room for 43 characters of the name and the
    // NUL.
    AppendTextBounded(path, sizeof path, s.archiveName);
    SoundFile file(platform::OpenFileRead(path));
    if (!file) return nullptr;
    platform::SoundBuffer* buffer = PlayAmbientSlotVoice(id, std::move(file), OggVolume(slot), slot);
    if (buffer != nullptr) platform::PlaySoundBuffer(buffer, false);
    return buffer;
}

} // namespace

bool ResetAmbientSlots() {
    for (AmbientSlot& s : g_AmbientSlots) {
        // The buffer and lastPick are kept. With no candidates left, a sound that ends is released
        // and not replaced.
        std::memset(s.candidateIds, 0, sizeof s.candidateIds);
        s.candidateCount = 0;
        s.playOnce = 0;
        s.source = 0;
    }
    return true;
}

bool AddAmbientCandidate(int32_t id, int32_t playOnce, int32_t slot, int32_t position, const char* archiveName,
                         int32_t source) {
    AmbientSlot* s = SlotOf(slot);
    if (s == nullptr || position < 0 || position >= kAmbientCandidates) return true;
    s->candidateIds[position] = id;
    // playOnce, the archive name and the source belong to the slot, not to the candidate, so the
    // latest call decides them for all its ids.
    s->playOnce = playOnce;
    s->busy = 0;
    CopyTextBounded(s->archiveName, sizeof s->archiveName, archiveName);
    s->source = uint8_t(source);
    // The count grows with each accepted call, whatever the position, and picks are drawn from
    // positions 0 to count - 1. Callers therefore have to fill the positions from 0 upwards,
    // without gaps or repeats.
    s->candidateCount = std::min(s->candidateCount + 1, kAmbientCandidates);
    return true;
}

bool PlayAmbientSlot(int32_t slot) {
    AmbientSlot* s = SlotOf(slot);
    if (s == nullptr) return true;
    const int32_t count = std::clamp(s->candidateCount, 0, kAmbientCandidates);
    if (count == 0) return true;
    if (s->buffer != nullptr) return false;
    int32_t pick = (Rand15() / count) % count;
    // Avoids the same pick twice running: with 3 candidates and a Rand15 of 10, 10 / 3 = 3 and 3 %
    // 3 = 0, which becomes 1 if 0 was the last pick. A single candidate comes back to 0.
    if (pick == s->lastPick) pick = (pick + 1) % count;
    s->lastPick = pick;
    const int32_t id = s->candidateIds[pick];
    // A failed load leaves the buffer null. ServiceAmbientSlots passes over empty slots, so the
    // slot stays silent until PlayAmbientSlot is called for it again.
    s->buffer = s->source != 0 ? LoadRaw(*s, id) : LoadOgg(*s, slot, id);
    // A single candidate plays once, then the slot stays silent.
    if (s->candidateCount == 1) s->candidateCount = 0;
    return true;
}

bool ReleaseAmbientSlot(int32_t slot) {
    AmbientSlot* s = SlotOf(slot);
    if (s == nullptr) return true;
    if (s->buffer != nullptr) {
        platform::StopSoundBuffer(s->buffer);
        platform::ReleaseSoundBuffer(s->buffer);
        s->buffer = nullptr;
    }
    s->busy = 0;
    return true;
}

uint32_t GetAmbientSlotPosition(int32_t slot) {
    const AmbientSlot* s = SlotOf(slot);
    return s != nullptr && s->buffer != nullptr ? platform::GetSoundBufferPosition(s->buffer) : 0;
}

bool ClearAmbientSlotBusy(int32_t slot) {
    if (AmbientSlot* s = SlotOf(slot)) s->busy = 0;
    return true;
}

bool ServiceAmbientSlots() {
    for (int32_t slot = 0; slot < kAmbientSlotTotal; ++slot) {
        platform::SoundBuffer* buffer = g_AmbientSlots[slot].buffer;
        // A paused slot still holds its buffer but no longer plays, so running this during a pause
        // would replace the sound instead of keeping it for the resume.
        if (buffer == nullptr || platform::IsSoundBufferPlaying(buffer)) continue;
        ReleaseAmbientSlot(slot);
        PlayAmbientSlot(slot);
    }
    return true;
}

bool StopAllAmbientSlots() {
    for (AmbientSlot& s : g_AmbientSlots)
        if (s.buffer != nullptr) platform::StopSoundBuffer(s.buffer);
    return true;
}

bool PauseResumeAmbientSlots(int32_t resume) {
    if (resume == 0) return StopAllAmbientSlots();
    for (int32_t slot = 0; slot < kAmbientSlotTotal; ++slot) {
        platform::SoundBuffer* buffer = g_AmbientSlots[slot].buffer;
        if (buffer == nullptr) continue;
        const uint32_t position = platform::GetSoundBufferPosition(buffer);
        // This only mutes. A channel that is switched on keeps the volume its buffer already had.
        if ((slot == 0 || slot == 3 || slot == 4) && !SlotChannelOn(slot))
            platform::SetSoundBufferVolume(buffer, platform::kVolumeSilent);
        // A sound that had ended stays ended; one cut short plays its rest, once.
        if (position != 0) platform::PlaySoundBuffer(buffer, false);
    }
    return true;
}

bool RestartAmbientSlots() {
    for (int32_t slot : {0, 3, 4}) {
        // Volumes are set before the loop below starts the buffers, so nothing is heard at an old
        // level. Slots 1 and 2 keep theirs.
        const int32_t volume =
            SlotChannelOn(slot) ? LevelAttenuation(RestartLevel(slot), kStep150) : platform::kVolumeSilent;
        SetAmbientSlotVolume(slot, volume);
    }
    // Unlike a resume, this starts each held buffer whatever its position, and raw sounds without
    // playOnce loop again.
    for (const AmbientSlot& s : g_AmbientSlots)
        if (s.buffer != nullptr) platform::PlaySoundBuffer(s.buffer, Loops(s));
    return true;
}

bool SetAmbientSlotVolume(int32_t slot, int32_t volume) {
    const AmbientSlot* s = SlotOf(slot);
    if (s != nullptr && s->buffer != nullptr) platform::SetSoundBufferVolume(s->buffer, volume);
    return true;
}
