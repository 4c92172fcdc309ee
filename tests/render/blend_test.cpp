// The blend kernels: the plain loops against the closed forms of the arithmetic, every SIMD set and the public
// kernels against the plain loops, the rules at the edges, and the refusals.
#include "render/blend.h"
#include "render/blend_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The values double as indexes into KernelSet::run, so the order here and in each set's
// initialiser must agree.
enum class Kernel { CrossFade, Masked, MaskedRounded };
constexpr Kernel kKernels[] = {Kernel::CrossFade, Kernel::Masked, Kernel::MaskedRounded};

const char* KernelName(Kernel kernel) {
    switch (kernel) {
    case Kernel::CrossFade: return "cross-fade";
    case Kernel::Masked: return "masked";
    case Kernel::MaskedRounded: return "masked rounded";
    }
    return "?";
}

// Closed forms, written apart from the lane arithmetic of the kernels.
int FloorDiv256(int value) { return value >= 0 ? value / 256 : -((-value + 255) / 256); }

// The step rounds towards minus infinity, so the two directions differ. From 10 to 100 at weight
// 255 the move is 22950 / 256, cut to 89, giving 99. From 100 to 10 it is -89.6, floored to -90,
// giving 10. At weight 256 the result is exactly s.
int ClosedStep(int d, int s, int w) { return d + FloorDiv256((s - d) * w); }

int ClosedRoundedMaskStage(int d, int s, int m) {
    // Rising values get 96 added before the division, so a product of 160 is enough to move by
    // one. With d 10, s 100 and m 255 the sum is 23046, which moves by 90 and reaches 100 where
    // the plain stage stops at 99.
    if (s >= d) return d + ((s - d) * m + 96) / 256;
    int product = (d - s) * m;
    if (product == 0) return d;
    // Falling values have 96 taken off and the rest rounded up. With d 100, s 90 and m 26 the
    // product 260 becomes 164, a move of one to 99, where the plain stage gives 98. The lower
    // bound of 1 makes even a tiny product move by one.
    return d - (std::max(product - 96, 1) + 255) / 256;
}

// The masked kernels work in two stages. The mask first moves d towards s, then alpha moves the
// original d towards that result, so both stages start from the same destination. The -1 at the
// end matches no byte.
int Expected(Kernel kernel, int d, int s, int m, int a) {
    switch (kernel) {
    case Kernel::CrossFade: return ClosedStep(d, s, a);
    case Kernel::Masked: return ClosedStep(d, ClosedStep(d, s, m), a);
    case Kernel::MaskedRounded: return ClosedStep(d, ClosedRoundedMaskStage(d, s, m), a);
    }
    return -1;
}

// One kernel of one set, in a common shape (the cross-fade ignores the mask).
using KernelRun = void (*)(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                           int32_t alpha);

struct KernelSet {
    const char* name;
    // A function and not a stored flag, so the processor is asked when the test runs and not while
    // the table is being initialised.
    bool (*available)();
    KernelRun run[3];
};

void PrintTo(const KernelSet& set, std::ostream* out) { *out << set.name; }

bool Always() { return true; }

// Kept out of kSets because it is the yardstick there. It is itself checked against the closed
// forms, so agreement with it carries that check over to the other sets.
const KernelSet kReference = {
    "Reference",
    Always,
    {[](uint8_t* d, const uint8_t* s, const uint8_t*, size_t n, int32_t a) { BlendCrossFadeReference(d, s, n, a); },
     BlendMaskedReference, BlendMaskedRoundedReference}};

