// The blend kernels as plain byte loops: the portable fallback and the baseline of the SIMD loops.
#include "render/blend_kernels.h"

namespace {

// One byte through one 16-bit lane: the difference wraps to 16 bits, the product keeps its low 16 bits, the
// shift is logical and the final addition wraps at 256.
uint8_t Step(uint8_t d, uint8_t s, uint32_t w) {
    uint16_t difference = uint16_t(s - d);
    uint16_t product = uint16_t(difference * w);
    return uint8_t(d + (product >> 8));
}

uint8_t RoundedStep(uint8_t d, uint8_t s, uint32_t w) {
    uint16_t difference = uint16_t(s - d);
    uint32_t product = uint16_t(difference * w) + 96u;
    if (product > 65535) product = 65535;
    return uint8_t(d + (product >> 8));
}

} // namespace

void BlendCrossFadeReference(uint8_t* destination, const uint8_t* source, size_t byteCount, int32_t alpha) {
    for (size_t i = 0; i < byteCount; ++i) destination[i] = Step(destination[i], source[i], uint32_t(alpha));
}

void BlendMaskedReference(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                          int32_t alpha) {
    for (size_t i = 0; i < byteCount; ++i) {
        uint8_t d = destination[i];
        uint8_t t = Step(d, source[i], mask[i]);
        destination[i] = Step(d, t, uint32_t(alpha));
    }
}

void BlendMaskedRoundedReference(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                                 int32_t alpha) {
    for (size_t i = 0; i < byteCount; ++i) {
        uint8_t d = destination[i];
        uint8_t t = RoundedStep(d, source[i], mask[i]);
        destination[i] = Step(d, t, uint32_t(alpha));
    }
}
