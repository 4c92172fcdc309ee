// Writers of the sound archives: Ogg Vorbis streams behind 24-byte records, raw PCM behind 16-byte records.
#pragma once
#include "lib/archive_writer.h"

#include <cstdint>
#include <vector>

struct OggSoundEntry {
    Bytes stream;      // a whole Ogg Vorbis stream; empty for an unused entry number
    uint32_t pcmBytes; // what the stream decodes to, in bytes of 16-bit PCM
};

// Bytes 0-7 hold the entry count (not read by the engine); then one record per entry and one holding the end of
// the last stream; then the streams back to back. Offsets count from byte 0.
Bytes BuildOggSoundArchive(const std::vector<OggSoundEntry>& entries);
// The same with 16-byte records (start, 8 unread bytes) of raw 16-bit mono samples.
Bytes BuildRawSoundArchive(const std::vector<Bytes>& entries);

// 8 lower-case hexadecimal digits, most significant first.
void AppendHex8(Bytes* out, uint32_t value);