// The cross-fade takes no mask, so a small lambda drops that argument to fit the common shape. The
// masked kernels already have the shape and are named directly.
const KernelSet kSets[] = {
    {"Sse2",
     BlendSse2Available,
     {[](uint8_t* d, const uint8_t* s, const uint8_t*, size_t n, int32_t a) { BlendCrossFadeSse2(d, s, n, a); },
      BlendMaskedSse2, BlendMaskedRoundedSse2}},
    {"Avx2",
     BlendAvx2Available,
     {[](uint8_t* d, const uint8_t* s, const uint8_t*, size_t n, int32_t a) { BlendCrossFadeAvx2(d, s, n, a); },
      BlendMaskedAvx2, BlendMaskedRoundedAvx2}},
    // The public kernels, whichever set they pick on this processor.
    {"Public",
     Always,
     {[](uint8_t* d, const uint8_t* s, const uint8_t*, size_t n, int32_t a) {
          // The public kernels take a signed count and return a result code. The tests reach them
          // through this table with lengths they must accept, so any code other than kBlendDone is
          // a failure here.
          EXPECT_EQ(MmxCrossFade(d, s, int32_t(n), a), kBlendDone);
      },
      [](uint8_t* d, const uint8_t* s, const uint8_t* m, size_t n, int32_t a) {
          EXPECT_EQ(MmxMaskedBlend(d, s, m, int32_t(n), a), kBlendDone);
      },
      [](uint8_t* d, const uint8_t* s, const uint8_t* m, size_t n, int32_t a) {
          EXPECT_EQ(MmxMaskedBlendRounded(d, s, m, int32_t(n), a), kBlendDone);
      }}},
};

// One call's worth of inputs: byte i holds d = i mod 256 and s = i / 256, so a call covers every (d, s) pair.
constexpr size_t kPairs = 65536;

// The mask starts as zeros and stays so until SetMask is called.
struct Batch {
    std::vector<uint8_t> destination = std::vector<uint8_t>(kPairs);
    std::vector<uint8_t> source = std::vector<uint8_t>(kPairs);
    std::vector<uint8_t> mask = std::vector<uint8_t>(kPairs);
    int32_t alpha = 0;

    Batch() {
        for (size_t i = 0; i < kPairs; ++i) {
            destination[i] = uint8_t(i);
            source[i] = uint8_t(i >> 8);
        }
    }
    // Mask byte i = (i * stride + offset) mod 256.
    void SetMask(uint32_t stride, uint32_t offset) {
        // The product wraps modulo 256 on the cast. Stride 0 gives one constant mask, and stride 1
        // lets the mask follow the destination value, shifted by the offset.
        for (size_t i = 0; i < kPairs; ++i) mask[i] = uint8_t(i * stride + offset);
    }
};

// Every (d, s, w) with w from 0 to 256.
template <class Visit> void CrossFadeSweep(Visit visit) {
    Batch batch;
    // The upper bound is 256 and not 255, because 256 is the weight that stands for a full copy.
    for (int32_t a = 0; a <= 256; ++a) {
        batch.alpha = a;
        visit(batch);
    }
}

// Every (d, s, m): at alpha 256 the second stage copies, so the result is the mask stage itself.
template <class Visit> void MaskStageSweep(Visit visit) {
    Batch batch;
    batch.alpha = 256;
    for (uint32_t k = 0; k < 256; ++k) {
        // Byte i gets mask i + k modulo 256. Over the 256 rounds each pair of d and s therefore
        // meets each mask value once.
        batch.SetMask(1, k);
        visit(batch);
    }
}

// Both stages: every (d, s) with sixteen masks each at the alphas that matter, and one mask each at every alpha.
template <class Visit> void ComposedSweep(Visit visit) {
    Batch batch;
    for (int32_t a : {0, 1, 2, 3, 64, 127, 128, 129, 200, 253, 254, 255, 256}) {
        batch.alpha = a;
        for (uint32_t k = 0; k < 16; ++k) {
            // For a given byte the sixteen masks lie 16 apart, so they spread evenly over the
            // whole range.
            batch.SetMask(7, k * 16);
            visit(batch);
        }
    }
    for (int32_t a = 0; a <= 256; ++a) {
        batch.alpha = a;
        // The offset moves with alpha, so a pair of d and s is not tied to the same mask in each
        // round.
        batch.SetMask(13, uint32_t(a) * 5);
        visit(batch);
    }
}

template <class Visit> void SweepFor(Kernel kernel, Visit visit) {
    if (kernel == Kernel::CrossFade) {
        CrossFadeSweep(visit);
    } else {
        // The mask stage is swept by itself first, so a fault there appears at alpha 256, free of
        // the second stage.
        MaskStageSweep(visit);
        ComposedSweep(visit);
    }
}

std::vector<uint8_t> RunOn(KernelRun run, const Batch& batch) {
    // The kernels blend in place, so each run works on a copy and the batch can serve the
    // reference and the tested set alike.
    std::vector<uint8_t> out = batch.destination;
    run(out.data(), batch.source.data(), batch.mask.data(), out.size(), batch.alpha);
    return out;
}

