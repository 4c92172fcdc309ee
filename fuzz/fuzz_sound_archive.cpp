// Fuzz target: the sound archives' index rows and the Ogg Vorbis memory decoder, with the input as each.
#include "served_files.h"
#include "media/ogg_decoder.h"
#include "media/sound_archive.h"
#include "platform/files.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

int32_t Id(const uint8_t* data, size_t size) { return size < 1 ? 0 : int32_t(data[size - 1]) - 4; }

} // namespace

// The archive is read from the input in memory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ServedFiles served({"data05.odn"}, data, size);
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
