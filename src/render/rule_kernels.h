// The rule-image step's loops, one set per instruction set, for the transitions, the tests and the benchmark.
#pragma once
#include <cstddef>
#include <cstdint>

// What a passing pixel's three bytes become.
enum class RuleOp : uint8_t {
    Copy,      // the bytes of `from`
    Fill,      // `value`
    AddToOld,  // old byte + amount, kept within 0 to 255
    AddToRule, // the pixel's rule byte + amount, kept within 0 to 255
};

// A pixel passes when its rule byte (byte 0 of its three) is at least `passFrom`, or, inverted, below it.
struct RuleStep {
    RuleOp op;
    int64_t passFrom;
    bool inverted;
    int64_t amount;
    uint8_t value;
};

// Each loop runs over `pixelCount` 3-byte pixels of `layer` and `rule` (and `from` for Copy); it checks no
// pointer (the callers do). Failing pixels keep their bytes.
// A plain scalar loop, built without auto-vectorisation: the baseline every other set must match.
void RuleStepReference(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t pixelCount,
                       const RuleStep& step);
// SSE2 (every x86-64 processor); on other targets the reference loop.
void RuleStepSse2(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t pixelCount, const RuleStep& step);
// AVX2: call only when BlendAvx2Available(); on other targets the reference loop.
void RuleStepAvx2(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t pixelCount, const RuleStep& step);

// The widest set at hand, chosen once.
void RunRuleStep(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t pixelCount, const RuleStep& step);

// What the vector loops work with: the test as one unsigned byte compare (inverted or not), or no pixel passing at
// all; the amount as a saturating add or subtract of at most 255.
struct RuleStepBytes {
    bool passesNone;
    bool inverted;
    uint8_t passFrom;
    bool subtract;
    uint8_t amount;
};
RuleStepBytes RuleStepAsBytes(const RuleStep& step);

// The pixels a vector loop of `blockPixels`-pixel blocks takes, [begin, end): not the first block (its loads reach
// two bytes before their own) nor a part block at the end. RunRuleStepEnds gives the rest to the reference.
struct RuleSpan {
    size_t begin, end;
};
RuleSpan VectorRuleSpan(size_t pixelCount, size_t blockPixels);
void RunRuleStepEnds(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t pixelCount, const RuleStep& step,
                     RuleSpan span);
