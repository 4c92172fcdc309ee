// The rule step with SSE2: sixteen pixels (three registers) a step.
#include "render/rule_kernels.h"

#if defined(__x86_64__)
#include <emmintrin.h>

namespace {

// 48 bytes fill three registers exactly and hold whole pixels, so the phase of every register is
// the same from block to block.
constexpr size_t kBlockPixels = 16;

// Byte i of register k (of three) lies `lag` bytes past the first of its pixel's bytes.
struct PhaseMasks {
    // The alignment carries over to each 16-byte row, as the aligned load in Mask requires.
    alignas(16) uint8_t bytes[3][3][16];
    constexpr PhaseMasks() : bytes{} {
        // Register 1 starts at byte 16, and 16 % 3 = 1, so its first byte takes its rule value
        // from one place back; register 2 starts at byte 32 and looks two back.
        for (int lag = 0; lag < 3; ++lag)
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 16; ++i) bytes[lag][k][i] = (16 * k + i) % 3 == lag ? 0xFF : 0;
    }
};
constexpr PhaseMasks kPhases;

inline __m128i Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
inline __m128i Mask(int lag, int k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(kPhases.bytes[lag][k])); }

struct Vectors {
    RuleStepBytes bytes;
    __m128i passFrom, amount, value, inverted;
};

// The amount is a magnitude and `subtract` its sign, since the saturating instructions work on
// unsigned bytes.
inline __m128i Add(const Vectors& v, __m128i base) {
    return v.bytes.subtract ? _mm_subs_epu8(base, v.amount) : _mm_adds_epu8(base, v.amount);
}

template <RuleOp op>
void Run(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t begin, size_t end, const Vectors& v) {
    // `begin` and `end` are pixels, `at` is bytes. Starting at pixel 16 or later keeps the loads
    // one and two bytes back inside the rule image.
    for (size_t at = begin * 3; at < end * 3; at += 48)
        for (int k = 0; k < 3; ++k) {
            const size_t offset = at + size_t(k) * 16;
            // Each byte's pixel's rule byte: the byte itself, or the one one or two places before it.
            const __m128i spread = _mm_or_si128(_mm_and_si128(Load(rule + offset), Mask(0, k)),
                                                _mm_or_si128(_mm_and_si128(Load(rule + offset - 1), Mask(1, k)),
                                                             _mm_and_si128(Load(rule + offset - 2), Mask(2, k))));
            // An unsigned "at least" built from maximum and equality, because the SSE2 byte order
            // compare is signed and would take 200 for a negative number.
            const __m128i pass = _mm_xor_si128(_mm_cmpeq_epi8(_mm_max_epu8(spread, v.passFrom), spread), v.inverted);
            __m128i* target = reinterpret_cast<__m128i*>(layer + offset);
            const __m128i old = _mm_loadu_si128(target);
            __m128i value;
            if constexpr (op == RuleOp::Copy) value = Load(from + offset);
            if constexpr (op == RuleOp::Fill) value = v.value;
            if constexpr (op == RuleOp::AddToOld) value = Add(v, old);
            if constexpr (op == RuleOp::AddToRule) value = Add(v, spread);
            // SSE2 has no byte blend, so the mask picks by and/andnot: 0xFF takes the new byte, 0
            // writes the old one back.
            _mm_storeu_si128(target, _mm_or_si128(_mm_andnot_si128(pass, old), _mm_and_si128(pass, value)));
        }
}

} // namespace

void RuleStepSse2(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t pixelCount, const RuleStep& step) {
    Vectors v{RuleStepAsBytes(step), {}, {}, {}, {}};
    // The byte form of the bound cannot say "none" by itself when it was above 255, so the flag
    // must be obeyed before anything is drawn.
    if (v.bytes.passesNone) return;
    v.passFrom = _mm_set1_epi8(char(v.bytes.passFrom));
    v.amount = _mm_set1_epi8(char(v.bytes.amount));
    v.value = _mm_set1_epi8(char(step.value));
    v.inverted = _mm_set1_epi8(v.bytes.inverted ? char(-1) : char(0));
    // With 100 pixels this gives 16 to 96, five blocks, and leaves the first 16 and last 4 pixels
    // to the reference loop. The two parts do not overlap, which matters for AddToOld: a pixel
    // done twice would get the amount twice.
    const RuleSpan span = VectorRuleSpan(pixelCount, kBlockPixels);
    RunRuleStepEnds(layer, from, rule, pixelCount, step, span);
    switch (step.op) {
    case RuleOp::Copy: Run<RuleOp::Copy>(layer, from, rule, span.begin, span.end, v); break;
    case RuleOp::Fill: Run<RuleOp::Fill>(layer, from, rule, span.begin, span.end, v); break;
    case RuleOp::AddToOld: Run<RuleOp::AddToOld>(layer, from, rule, span.begin, span.end, v); break;
    case RuleOp::AddToRule: Run<RuleOp::AddToRule>(layer, from, rule, span.begin, span.end, v); break;
    }
}

#else

void RuleStepSse2(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t pixelCount, const RuleStep& step) {
    RuleStepReference(layer, from, rule, pixelCount, step);
}

#endif
