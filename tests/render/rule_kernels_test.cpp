// The rule step's loops: the reference against the per-pixel arithmetic, and every vector set against the
// reference over every operation, bound, amount and rule byte, at any length and alignment.
#include "render/blend_kernels.h"
#include "render/rule_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using RuleRun = void (*)(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RuleStep&);

// Pairs a vector loop with the check that the processor has its instructions. The fixture asks
// available before a test body may call run.
struct RuleSet {
    const char* name;
    bool (*available)();
    RuleRun run;
};

// GoogleTest finds this overload by argument lookup and prints the set's name for the parameter
// instead of its raw bytes.
void PrintTo(const RuleSet& set, std::ostream* out) { *out << set.name; }

const RuleSet kSets[] = {
    {"Sse2", BlendSse2Available, RuleStepSse2},
    {"Avx2", BlendAvx2Available, RuleStepAvx2},
};

// Every rule byte 0 to 255 several times over, each pixel's other two bytes unlike its first (only the first
// counts), and layers of noise.
struct Pixels {
    // Three bytes a pixel and 8 spare bytes, which hold known contents so that a write past the
    // last pixel shows.
    std::vector<uint8_t> rule, layer, from;
    explicit Pixels(size_t count) : rule(count * 3 + 8), layer(count * 3 + 8), from(count * 3 + 8) {
        // The seed is fixed, so a failure repeats with the same bytes on each run.
        uint32_t seed = 12345;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return uint8_t(seed >> 24);
        };
        for (size_t p = 0; p < count + 2; ++p) {
            // Since 7 is odd, 256 pixels in a row take each byte value once. The p / 256 term
            // shifts the next round: pixel 0 has 0, pixel 256 has 1793 mod 256 = 1.
            rule[p * 3] = uint8_t(p * 7 + p / 256);
            rule[p * 3 + 1] = next();
            // A complement never equals its byte, so a loop that tests the third byte instead of
            // the first gives other results.
            rule[p * 3 + 2] = uint8_t(~rule[p * 3]);
        }
        for (uint8_t& b : layer) b = next();
        for (uint8_t& b : from) b = next();
    }
};

// Bounds outside 0 to 255 must let all pixels pass or none. A loop that cut 256 down to a byte
// would compare with 0 and turn none into all.
const int64_t kBounds[] = {INT_MIN, -256, -255, -254, -1, 0, 1, 2, 100, 127, 128, 254, 255, 256, 1000, INT_MAX};
const int64_t kAmounts[] = {INT_MIN, -256, -255, -254, -16, -1, 0, 1, 15, 16, 254, 255, 256, INT_MAX};
const uint8_t kValues[] = {0, 1, 128, 255};
const RuleOp kOps[] = {RuleOp::Copy, RuleOp::Fill, RuleOp::AddToOld, RuleOp::AddToRule};

const char* OpName(RuleOp op) {
    switch (op) {
    case RuleOp::Copy: return "copy";
    case RuleOp::Fill: return "fill";
    case RuleOp::AddToOld: return "add to old";
    default: return "add to rule";
    }
}

// Every step the tables give: each operation, bound and direction, with its amounts or values.
template <class Visit> void ForEveryStep(Visit visit) {
    // For one bound and direction that is 1 copy, 4 fills and 2 x 14 additions, 33 steps; 16
    // bounds in two directions make 1056.
    for (RuleOp op : kOps)
        for (int64_t bound : kBounds)
            for (bool inverted : {false, true}) {
                if (op == RuleOp::Fill) {
                    for (uint8_t value : kValues) visit(RuleStep{op, bound, inverted, 0, value});
                } else if (op == RuleOp::Copy) {
                    visit(RuleStep{op, bound, inverted, 0, 0});
                } else {
                    for (int64_t amount : kAmounts) visit(RuleStep{op, bound, inverted, amount, 0});
                }
            }
}

std::string Describe(const RuleStep& s) {
    return std::string(OpName(s.op)) + (s.inverted ? " below " : " from ") + std::to_string(s.passFrom) + " amount " +
           std::to_string(s.amount) + " value " + std::to_string(int(s.value));
}

