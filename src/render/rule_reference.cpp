// The rule step's scalar loop, and the choice of the set the transitions run.
#include "render/blend_kernels.h"
#include "render/rule_kernels.h"

#include <algorithm>

void RuleStepReference(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t pixelCount,
                       const RuleStep& step) {
    for (size_t pixel = 0; pixel < pixelCount; ++pixel) {
        const int64_t r = rule[pixel * 3];
        if ((r >= step.passFrom) == step.inverted) continue;
        for (size_t byte = pixel * 3; byte < pixel * 3 + 3; ++byte) {
            switch (step.op) {
            case RuleOp::Copy: layer[byte] = from[byte]; break;
            case RuleOp::Fill: layer[byte] = step.value; break;
            case RuleOp::AddToOld: layer[byte] = uint8_t(std::clamp<int64_t>(layer[byte] + step.amount, 0, 255)); break;
            case RuleOp::AddToRule: layer[byte] = uint8_t(std::clamp<int64_t>(r + step.amount, 0, 255)); break;
            }
        }
    }
}

RuleStepBytes RuleStepAsBytes(const RuleStep& step) {
    RuleStepBytes bytes{};
    // Rule bytes run 0 to 255: a bound outside that passes every pixel or none, and every pixel passing is a bound
    // of 0 not inverted.
    const bool all = step.inverted ? step.passFrom > 255 : step.passFrom <= 0;
    const bool none = step.inverted ? step.passFrom <= 0 : step.passFrom > 255;
    bytes.passesNone = none;
    bytes.inverted = step.inverted && !all;
    bytes.passFrom = all ? 0 : uint8_t(std::clamp<int64_t>(step.passFrom, 0, 255));
    bytes.subtract = step.amount < 0;
    // Beyond 255 either way every byte ends at 0 or 255, as with 255 itself. (-INT64_MIN is not taken.)
    bytes.amount =
        uint8_t(step.amount < 0 ? (step.amount < -255 ? 255 : -step.amount) : std::min<int64_t>(step.amount, 255));
    return bytes;
}

RuleSpan VectorRuleSpan(size_t pixelCount, size_t blockPixels) {
    const size_t begin = std::min(pixelCount, blockPixels);
    return {begin, pixelCount - (pixelCount - begin) % blockPixels};
}

void RunRuleStepEnds(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t pixelCount, const RuleStep& step,
                     RuleSpan span) {
    RuleStepReference(layer, from, rule, span.begin, step);
    const size_t end = span.end * 3;
    RuleStepReference(layer + end, step.op == RuleOp::Copy ? from + end : nullptr, rule + end, pixelCount - span.end,
                      step);
}

void RunRuleStep(uint8_t* layer, const uint8_t* from, const uint8_t* rule, size_t pixelCount, const RuleStep& step) {
    static const int chosen = BlendAvx2Available() ? 2 : BlendSse2Available() ? 1 : 0;
    switch (chosen) {
    case 2: RuleStepAvx2(layer, from, rule, pixelCount, step); break;
    case 1: RuleStepSse2(layer, from, rule, pixelCount, step); break;
    default: RuleStepReference(layer, from, rule, pixelCount, step); break;
    }
}
