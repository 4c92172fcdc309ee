// Fuzz target: the sound archives' index rows and the Ogg Vorbis memory decoder, with the input as each.
#include "media/ogg_decoder.h"
#include "media/sound_archive.h"
#include "platform/files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void WriteArchive(const char* name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

int32_t Id(const uint8_t* data, size_t size) { return size < 1 ? 0 : int32_t(data[size - 1]) - 4; }

} // namespace

// The archive is written into the current folder, which scripts/fuzz.sh makes the target's own run folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteArchive("data05.odn", data, size);
    {
        SoundFile file(platform::OpenFileRead("data05.odn"));
        SoundArchiveEntry entry{};
        if (file && ReadSoundArchiveEntry(file.get(), Id(data, size), &entry)) {
            if (entry.length > kMaxSoundBytes || entry.pcmBytes > kMaxSoundBytes) std::abort();
            if (uint64_t(entry.start) + entry.length > size) std::abort();
        }
    }
    {
        SoundFile file(platform::OpenFileRead("data05.odn"));
        RawSoundArchiveEntry entry{};
        if (file && ReadRawSoundArchiveEntry(file.get(), Id(data, size), &entry)) {
            if (uint64_t(entry.start) + entry.length > size) std::abort();
        }
    }
    // The decoder gets what a loader gives it: the stream with its slack, and a destination of its capacity.
    std::vector<uint8_t> stream(data, data + size);
    stream.resize(size + kCompressedSlack);
    constexpr int32_t kCapacity = 1 << 16;
    std::vector<uint8_t> pcm(kCapacity);
    if (OggDecoderOpen(0, stream.data(), int32_t(size), kCapacity) == 1) {
        for (int step = 0; step < 4096 && OggDecoderStep(0, pcm.data()) == 0; ++step) {
        }
        if (OggDecoderWritten(0) > kCapacity) std::abort();
    }
    OggDecoderClose(0);
    return 0;
}
