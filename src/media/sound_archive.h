// The sound archives (Ogg Vorbis and raw PCM) and the loaders that turn an entry into a filled, playing buffer.
#pragma once
#include "platform/files.h"
#include "platform/sound_device.h"

#include <cstdint>
#include <memory>

using SoundFile = std::unique_ptr<platform::File, platform::FileCloser>;

// The archives PlaySound opens, and the error-code text of each when it is missing.
enum class SoundArchive : uint8_t { Bgm, Se, Voice0, Voice1, Voice2, CharacterVoice, RepeatedSe };
const char* SoundArchiveName(SoundArchive archive);
const char* SoundArchiveErrorCode(SoundArchive archive);
// "snd\data%.2d.odn" of a character number.
void CharacterVoiceArchiveName(int32_t character, char* name, size_t size);

// No entry or buffer is larger than this: six minutes of stereo BGM fit.
constexpr uint32_t kMaxSoundBytes = 64u * 1024u * 1024u;
constexpr uint32_t kOggRecordBytes = 24;
constexpr uint32_t kRawRecordBytes = 16;
constexpr uint32_t kSoundIndexStart = 8;

// Entry `id` of an Ogg archive (`SoundArchiveEntry` records), checked against the file.
struct SoundArchiveEntry {
    uint32_t start;
    uint32_t length;
    uint32_t pcmBytes;
};
bool ReadSoundArchiveEntry(platform::File* file, int32_t id, SoundArchiveEntry* entry);
// Entry `id` of a raw-PCM archive (`RawSoundArchiveEntry` records).
struct RawSoundArchiveEntry {
    uint32_t start;
    uint32_t length;
};
bool ReadRawSoundArchiveEntry(platform::File* file, int32_t id, RawSoundArchiveEntry* entry);

// The pan every mono buffer made from an Ogg archive takes: from the voice argument of the current message.
int32_t MessageVoicePan();

// Loaders (main thread). Each takes the open archive and closes it.
bool PlayBgmFromArchive(int32_t id, int32_t volume);
bool PlayVoiceFromArchive(int32_t id, SoundFile file, int32_t volume);
// The old buffer is stopped and released (its decode ended first) whatever happens; the new one is not played.
platform::SoundBuffer* LoadSeBufferFromArchive(int32_t id, SoundFile file, int32_t volume,
                                               platform::SoundBuffer* oldBuffer, int32_t slot);
// Decoded completely before it returns, not played; the caller owns the buffer.
platform::SoundBuffer* PlayAmbientSlotVoice(int32_t id, SoundFile file, int32_t volume, int32_t slot);
platform::SoundBuffer* LoadPcmSoundBuffer(int32_t id, SoundFile file);
// The samples n times in a row (n of 1 or less: once).
platform::SoundBuffer* LoadRepeatedPcmSoundBuffer(int32_t id, SoundFile file, int32_t n);