TEST(BlendReference, MatchesTheClosedFormsOverEveryInput) {
    for (Kernel kernel : kKernels) {
        SCOPED_TRACE(KernelName(kernel));
        int failures = 0;
        SweepFor(kernel, [&](const Batch& batch) {
            std::vector<uint8_t> out = RunOn(kReference.run[int(kernel)], batch);
            // Reporting ends after ten failures per kernel. Without the limit, one wrong rule
            // could print millions of lines.
            for (size_t i = 0; i < kPairs && failures < 10; ++i) {
                int d = batch.destination[i], s = batch.source[i], m = batch.mask[i];
                int want = Expected(kernel, d, s, m, batch.alpha);
                if (out[i] != want) {
                    ++failures;
                    ADD_FAILURE() << "d " << d << " s " << s << " m " << m << " a " << batch.alpha << ": got "
                                  << int(out[i]) << ", want " << want;
                }
            }
        });
    }
}

class BlendSetTest : public ::testing::TestWithParam<KernelSet> {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so a set's instructions are not
        // executed on a processor that lacks them.
        if (!GetParam().available()) GTEST_SKIP() << GetParam().name << " not on this processor";
        // The public kernels refuse to run when g_CpuInfo lacks the MMX bit, and other tests
        // overwrite that global, so it is probed anew before each test.
        DetectCpuFeatures();
    }
    KernelRun Of(Kernel kernel) const { return GetParam().run[int(kernel)]; }
};

TEST_P(BlendSetTest, MatchesTheReferenceOverEveryInput) {
    for (Kernel kernel : kKernels) {
        SCOPED_TRACE(KernelName(kernel));
        int failures = 0;
        SweepFor(kernel, [&](const Batch& batch) {
            std::vector<uint8_t> want = RunOn(kReference.run[int(kernel)], batch);
            std::vector<uint8_t> got = RunOn(Of(kernel), batch);
            if (got == want || failures >= 10) return;
            ++failures;
            // The outputs differ at this point, so the mismatch lies inside the vectors and its
            // index leads back to the inputs.
            size_t i = size_t(std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin());
            ADD_FAILURE() << "first difference: d " << int(batch.destination[i]) << " s " << int(batch.source[i])
                          << " m " << int(batch.mask[i]) << " a " << batch.alpha << ": got " << int(got[i]) << ", want "
                          << int(want[i]);
        });
    }
}

// Random bytes placed `offset` bytes past a 64-byte boundary, with guard bytes on both sides.
class PlacedRun {
public:
    static constexpr size_t kGuard = 64;

    // The four guards' worth of extra room covers the front guard, up to 63 bytes of alignment,
    // and the guard at the back: 64 + 63 + 64 is 191, within 256.
    PlacedRun(size_t length, size_t offset, uint32_t seed) : storage_(length + offset + 4 * kGuard) {
        uintptr_t at = reinterpret_cast<uintptr_t>(storage_.data()) + kGuard;
        // The outer modulo turns a full 64 into 0 when the address is already aligned. An address
        // 16 past a boundary needs 48 more bytes, and the offset is added after that.
        start_ = kGuard + size_t((64 - at % 64) % 64) + offset;
        size_ = length + 2 * kGuard;
        for (size_t i = 0; i < size_; ++i) {
            // The same seed gives the same bytes wherever the storage lies, guards included. The
            // unsigned multiplication wraps by definition, and the top byte is used.
            seed = seed * 1664525u + 1013904223u;
            storage_[start_ - kGuard + i] = uint8_t(seed >> 24);
        }
    }
    uint8_t* run() { return storage_.data() + start_; }
    // The run with its guards.
    std::vector<uint8_t> Window() const {
        return std::vector<uint8_t>(storage_.begin() + ptrdiff_t(start_ - kGuard),
                                    storage_.begin() + ptrdiff_t(start_ - kGuard + size_));
    }

private:
    std::vector<uint8_t> storage_;
    size_t start_ = 0;
    size_t size_ = 0;
};

