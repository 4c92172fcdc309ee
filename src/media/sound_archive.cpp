/*
 * Loads numbered sounds from the archive files into sound buffers. The Ogg loaders read an index
 * record, then the stream, open the channel's decoder and run one step at once; BGM, voice and
 * sound effects leave the rest to a decode thread, while ambient slots finish on the calling
 * thread. Raw PCM is copied with no decoder at all. A running decode must be ended before its
 * buffer is released or its data block replaced, because the thread uses both.
 */
#include "media/sound_archive.h"

#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/index_digits.h"
#include "common/main_window.h"
#include "common/state.h"
#include "media/ogg_decoder.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/clock.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct ArchiveRow {
    const char* name;
    const char* code;
};

// エラーコード[...] in Shift-JIS.
#define SOUND_ERROR_CODE(hex) "\x83G\x83\x89\x81[\x83R\x81[\x83h[" hex "]"
// Indexed by the value of SoundArchive, so the rows must keep the order of its enumerators. The
// sixth name is a printf pattern, not a file to open as it stands.
const ArchiveRow kArchives[] = {
    {"data05.odn", SOUND_ERROR_CODE("0x18576503")},
    {"data04.odn", SOUND_ERROR_CODE("0x18546504")},
    {"Snd\\data00.odn", SOUND_ERROR_CODE("0x18525410")},
    {"Snd\\data01.odn", SOUND_ERROR_CODE("0x18505420")},
    {"Snd\\data02.odn", SOUND_ERROR_CODE("0x18512230")},
    {"snd\\data%.2d.odn", SOUND_ERROR_CODE("0x18512230")},
    {"data11.odn", ""},
};
#undef SOUND_ERROR_CODE

// 44,100 samples a second x 2 bytes.
constexpr int32_t kMonoBytesPerSecond = 88200;
constexpr uint32_t kMonoSlack = 16; // a mono stream may decode to this much more than its record says
constexpr uint32_t kRawReadSlack = 24;

bool ReadAt(platform::File* file, uint64_t offset, uint8_t* out, size_t bytes) {
    // A short read counts as a failure, so no caller goes on with a half-filled block.
    return platform::SeekFile(file, offset) && platform::ReadFile(file, out, bytes) == bytes;
}

// A row's range is usable: inside the file, in order, and not larger than any buffer may be.
bool RangeFits(uint32_t start, uint32_t next, uint64_t fileSize) {
    // The order test comes first, so next - start cannot wrap below zero. An empty entry, start
    // equal to next, is refused.
    return start < next && next <= fileSize && next - start <= kMaxSoundBytes;
}

// The compressed stream of an entry, in a block of its length plus the slack the decoder may read past it.
std::unique_ptr<uint8_t[]> ReadStream(platform::File* file, const SoundArchiveEntry& entry) {
    // The trailing () zero-fills the block, so the slack behind the stream holds zeros. With
    // nothrow, lack of memory ends as nullptr instead of an exception.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size_t(entry.length) + kCompressedSlack]());
    if (!block || !ReadAt(file, entry.start, block.get(), entry.length)) return nullptr;
    return block;
}

// A mono buffer from an Ogg stream: volume on creation, then the message's pan.
platform::SoundBuffer* CreateMonoOggBuffer(uint32_t bytes, int32_t volume) {
    platform::SoundBuffer* buffer = platform::CreateSoundBuffer(g_SoundDevice, 1, bytes);
    if (buffer == nullptr) return nullptr;
    platform::SetSoundBufferVolume(buffer, volume);
    platform::SetSoundBufferPan(buffer, MessageVoicePan());
    return buffer;
}

// One decode step on the whole locked buffer, on the calling thread; true when the stream is done.
bool FirstStep(int32_t decoder, platform::SoundBuffer* buffer) {
    uint32_t bytes = 0;
    uint8_t* memory = platform::LockSoundBuffer(buffer, &bytes);
    bool done = OggDecoderStep(decoder, memory) != 0;
    platform::UnlockSoundBuffer(buffer);
    // A finished stream publishes the full length, even if it decoded to less. Otherwise just the
    // part decoded so far is published, and the later steps extend it.
    platform::PublishSoundData(buffer, done ? bytes : uint32_t(OggDecoderWritten(decoder)));
    return done;
}

