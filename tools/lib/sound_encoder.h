// An Ogg Vorbis encoder (libvorbisenc) for fixtures and the sample game's sounds.
#pragma once
#include "lib/archive_writer.h"

#include <cstdint>
#include <vector>

struct OggEncodeOptions {
    float quality = 0.3f; // libvorbisenc's VBR quality, -0.1 to 1
    int32_t serial = 1;
    // A comment of this many bytes, so the headers can be made to need more than one 4 KB chunk.
    size_t commentBytes = 0;
    // Every audio packet on a page of its own (small pages, many in the last 4 KB of the stream).
    bool pagePerPacket = false;
};

// Interleaved float samples (-1 to 1) at 44,100 Hz; the stream decodes to exactly as many frames.
Bytes EncodeOggVorbis(const std::vector<float>& interleaved, int32_t channels, const OggEncodeOptions& options = {});