// Runs starting off the 16- and 32-byte boundaries, with lengths that leave every kind of remainder; the bytes
// around the run must stay as they were.
TEST_P(BlendSetTest, MatchesTheReferenceAtAnyAlignmentAndLength) {
    const int32_t alphas[] = {0, 1, 77, 128, 255, 256};
    auto check = [&](Kernel kernel, size_t length, size_t dOff, size_t sOff, size_t mOff, int32_t alpha) {
        // The expected and the tested run share seed and offset, so they start out equal and can
        // differ only through the kernels. Source and mask have seeds of their own.
        PlacedRun want(length, dOff, 1), got(length, dOff, 1), source(length, sOff, 2), mask(length, mOff, 3);
        kReference.run[int(kernel)](want.run(), source.run(), mask.run(), length, alpha);
        Of(kernel)(got.run(), source.run(), mask.run(), length, alpha);
        // The windows include 64 bytes on each side, so a write before or past the run shows up as
        // a difference too.
        std::vector<uint8_t> wantBytes = want.Window(), gotBytes = got.Window();
        if (gotBytes == wantBytes) return true;
        size_t i = size_t(std::mismatch(gotBytes.begin(), gotBytes.end(), wantBytes.begin()).first - gotBytes.begin());
        // The guard length is taken off the index, so a negative position in the message means a
        // write in front of the run.
        ADD_FAILURE() << KernelName(kernel) << " length " << length << " offsets " << dOff << "/" << sOff << "/" << mOff
                      << " alpha " << alpha << ": first difference at byte "
                      << ptrdiff_t(i) - ptrdiff_t(PlacedRun::kGuard) << " of the run";
        return false;
    };
    for (Kernel kernel : kKernels) {
        // The index cycles through the six alphas. Each length has 512 offset combinations, two
        // more than a multiple of six, so the next length starts at a different alpha and the
        // pairing of offsets and alphas shifts.
        int index = 0;
        // Each length is a multiple of 8, the step that the public kernels require. The remainders
        // after 32-byte steps are 0, 8, 16 and 24.
        for (size_t length : {8, 16, 24, 32, 40, 48, 56, 64, 72, 104})
            for (size_t dOff = 0; dOff < 8; ++dOff)
                for (size_t sOff = 0; sOff < 8; ++sOff)
                    for (size_t mOff = 0; mOff < 8; ++mOff)
                        if (!check(kernel, length, dOff, sOff, mOff, alphas[index++ % 6])) return;
        // Whole frames, the digits of each entry being the destination, source and mask offsets.
        for (size_t offsets : {0, 135, 777, 306, 420, 61})
            if (!check(kernel, 1440000, offsets / 100, offsets / 10 % 10, offsets % 10, alphas[index++ % 6])) return;
    }
}

struct Example {
    Kernel kernel;
    int d, s, m, a, want;
};

TEST_P(BlendSetTest, GivesTheWorkedExamples) {
    // The two kernels part in the mask stage. With d 10, s 100 and m 255, the plain one gives 99
    // and the rounded one 100. Alpha 255 then takes one more off each: 10 + 88 = 98 and 10 + 89 =
    // 99.
    const Example examples[] = {
        {Kernel::CrossFade, 10, 100, 0, 128, 55},
        {Kernel::CrossFade, 100, 10, 0, 128, 55},
        {Kernel::CrossFade, 10, 100, 0, 255, 99},
        {Kernel::CrossFade, 100, 10, 0, 255, 10},
        {Kernel::CrossFade, 10, 100, 0, 256, 100},
        {Kernel::CrossFade, 10, 100, 0, 0, 10},
        // Alpha 256 shows the mask stage alone.
        {Kernel::Masked, 10, 100, 255, 256, 99},
        {Kernel::Masked, 10, 100, 255, 255, 98},
        {Kernel::MaskedRounded, 10, 100, 255, 256, 100},
        {Kernel::MaskedRounded, 10, 100, 255, 255, 99},
        {Kernel::MaskedRounded, 100, 90, 26, 256, 99},
        {Kernel::Masked, 100, 90, 26, 256, 98},
    };
    for (const Example& example : examples) {
        // 40 bytes: one wide step and a remainder in every set.
        std::vector<uint8_t> d(40, uint8_t(example.d)), s(40, uint8_t(example.s)), m(40, uint8_t(example.m));
        Of(example.kernel)(d.data(), s.data(), m.data(), d.size(), example.a);
        EXPECT_EQ(d, std::vector<uint8_t>(40, uint8_t(example.want)))
            << KernelName(example.kernel) << " d " << example.d << " s " << example.s << " m " << example.m << " a "
            << example.a;
    }
}