// The auto-advance wait starts between 0 and 1 second after the voice's end.
void PushAutoWaitPastVoice(uint32_t pcmBytes) {
    if (g_AutoActive == 0 || g_AutoWaitVoice == 0) return;
    // The division drops the fraction: 200,000 bytes last about 2.27 s, 200,000 / 88,200 gives 2,
    // and the wait starts 3 s from now. Exactly one second of sound gives 2 s.
    g_SoundSettings.autoTimerStart = platform::TimeGetTime() + (pcmBytes / kMonoBytesPerSecond + 1) * 1000u;
}

// Ends the decode that fills the voice buffer, then stops and releases it.
void ReleaseVoiceBuffer() {
    EndDecode(kVoiceDecoder);
    ReleaseChannelBuffer(g_VoiceBuffer);
}

} // namespace

const char* SoundArchiveName(SoundArchive archive) { return kArchives[size_t(archive)].name; }
const char* SoundArchiveErrorCode(SoundArchive archive) { return kArchives[size_t(archive)].code; }

// Character 7 gives snd\data07.odn. A name too long for size is cut, still with its terminator.
void CharacterVoiceArchiveName(int32_t character, char* name, size_t size) {
    std::snprintf(name, size, "snd\\data%.2d.odn", character);
}

// The index stores no length: a stream ends where the next record's begins, so starts of 1000 and
// 5000 give 4000 bytes. Even the last sound therefore needs a record after it. The entry is
// written on success only.
bool ReadSoundArchiveEntry(platform::File* file, int32_t id, SoundArchiveEntry* entry) {
    if (file == nullptr || id < 0) return false;
    // Start and PCM size of record id, 8 bytes not read, then the start of record id + 1.
    uint8_t row[kOggRecordBytes + 8];
    // Widened to 64 bits before multiplying, so a large id cannot wrap to a wrong offset.
    if (!ReadAt(file, kSoundIndexStart + uint64_t(kOggRecordBytes) * uint64_t(id), row, sizeof row)) return false;
    const uint32_t start = ReadIndexDigits(row), pcm = ReadIndexDigits(row + 8);
    const uint32_t next = ReadIndexDigits(row + kOggRecordBytes);
    // The PCM limit leaves room for kMonoSlack, so the capacity a mono loader computes stays
    // within kMaxSoundBytes.
    if (!RangeFits(start, next, platform::GetFileSize(file)) || pcm > kMaxSoundBytes - kMonoSlack) return false;
    *entry = SoundArchiveEntry{start, next - start, pcm};
    return true;
}

// These records carry no PCM size: the entry is the samples themselves, so its length in the file
// is also its length in the buffer.
bool ReadRawSoundArchiveEntry(platform::File* file, int32_t id, RawSoundArchiveEntry* entry) {
    if (file == nullptr || id < 0) return false;
    uint8_t row[kRawRecordBytes + 8];
    if (!ReadAt(file, kSoundIndexStart + uint64_t(kRawRecordBytes) * uint64_t(id), row, sizeof row)) return false;
    const uint32_t start = ReadIndexDigits(row), next = ReadIndexDigits(row + kRawRecordBytes);
    if (!RangeFits(start, next, platform::GetFileSize(file))) return false;
    *entry = RawSoundArchiveEntry{start, next - start};
    return true;
}

// Argument 0 gives pan 0 and 1 gives left; any other value, negative ones included, gives right.
int32_t MessageVoicePan() {
    const int32_t argument = g_Backlog[0].voiceArgument;
    if (argument == 0) return 0;
    return argument == 1 ? platform::kPanLeft : platform::kPanRight;
}

