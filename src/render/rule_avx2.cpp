// The rule step with AVX2: thirty-two pixels (three registers) a step.
#include "render/rule_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

// 32 pixels are 96 bytes, so each block starts on the first byte of a pixel and the same nine
// masks serve every block.
constexpr size_t kBlockPixels = 32;

// Byte i of register k (of three) lies `lag` bytes past the first of its pixel's bytes.
struct PhaseMasks {
    // Each 32-byte row lies on a 32-byte boundary, which the aligned load in Mask needs.
    alignas(32) uint8_t bytes[3][3][32];
    constexpr PhaseMasks() : bytes{} {
        // Register 1 begins at byte 32, and 32 % 3 = 2, so its byte 0 is the last byte of pixel 10
        // and is set in the lag 2 mask.
        for (int lag = 0; lag < 3; ++lag)
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 32; ++i) bytes[lag][k][i] = (32 * k + i) % 3 == lag ? 0xFF : 0;
    }
};
constexpr PhaseMasks kPhases;

inline __m256i Load(const uint8_t* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
inline __m256i Mask(int lag, int k) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(kPhases.bytes[lag][k]));
}

struct Vectors {
    RuleStepBytes bytes;
    __m256i passFrom, amount, value, inverted;
};

// Saturation does the clamping: 250 + 10 stays at 255 and 5 - 10 at 0, as in the reference loop.
inline __m256i Add(const Vectors& v, __m256i base) {
    return v.bytes.subtract ? _mm256_subs_epu8(base, v.amount) : _mm256_adds_epu8(base, v.amount);
}

template <RuleOp op>
void Run(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t begin, size_t end, const Vectors& v) {
    // The span must be whole blocks and start after the first one, or the loads at offset - 1 and
    // offset - 2 would reach before the rule image.
    for (size_t at = begin * 3; at < end * 3; at += 96)
        for (int k = 0; k < 3; ++k) {
            const size_t offset = at + size_t(k) * 32;
            // Each byte's pixel's rule byte: the byte itself, or the one one or two places before it.
            const __m256i spread =
                _mm256_or_si256(_mm256_and_si256(Load(rule + offset), Mask(0, k)),
                                _mm256_or_si256(_mm256_and_si256(Load(rule + offset - 1), Mask(1, k)),
                                                _mm256_and_si256(Load(rule + offset - 2), Mask(2, k))));
            // The maximum equals the rule byte exactly when that byte is at least passFrom,
            // unsigned: for a bound of 200, 200 passes and 199 does not. The xor turns the answer
            // round for an inverted step.
            const __m256i pass =
                _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(spread, v.passFrom), spread), v.inverted);
            __m256i* target = reinterpret_cast<__m256i*>(layer + offset);
            const __m256i old = _mm256_loadu_si256(target);
            __m256i value;
            // Only Copy touches `from`, so it may be null for the other operations.
            if constexpr (op == RuleOp::Copy) value = Load(from + offset);
            if constexpr (op == RuleOp::Fill) value = v.value;
            if constexpr (op == RuleOp::AddToOld) value = Add(v, old);
            if constexpr (op == RuleOp::AddToRule) value = Add(v, spread);
            _mm256_storeu_si256(target, _mm256_blendv_epi8(old, value, pass));
        }
}

} // namespace

void RuleStepAvx2(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t pixelCount, const RuleStep& step) {
    Vectors v{RuleStepAsBytes(step), {}, {}, {}, {}};
    // Has to come before the loop: a bound of 300 is clamped to 255, and rule bytes of 255 would
    // then pass.
    if (v.bytes.passesNone) return;
    v.passFrom = _mm256_set1_epi8(char(v.bytes.passFrom));
    v.amount = _mm256_set1_epi8(char(v.bytes.amount));
    v.value = _mm256_set1_epi8(char(step.value));
    v.inverted = _mm256_set1_epi8(v.bytes.inverted ? char(-1) : char(0));
    // For 100 pixels the span is 32 to 96; the reference loop takes pixels 0 to 31 and 96 to 99.
    // Below 32 pixels the span is empty and the reference does all.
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

void RuleStepAvx2(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t pixelCount, const RuleStep& step) {
    RuleStepReference(layer, from, rule, pixelCount, step);
}

#endif