TEST_P(BlendSetTest, CrossFadeCopiesAtAlpha256AndFallsShortAt255) {
    Batch batch;
    std::vector<uint8_t> copied = batch.destination, faded = batch.destination;
    // The mask may be null here because the cross-fade entries drop it.
    Of(Kernel::CrossFade)(copied.data(), batch.source.data(), nullptr, kPairs, 256);
    Of(Kernel::CrossFade)(faded.data(), batch.source.data(), nullptr, kPairs, 255);
    EXPECT_EQ(copied, batch.source);
    for (size_t i = 0; i < kPairs; ++i) {
        int d = batch.destination[i], s = batch.source[i];
        // A rise of k at weight 255 is k - k / 256, which floors to k - 1. A fall of k floors to
        // the full k, so falling and equal values land exactly on s.
        ASSERT_EQ(faded[i], s > d ? s - 1 : s) << "d " << d << " s " << s;
    }
}

TEST_P(BlendSetTest, MaskZeroOrAlphaZeroKeepsTheDestination) {
    for (Kernel kernel : {Kernel::Masked, Kernel::MaskedRounded}) {
        Batch batch;
        for (int32_t a = 0; a <= 256; ++a)
            ASSERT_EQ(RunOn(Of(kernel), batch), batch.destination) << KernelName(kernel) << " mask 0, alpha " << a;
        // Stride 0 makes the whole mask 255. The mask stage then moves the value as far as it can,
        // and alpha 0 must still bring back the destination.
        batch.SetMask(0, 255);
        batch.alpha = 0;
        EXPECT_EQ(RunOn(Of(kernel), batch), batch.destination) << KernelName(kernel) << " mask 255, alpha 0";
    }
}

// GoogleTest builds test names from this, so the set names have to be unique and made of letters
// and digits.
std::string SetName(const ::testing::TestParamInfo<KernelSet>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Sets, BlendSetTest, ::testing::ValuesIn(kSets), SetName);

// The public kernels' refusals, for all three kernels: the result and an untouched destination.
struct Refusal {
    uint32_t cpuInfo;
    int32_t byteCount;
    int32_t want;
};

TEST(BlendKernels, RefuseWithoutMmxOrAWholeStepAndWriteNothing) {
    // The rows with both faults, no MMX and a bad count, show that the processor is checked first.
    // Zero and -8 are divisible by 8 and still refused, so the count must also be positive. The
    // inverted mask sets the other bits, so these must not stand in for MMX.
    const Refusal refusals[] = {
        {kCpuMmxBit, 0, kBlendBadCount},
        {kCpuMmxBit, 12, kBlendBadCount},
        {kCpuMmxBit, 7, kBlendBadCount},
        {kCpuMmxBit, -8, kBlendBadCount},
        {0, 16, kBlendNoMmx},
        {0, 12, kBlendNoMmx},
        {~kCpuMmxBit, 16, kBlendNoMmx},
        {~kCpuMmxBit, 0, kBlendNoMmx},
    };
    std::vector<uint8_t> source(64, 200), mask(64, 255), original(64, 20);
    for (const Refusal& refusal : refusals) {
        // The global is overwritten and not restored, which is why tests that need the public
        // kernels set or probe it themselves.
        g_CpuInfo = refusal.cpuInfo;
        std::vector<uint8_t> d = original;
        SCOPED_TRACE(testing::Message() << "cpu " << refusal.cpuInfo << " count " << refusal.byteCount);
        EXPECT_EQ(MmxCrossFade(d.data(), source.data(), refusal.byteCount, 128), refusal.want);
        EXPECT_EQ(MmxMaskedBlend(d.data(), source.data(), mask.data(), refusal.byteCount, 128), refusal.want);
        EXPECT_EQ(MmxMaskedBlendRounded(d.data(), source.data(), mask.data(), refusal.byteCount, 128), refusal.want);
        // The three kernels were given the same buffer, so one comparison covers a write by any of
        // them.
        EXPECT_EQ(d, original);
    }
}

