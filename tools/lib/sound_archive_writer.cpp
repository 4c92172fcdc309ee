/*
 * Builds sound archives in memory as a hexadecimal text index followed by the sound data. Both
 * builders first write the records while adding up the sizes, then append the data in the same
 * order, which is what makes the offsets true.
 */
#include "lib/sound_archive_writer.h"

#include <cstdio>

// The ninth byte is for snprintf's terminator, which is not copied.
void AppendHex8(Bytes* out, uint32_t value) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", value);
    out->insert(out->end(), digits, digits + 8);
}

namespace {
constexpr uint32_t kHeaderBytes = 8;
} // namespace

Bytes BuildOggSoundArchive(const std::vector<OggSoundEntry>& entries) {
    Bytes out;
    AppendHex8(&out, uint32_t(entries.size()));
    // One record more than the entries, for the end mark: two entries put the first stream at 8 +
    // 3 * 24 = 80. An empty stream shares its offset with the next record.
    uint32_t offset = kHeaderBytes + uint32_t(entries.size() + 1) * 24u;
    for (const OggSoundEntry& e : entries) {
        AppendHex8(&out, offset);
        AppendHex8(&out, e.pcmBytes);
        AppendHex8(&out, 0);
        offset += uint32_t(e.stream.size());
    }
    AppendHex8(&out, offset);
    AppendHex8(&out, 0);
    AppendHex8(&out, 0);
    for (const OggSoundEntry& e : entries) out.insert(out.end(), e.stream.begin(), e.stream.end());
    return out;
}

Bytes BuildRawSoundArchive(const std::vector<Bytes>& entries) {
    Bytes out;
    AppendHex8(&out, uint32_t(entries.size()));
    uint32_t offset = kHeaderBytes + uint32_t(entries.size() + 1) * 16u;
    for (const Bytes& e : entries) {
        AppendHex8(&out, offset);
        AppendHex8(&out, 0);
        offset += uint32_t(e.size());
    }
    AppendHex8(&out, offset);
    AppendHex8(&out, 0);
    for (const Bytes& e : entries) out.insert(out.end(), e.begin(), e.end());
    return out;
}