// The old track is ended and released before the new entry is read, so a failure leaves no BGM
// buffer rather than the old music.
bool PlayBgmFromArchive(int32_t id, int32_t volume) {
    EndDecode(kBgmDecoder);
    ReleaseChannelBuffer(g_BgmBuffer);
    std::unique_ptr<uint8_t[]>& data = g_DecoderData[kBgmDecoder];
    data.reset();
    SoundArchiveEntry entry{};
    {
        // Held in its own block, so the file is let go once the stream is in memory.
        SoundFile file(platform::OpenFileRead(SoundArchiveName(SoundArchive::Bgm)));
        if (!ReadSoundArchiveEntry(file.get(), id, &entry)) return false;
        data = ReadStream(file.get(), entry);
    }
    if (!data) return false;
    // No slack here, unlike the mono loaders: the capacity is the recorded size, and the decoder
    // drops whatever goes beyond it.
    g_BgmBuffer = platform::CreateSoundBuffer(g_SoundDevice, 2, entry.pcmBytes);
    if (g_BgmBuffer == nullptr || !platform::SetSoundBufferVolume(g_BgmBuffer, volume)) {
        ReleaseChannelBuffer(g_BgmBuffer);
        data.reset();
        return false;
    }
    if (BgmDecoderOpen(data.get(), int32_t(entry.length), int32_t(entry.pcmBytes)) != 1) {
        ReleaseChannelBuffer(g_BgmBuffer);
        data.reset();
        return false;
    }
    const bool bgmOn = g_SoundSettings.bgmOn != 0;
    // With BGM switched off the track is still decoded and played, just at silent volume.
    platform::SetSoundBufferVolume(g_BgmBuffer, bgmOn ? volume : platform::kVolumeSilent);
    // A stream finished by its first step needs no thread; the next load then clears its slot and
    // data.
    if (!FirstStep(kBgmDecoder, g_BgmBuffer)) StartDecodeThread(kBgmDecoder, g_BgmBuffer);
    if (!bgmOn) platform::SetSoundBufferVolume(g_BgmBuffer, platform::kVolumeSilent);
    platform::PlaySoundBuffer(g_BgmBuffer, true);
    return true;
}

// Takes over the file. The old voice is ended and released first, so it is gone even if the new
// one cannot be loaded.
bool PlayVoiceFromArchive(int32_t id, SoundFile file, int32_t volume) {
    ReleaseVoiceBuffer();
    std::unique_ptr<uint8_t[]>& data = g_DecoderData[kVoiceDecoder];
    data.reset();
    SoundArchiveEntry entry{};
    if (!ReadSoundArchiveEntry(file.get(), id, &entry)) return false;
    data = ReadStream(file.get(), entry);
    file.reset();
    if (!data) return false;
    // The same figure must go to the buffer and to the decoder, because the decoder's limit is
    // what keeps its writes inside the buffer.
    const uint32_t capacity = entry.pcmBytes + kMonoSlack;
    g_VoiceBuffer = CreateMonoOggBuffer(capacity, volume);
    if (g_VoiceBuffer == nullptr) return false;
    if (VoiceDecoderOpen(data.get(), int32_t(entry.length), int32_t(capacity)) != 1) {
        ReleaseChannelBuffer(g_VoiceBuffer);
        data.reset();
        return false;
    }
    platform::SetSoundBufferVolume(g_VoiceBuffer, volume);
    if (!FirstStep(kVoiceDecoder, g_VoiceBuffer)) StartDecodeThread(kVoiceDecoder, g_VoiceBuffer);
    // Counts the recorded size, not the capacity, so the slack does not lengthen the wait.
    PushAutoWaitPastVoice(entry.pcmBytes);
    platform::PlaySoundBuffer(g_VoiceBuffer, false);
    return true;
}

// Releases oldBuffer on every path, a bad slot or a failed load included, so the caller must
// replace its pointer with the result. The new buffer is returned without being started.
platform::SoundBuffer* LoadSeBufferFromArchive(int32_t id, SoundFile file, int32_t volume,
                                               platform::SoundBuffer* oldBuffer, int32_t slot) {
    if (slot < 0 || slot >= kSeDecoderSlots) {
        ReleaseChannelBuffer(oldBuffer);
        return nullptr;
    }
    const int32_t decoder = kSeDecoder0 + slot;
    // Has to come before the release of oldBuffer and the reset of the data, since this slot's
    // thread may still be using both.
    EndDecode(decoder);
    std::unique_ptr<uint8_t[]>& data = g_DecoderData[decoder];
    data.reset();
    SoundArchiveEntry entry{};
    if (ReadSoundArchiveEntry(file.get(), id, &entry)) data = ReadStream(file.get(), entry);
    file.reset();
    ReleaseChannelBuffer(oldBuffer);
    if (!data) return nullptr;
    const uint32_t capacity = entry.pcmBytes + kMonoSlack;
    platform::SoundBuffer* buffer = CreateMonoOggBuffer(capacity, volume);
    if (buffer == nullptr) return nullptr;
    if (SeDecoderOpen(data.get(), int32_t(entry.length), int32_t(capacity), slot) != 1) {
        platform::ReleaseSoundBuffer(buffer);
        return nullptr;
    }
    platform::SetSoundBufferVolume(buffer, volume);
    // When one step was enough the slot is closed here; otherwise the thread closes it in
    // EndOfThread.
    if (FirstStep(decoder, buffer))
        SeDecoderClose(slot);
    else
        StartDecodeThread(decoder, buffer);
    return buffer;
}

