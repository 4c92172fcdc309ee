// Fuzz target: the run-length decoder over any packed bytes, into planes of exactly the picture's size.
#include "archive/run_length.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // The first two bytes give the picture's pixel count (up to 65,535), the third picks the variant.
    size_t pixels = (size_t(data[0]) << 8) | data[1];
    bool withAlpha = (data[2] & 1) != 0;
    const std::vector<uint8_t> packed(data + 3, data + size);
    std::vector<uint8_t> colour(pixels * 3, 0xEE), mask(withAlpha ? pixels * 3 : 0, 0xEE);
    size_t written =
        DecodeRunLength(packed.data(), packed.size(), colour.data(), withAlpha ? mask.data() : nullptr, pixels);
    if (written > pixels) std::abort();
    // The pixels not reached keep their old bytes.
    for (size_t i = written * 3; i < colour.size(); ++i)
        if (colour[i] != 0xEE) std::abort();
    return 0;
}
