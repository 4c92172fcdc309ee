// The run-length packing of archive pictures: groups of a flag byte and eight pixels, a set bit adding a run.
#pragma once
#include <cstddef>
#include <cstdint>

// A packed entry in memory, read front to back; it reports its end instead of reading past it.
struct MemorySource {
    const uint8_t* bytes;
    size_t left;
    bool Next(uint8_t* out) {
        if (left == 0) return false;
        *out = *bytes++;
        --left;
        return true;
    }
};

// Decodes up to `pixels` pixels into `colour` (3 bytes a pixel) and, for the 4-byte variant (mask not null),
// each alpha into the three mask bytes of its pixel. Packed data that ends early ends the decoding: the pixels
// not reached keep their old values. Returns the pixels written.
template <typename Source> size_t DecodeRunLength(Source& source, uint8_t* colour, uint8_t* mask, size_t pixels) {
    size_t written = 0;
    uint8_t flags = 0;
    while (written < pixels && source.Next(&flags)) {
        for (unsigned bit = 1; bit <= 128; bit <<= 1) {
            uint8_t b = 0, g = 0, r = 0, a = 0, high = 0, low = 0;
            if (!source.Next(&b) || !source.Next(&g) || !source.Next(&r)) return written;
            if (mask != nullptr && !source.Next(&a)) return written;
            size_t count = 1;
            if ((flags & bit) != 0) {
                // A set bit with a count of 0 still takes its two count bytes.
                if (!source.Next(&high) || !source.Next(&low)) return written;
                count += (size_t(high) << 8) | low;
            }
            if (count > pixels - written) count = pixels - written;
            for (size_t i = 0; i < count; ++i, ++written) {
                uint8_t* c = colour + written * 3;
                c[0] = b;
                c[1] = g;
                c[2] = r;
                if (mask != nullptr) {
                    uint8_t* m = mask + written * 3;
                    m[0] = m[1] = m[2] = a;
                }
            }
            if (written == pixels) return written;
        }
    }
    return written;
}

inline size_t DecodeRunLength(const uint8_t* packed, size_t size, uint8_t* colour, uint8_t* mask, size_t pixels) {
    MemorySource source{packed, size};
    return DecodeRunLength(source, colour, mask, pixels);
}
