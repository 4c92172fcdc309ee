// The blend kernels' loops, one set per instruction set, for the dispatcher, the tests and the benchmark.
#pragma once
#include <cstddef>
#include <cstdint>

// Every loop takes a byte count that is a multiple of 8 (0 allowed) and an alpha of 0 to 256; it checks
// neither (the public kernels do). Each computes, per byte, the 16-bit lane arithmetic of the kernels:
//   step(d, s, w) = (d + ((((s - d) mod 65536) * w) mod 65536 >> 8)) mod 256
// cross-fade: step(d, s, alpha); masked: t = step(d, s, m), step(d, t, alpha); rounded: the mask stage adds 96
// to the product, saturating at 65535, before the shift.

// Plain scalar loops, built without auto-vectorisation: the baseline every other set must match.
void BlendCrossFadeReference(uint8_t* destination, const uint8_t* source, size_t byteCount, int32_t alpha);
void BlendMaskedReference(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                          int32_t alpha);
void BlendMaskedRoundedReference(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                                 int32_t alpha);

// SSE2 (every x86-64 processor). On other targets these run the reference loops.
bool BlendSse2Available();
void BlendCrossFadeSse2(uint8_t* destination, const uint8_t* source, size_t byteCount, int32_t alpha);
void BlendMaskedSse2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount, int32_t alpha);
void BlendMaskedRoundedSse2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                            int32_t alpha);

// AVX2: call only when BlendAvx2Available(). On other targets these run the reference loops.
bool BlendAvx2Available();
void BlendCrossFadeAvx2(uint8_t* destination, const uint8_t* source, size_t byteCount, int32_t alpha);
void BlendMaskedAvx2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount, int32_t alpha);
void BlendMaskedRoundedAvx2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                            int32_t alpha);