TEST(BlendKernels, EightBytesAreOneStepAndNothingBeyond) {
    // Only the MMX bit is needed.
    g_CpuInfo = kCpuMmxBit;
    std::vector<uint8_t> source(64, 100), mask(64, 255);
    std::vector<uint8_t> want(64, 10);
    // The first eight bytes become 10 + 90 * 128 / 256 = 55. The other 56 keep their 10, which
    // shows that the count is a limit and not rounded up to a wider step.
    std::fill(want.begin(), want.begin() + 8, uint8_t(55));
    std::vector<uint8_t> d(64, 10);
    EXPECT_EQ(MmxCrossFade(d.data(), source.data(), 8, 128), kBlendDone);
    EXPECT_EQ(d, want);

    // With mask and alpha both 255, the mask stage gives 99 and the alpha stage moves 88 of those
    // 89, giving 98. The rounded kernel further down reaches 100 first and ends at 99.
    std::fill(want.begin(), want.begin() + 8, uint8_t(98));
    d.assign(64, 10);
    EXPECT_EQ(MmxMaskedBlend(d.data(), source.data(), mask.data(), 8, 255), kBlendDone);
    EXPECT_EQ(d, want);

    std::fill(want.begin(), want.begin() + 8, uint8_t(99));
    d.assign(64, 10);
    EXPECT_EQ(MmxMaskedBlendRounded(d.data(), source.data(), mask.data(), 8, 255), kBlendDone);
    EXPECT_EQ(d, want);
}

TEST(BlendKernels, ProbeRecordsTheFeatureBitsOfThisProcessor) {
    // Cleared first, so the bits read below come from the probe and not from an earlier test.
    g_CpuInfo = 0;
    DetectCpuFeatures();
    uint32_t bits = g_CpuInfo;
    EXPECT_NE(bits & kCpuMmxBit, 0u);
#if defined(__x86_64__)
    // Every x86-64 processor also reports SSE (bit 25) and SSE2 (bit 26) there.
    EXPECT_NE(bits & (1u << 25), 0u);
    EXPECT_NE(bits & (1u << 26), 0u);
#elif !defined(__i386__)
    // On other processors the probe reports exactly the MMX bit, the one the public kernels insist
    // on, so they run there as well.
    EXPECT_EQ(bits, kCpuMmxBit);
#endif
}

// The render thread and the main thread blend at the same time, each its own frame, from the first call on.
TEST(BlendKernels, TwoThreadsBlendAtOnce) {
    // The probe writes the global that the public kernels read, so it is finished before the
    // second thread starts.
    DetectCpuFeatures();
    Batch batch;
    batch.SetMask(3, 1);
    auto work = [&batch](int32_t alpha, std::vector<uint8_t>* out) {
        for (int round = 0; round < 20; ++round) {
            // The batch is shared but only read. Each round begins from a fresh copy of the
            // destination owned by its thread, and each kernel blends onto the result of the one
            // before.
            std::vector<uint8_t> d = batch.destination;
            MmxMaskedBlend(d.data(), batch.source.data(), batch.mask.data(), int32_t(kPairs), alpha);
            MmxCrossFade(d.data(), batch.source.data(), int32_t(kPairs), alpha);
            MmxMaskedBlendRounded(d.data(), batch.source.data(), batch.mask.data(), int32_t(kPairs), alpha);
            *out = d;
        }
    };
    std::vector<uint8_t> first, second;
    std::thread other(work, 200, &second);
    work(100, &first);
    // The second result may be read only after the join. Until then the other thread still writes
    // to it.
    other.join();
    for (auto [alpha, got] : {std::pair{100, &first}, std::pair{200, &second}}) {
        std::vector<uint8_t> want = batch.destination;
        // The reference kernels run in the same order as in the threads, because each result feeds
        // the next. Different alphas on the two threads would reveal state shared between calls.
        BlendMaskedReference(want.data(), batch.source.data(), batch.mask.data(), kPairs, alpha);
        BlendCrossFadeReference(want.data(), batch.source.data(), kPairs, alpha);
        BlendMaskedRoundedReference(want.data(), batch.source.data(), batch.mask.data(), kPairs, alpha);
        EXPECT_EQ(*got, want) << "alpha " << alpha;
    }
}

} // namespace
