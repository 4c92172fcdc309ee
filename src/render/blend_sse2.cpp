// The blend kernels with SSE2: sixteen bytes a step, in eight 16-bit lanes for the even bytes and eight for the odd.
#include "render/blend_kernels.h"

#if defined(__x86_64__)
#include <emmintrin.h>

namespace {

// Splitting a register into its even and odd bytes costs one mask or shift, where widening by unpacking would
// cost two shuffles and narrowing one more: the shuffle port, not the multipliers, would set the pace.
inline __m128i Even(__m128i bytes) { return _mm_and_si128(bytes, _mm_set1_epi16(0x00FF)); }
inline __m128i Odd(__m128i bytes) { return _mm_srli_epi16(bytes, 8); }

// The increment of a byte is bits 8 to 15 of its lane's 16-bit product; the even ones move down into place,
// the odd ones already stand in the high byte. Adding them bytewise to d wraps at 256, as the lanes do.
inline __m128i AddIncrements(__m128i d, __m128i evenProducts, __m128i oddProducts) {
    __m128i increments =
        _mm_or_si128(_mm_srli_epi16(evenProducts, 8), _mm_and_si128(oddProducts, _mm_set1_epi16(int16_t(0xFF00))));
    return _mm_add_epi8(d, increments);
}

inline __m128i CrossFade16(__m128i d, __m128i s, __m128i alpha) {
    __m128i even = _mm_mullo_epi16(_mm_sub_epi16(Even(s), Even(d)), alpha);
    __m128i odd = _mm_mullo_epi16(_mm_sub_epi16(Odd(s), Odd(d)), alpha);
    return AddIncrements(d, even, odd);
}

// The second stage multiplies t - d in a 16-bit lane, so it needs the difference whole, not only modulo 256.
// t lies between d and s, so the wrapped lanes give exactly t - d = floor((s - d) * m / 256): the high half of
// ((s - d) * 128) * (m * 2), both factors within a signed lane.
inline __m128i MaskDifference(__m128i d, __m128i s, __m128i twiceMask) {
    return _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(s, d), 7), twiceMask);
}

// In the rounded kernel: the lane's increment after the saturating 96, with the borrow of a negative product
// (the high half of the same product, 0 or -1) in the high byte.
inline __m128i RoundedMaskDifference(__m128i d, __m128i s, __m128i m) {
    __m128i difference = _mm_sub_epi16(s, d);
    __m128i product = _mm_mullo_epi16(difference, m);
    __m128i increment = _mm_srli_epi16(_mm_adds_epu16(product, _mm_set1_epi16(96)), 8);
    return _mm_or_si128(increment, _mm_slli_epi16(_mm_mulhi_epi16(difference, m), 8));
}

template <bool Rounded> inline __m128i Masked16(__m128i d, __m128i s, __m128i m, __m128i alpha) {
    __m128i evenDifference, oddDifference;
    if constexpr (Rounded) {
        evenDifference = RoundedMaskDifference(Even(d), Even(s), Even(m));
        oddDifference = RoundedMaskDifference(Odd(d), Odd(s), Odd(m));
    } else {
        __m128i twiceMaskBits = _mm_set1_epi16(0x01FE);
        evenDifference = MaskDifference(Even(d), Even(s), _mm_and_si128(_mm_slli_epi16(m, 1), twiceMaskBits));
        oddDifference = MaskDifference(Odd(d), Odd(s), _mm_and_si128(_mm_srli_epi16(m, 7), twiceMaskBits));
    }
    return AddIncrements(d, _mm_mullo_epi16(evenDifference, alpha), _mm_mullo_epi16(oddDifference, alpha));
}

inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// The last eight bytes of a run go through the low half only.
inline __m128i Load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void Store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }

template <bool Rounded>
void Masked(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount, int32_t alpha) {
    __m128i a = _mm_set1_epi16(int16_t(alpha));
    size_t i = 0;
    for (; i + 16 <= byteCount; i += 16)
        Store(destination + i, Masked16<Rounded>(Load(destination + i), Load(source + i), Load(mask + i), a));
    if (i < byteCount)
        Store8(destination + i, Masked16<Rounded>(Load8(destination + i), Load8(source + i), Load8(mask + i), a));
}

} // namespace

bool BlendSse2Available() { return true; }

void BlendCrossFadeSse2(uint8_t* destination, const uint8_t* source, size_t byteCount, int32_t alpha) {
    __m128i a = _mm_set1_epi16(int16_t(alpha));
    size_t i = 0;
    for (; i + 16 <= byteCount; i += 16)
        Store(destination + i, CrossFade16(Load(destination + i), Load(source + i), a));
    if (i < byteCount) Store8(destination + i, CrossFade16(Load8(destination + i), Load8(source + i), a));
}

void BlendMaskedSse2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                     int32_t alpha) {
    Masked<false>(destination, source, mask, byteCount, alpha);
}

void BlendMaskedRoundedSse2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                            int32_t alpha) {
    Masked<true>(destination, source, mask, byteCount, alpha);
}

#else

bool BlendSse2Available() { return false; }

void BlendCrossFadeSse2(uint8_t* destination, const uint8_t* source, size_t byteCount, int32_t alpha) {
    BlendCrossFadeReference(destination, source, byteCount, alpha);
}

void BlendMaskedSse2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                     int32_t alpha) {
    BlendMaskedReference(destination, source, mask, byteCount, alpha);
}

void BlendMaskedRoundedSse2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                            int32_t alpha) {
    BlendMaskedRoundedReference(destination, source, mask, byteCount, alpha);
}

#endif
