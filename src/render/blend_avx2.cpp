// The blend kernels with AVX2: thirty-two bytes a step, in sixteen 16-bit lanes for the even bytes and sixteen
// for the odd; the same lane work as the SSE2 loops, twice as wide.
#include "render/blend_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

// See the SSE2 loops for why each step is exact.
inline __m256i Even(__m256i bytes) { return _mm256_and_si256(bytes, _mm256_set1_epi16(0x00FF)); }
inline __m256i Odd(__m256i bytes) { return _mm256_srli_epi16(bytes, 8); }

// The lanes hold products modulo 65536, so a negative one needs no special case. For d = 200, s =
// 100 and alpha = 128 the product -12800 stands as 52736, its high byte is 206, and 200 + 206
// wraps to 150.
inline __m256i AddIncrements(__m256i d, __m256i evenProducts, __m256i oddProducts) {
    __m256i increments = _mm256_or_si256(_mm256_srli_epi16(evenProducts, 8),
                                         _mm256_and_si256(oddProducts, _mm256_set1_epi16(int16_t(0xFF00))));
    return _mm256_add_epi8(d, increments);
}

// The low half of each product is enough, as the increment is its high byte and the sum is taken
// modulo 256. At alpha 256 that byte is s - d itself, so the result is exactly s; at 255, d = 0
// and s = 255 give 65025 >> 8 = 254.
inline __m256i CrossFade32(__m256i d, __m256i s, __m256i alpha) {
    __m256i even = _mm256_mullo_epi16(_mm256_sub_epi16(Even(s), Even(d)), alpha);
    __m256i odd = _mm256_mullo_epi16(_mm256_sub_epi16(Odd(s), Odd(d)), alpha);
    return AddIncrements(d, even, odd);
}

// With s - d = -100 and m = 128 this gives -12800 * 256 / 65536 = -50. The shift by 7 stays within
// 32640 either way, where a shift by 8 could overflow the signed lane.
inline __m256i MaskDifference(__m256i d, __m256i s, __m256i twiceMask) {
    return _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(s, d), 7), twiceMask);
}

inline __m256i RoundedMaskDifference(__m256i d, __m256i s, __m256i m) {
    __m256i difference = _mm256_sub_epi16(s, d);
    __m256i product = _mm256_mullo_epi16(difference, m);
    // The addition must saturate: a difference of -1 with m = 1 has the product 65535, which stays
    // put and yields 255, and with 0xFF in the high byte the lane reads -1. A wrapped sum of 95
    // would make it -256.
    __m256i increment = _mm256_srli_epi16(_mm256_adds_epu16(product, _mm256_set1_epi16(96)), 8);
    return _mm256_or_si256(increment, _mm256_slli_epi16(_mm256_mulhi_epi16(difference, m), 8));
}

// The intermediate t is never formed: the mask stage yields t - d, which alpha scales before it is
// added to the original d.
template <bool Rounded> inline __m256i Masked32(__m256i d, __m256i s, __m256i m, __m256i alpha) {
    __m256i evenDifference, oddDifference;
    if constexpr (Rounded) {
        evenDifference = RoundedMaskDifference(Even(d), Even(s), Even(m));
        oddDifference = RoundedMaskDifference(Odd(d), Odd(s), Odd(m));
    } else {
        // Shifting the whole mask doubles each byte and puts it in its lane at once; these bits
        // cut off the neighbour's. A lane of 0x80FF gives 0x01FE (twice 255) for the even byte and
        // 0x0101, cut to 0x0100 (twice 128), for the odd.
        __m256i twiceMaskBits = _mm256_set1_epi16(0x01FE);
        evenDifference = MaskDifference(Even(d), Even(s), _mm256_and_si256(_mm256_slli_epi16(m, 1), twiceMaskBits));
        oddDifference = MaskDifference(Odd(d), Odd(s), _mm256_and_si256(_mm256_srli_epi16(m, 7), twiceMaskBits));
    }
    return AddIncrements(d, _mm256_mullo_epi16(evenDifference, alpha), _mm256_mullo_epi16(oddDifference, alpha));
}

inline __m256i Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void Store(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

template <bool Rounded>
void Masked(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount, int32_t alpha) {
    __m256i a = _mm256_set1_epi16(int16_t(alpha));
    size_t i = 0;
    for (; i + 32 <= byteCount; i += 32)
        Store(destination + i, Masked32<Rounded>(Load(destination + i), Load(source + i), Load(mask + i), a));
    // The last 8 to 24 bytes go to the SSE2 loops.
    if (i == byteCount) return;
    if constexpr (Rounded)
        BlendMaskedRoundedSse2(destination + i, source + i, mask + i, byteCount - i, alpha);
    else
        BlendMaskedSse2(destination + i, source + i, mask + i, byteCount - i, alpha);
}

} // namespace

void BlendCrossFadeAvx2(uint8_t* destination, const uint8_t* source, size_t byteCount, int32_t alpha) {
    __m256i a = _mm256_set1_epi16(int16_t(alpha));
    size_t i = 0;
    for (; i + 32 <= byteCount; i += 32)
        Store(destination + i, CrossFade32(Load(destination + i), Load(source + i), a));
    // A run of 56 bytes makes one step above and leaves 24 for here; one shorter than 32 comes
    // here whole.
    if (i < byteCount) BlendCrossFadeSse2(destination + i, source + i, byteCount - i, alpha);
}

void BlendMaskedAvx2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                     int32_t alpha) {
    Masked<false>(destination, source, mask, byteCount, alpha);
}

void BlendMaskedRoundedAvx2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                            int32_t alpha) {
    Masked<true>(destination, source, mask, byteCount, alpha);
}

#else

void BlendCrossFadeAvx2(uint8_t* destination, const uint8_t* source, size_t byteCount, int32_t alpha) {
    BlendCrossFadeReference(destination, source, byteCount, alpha);
}

void BlendMaskedAvx2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                     int32_t alpha) {
    BlendMaskedReference(destination, source, mask, byteCount, alpha);
}

void BlendMaskedRoundedAvx2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                            int32_t alpha) {
    BlendMaskedRoundedReference(destination, source, mask, byteCount, alpha);
}

#endif