// Returns with the whole stream decoded, so a long voice holds up the caller. The buffer is handed
// back without being started.
platform::SoundBuffer* PlayAmbientSlotVoice(int32_t id, SoundFile file, int32_t volume, int32_t slot) {
    if (slot < 0 || slot >= kAmbientDecoderSlots) return nullptr;
    const int32_t decoder = kAmbientDecoder0 + slot;
    // FinishAmbientSlotDecode steps only while this flag is 1.
    DecodeRunFlag(decoder) = 1;
    std::unique_ptr<uint8_t[]>& data = g_DecoderData[decoder];
    data.reset();
    SoundArchiveEntry entry{};
    if (ReadSoundArchiveEntry(file.get(), id, &entry)) data = ReadStream(file.get(), entry);
    file.reset();
    if (!data) return nullptr;
    AmbientDecoderClose(slot);
    const uint32_t capacity = entry.pcmBytes + kMonoSlack;
    platform::SoundBuffer* buffer = CreateMonoOggBuffer(capacity, volume);
    if (buffer == nullptr || AmbientDecoderOpen(data.get(), int32_t(entry.length), int32_t(capacity), slot) != 1) {
        platform::ReleaseSoundBuffer(buffer);
        data.reset();
        return nullptr;
    }
    platform::SetSoundBufferVolume(buffer, volume);
    // FinishAmbientSlotDecode frees the data itself; a stream finished by its first step needs the
    // reset in the other branch.
    if (!FirstStep(decoder, buffer))
        FinishAmbientSlotDecode(slot, buffer);
    else
        data.reset();
    PushAutoWaitPastVoice(entry.pcmBytes);
    return buffer;
}

// Places n copies of the samples end to end in one buffer, n below 1 counting as 1. A 50,000-byte
// entry with n = 3 takes 150,000 bytes, with copies at 0, 50,000 and 100,000.
platform::SoundBuffer* LoadRepeatedPcmSoundBuffer(int32_t id, SoundFile file, int32_t n) {
    RawSoundArchiveEntry entry{};
    if (!ReadRawSoundArchiveEntry(file.get(), id, &entry)) return nullptr;
    const uint64_t copies = uint64_t(std::max(n, 1));
    // A 64-bit product, so a large n cannot wrap round and pass the size test.
    const uint64_t bytes = uint64_t(entry.length) * copies;
    if (bytes > kMaxSoundBytes) return nullptr;
    std::unique_ptr<uint8_t[]> samples(new (std::nothrow) uint8_t[size_t(entry.length) + kRawReadSlack]());
    if (!samples || !ReadAt(file.get(), entry.start, samples.get(), entry.length)) return nullptr;
    file.reset();
    platform::SoundBuffer* buffer = platform::CreateSoundBuffer(g_SoundDevice, 1, uint32_t(bytes));
    if (buffer != nullptr) {
        uint32_t size = 0;
        uint8_t* memory = platform::LockSoundBuffer(buffer, &size);
        for (uint64_t i = 0; i < copies; ++i) std::memcpy(memory + i * entry.length, samples.get(), entry.length);
        platform::UnlockSoundBuffer(buffer);
        platform::PublishSoundData(buffer, size);
    }
    // Reached whether or not the buffer could be created, but not after the early returns.
    platform::SetFocus(GetMainWindow());
    return buffer;
}

platform::SoundBuffer* LoadPcmSoundBuffer(int32_t id, SoundFile file) {
    return LoadRepeatedPcmSoundBuffer(id, std::move(file), 1);
}