TEST(RuleStepReference, FollowsThePerPixelArithmetic) {
    constexpr size_t kCount = 600;
    const Pixels in(kCount);
    int failures = 0;
    ForEveryStep([&](const RuleStep& step) {
        // The step works in place, so each one starts from a new copy and in.layer keeps the old
        // bytes for the comparison.
        std::vector<uint8_t> out = in.layer;
        RuleStepReference(out.data(), in.from.data(), in.rule.data(), kCount, step);
        for (size_t i = 0; i < kCount * 3 && failures < 10; ++i) {
            // i / 3 * 3 is the first byte of the pixel: bytes 6, 7 and 8 are all decided by rule
            // byte 6.
            const int64_t r = in.rule[i / 3 * 3], old = in.layer[i];
            // The bound itself belongs to the upper side: with passFrom 100 a rule byte of 100
            // passes only when the step is not inverted.
            const bool passes = step.inverted ? r < step.passFrom : r >= step.passFrom;
            int64_t want = old;
            if (passes) {
                if (step.op == RuleOp::Copy) want = in.from[i];
                if (step.op == RuleOp::Fill) want = step.value;
                // The sum is taken in 64 bits, so 255 + INT_MAX reaches the clamp without
                // overflowing.
                if (step.op == RuleOp::AddToOld) want = std::clamp<int64_t>(old + step.amount, 0, 255);
                if (step.op == RuleOp::AddToRule) want = std::clamp<int64_t>(r + step.amount, 0, 255);
            }
            if (out[i] != want) {
                ++failures;
                ADD_FAILURE() << Describe(step) << " byte " << i << ": got " << int(out[i]) << ", want " << want;
            }
        }
        EXPECT_TRUE(std::equal(out.begin() + kCount * 3, out.end(), in.layer.begin() + kCount * 3))
            << "past the end: " << Describe(step);
    });
}

// A skip in SetUp keeps the test body from running, so a processor without the instructions never
// reaches them.
class RuleSetTest : public ::testing::TestWithParam<RuleSet> {
protected:
    void SetUp() override {
        if (!GetParam().available()) GTEST_SKIP() << GetParam().name << " not on this processor";
    }
};

TEST_P(RuleSetTest, MatchesTheReferenceOverEveryStep) {
    constexpr size_t kCount = 1024 + 77; // whole blocks of either width, then a tail
    const Pixels in(kCount);
    int failures = 0;
    ForEveryStep([&](const RuleStep& step) {
        std::vector<uint8_t> want = in.layer, got = in.layer;
        RuleStepReference(want.data(), in.from.data(), in.rule.data(), kCount, step);
        GetParam().run(got.data(), in.from.data(), in.rule.data(), kCount, step);
        // Whole buffers are compared, spare bytes included. The counter rises only on a
        // difference, and reports end after ten.
        if (got != want && failures++ < 10) {
            const auto at = std::mismatch(got.begin(), got.end(), want.begin());
            ADD_FAILURE() << Describe(step) << ": first difference at byte " << (at.first - got.begin());
        }
    });
}

TEST_P(RuleSetTest, MatchesTheReferenceAtAnyAlignmentAndLength) {
    constexpr size_t kLongest = 200;
    // Four extra pixels make room for the shifts: the furthest run ends at byte 12 + 600 = 612 of
    // 620.
    const Pixels in(kLongest + 4);
    const RuleStep steps[] = {
        {RuleOp::Copy, 100, false, 0, 0},
        {RuleOp::AddToOld, 128, true, -16, 0},
        {RuleOp::AddToRule, -30, false, 30, 0},
        {RuleOp::Fill, 201, true, 0, 0},
    };
    for (const RuleStep& step : steps)
        for (size_t shift = 0; shift < 4; ++shift)
            for (size_t count : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(31), size_t(32),
                                 size_t(33), size_t(47), size_t(63), size_t(64), size_t(65), kLongest}) {
                std::vector<uint8_t> want = in.layer, got = in.layer;
                // Shifts 0 to 3 start at bytes 0, 4, 8 and 12. All three buffers move alike, so
                // both loops read the same shifted triples.
                const size_t at = shift * 3 + shift; // not a whole pixel from the buffers' starts
                RuleStepReference(want.data() + at, in.from.data() + at, in.rule.data() + at, count, step);
                GetParam().run(got.data() + at, in.from.data() + at, in.rule.data() + at, count, step);
                // The comparison also covers the bytes before the start and after the end, and a
                // count of 0 must change nothing.
                EXPECT_EQ(got, want) << Describe(step) << " shift " << shift << " count " << count;
            }
}

INSTANTIATE_TEST_SUITE_P(Sets, RuleSetTest, ::testing::ValuesIn(kSets),
                         [](const testing::TestParamInfo<RuleSet>& info) { return std::string(info.param.name); });

} // namespace
