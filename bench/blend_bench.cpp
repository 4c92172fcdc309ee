// The blend kernels over a whole frame, each instruction set beside memcpy of the same bytes and the plain loops.
#include "render/blend_kernels.h"

#include "against_memcpy.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Times three blend kernels in a plain, an SSE2 and an AVX2 form over one 800 x 600 frame of three
// bytes a pixel, 1440000 bytes in all. main registers every kernel of the available sets under a
// name built by Name, runs them beside one memcpy, and then looks the times up by the same names
// to print ratios. All runs share the planes of TheFrames, so the kernels work on memory of the
// same size and placement.
constexpr size_t kFrame = 1440000;

struct Frames {
    std::vector<uint8_t> destination = std::vector<uint8_t>(kFrame + 8);
    std::vector<uint8_t> source = std::vector<uint8_t>(kFrame + 8);
    std::vector<uint8_t> mask = std::vector<uint8_t>(kFrame + 8);
    Frames() {
        // The fixed seed gives the same bytes on every run of the program. One generator step
        // feeds all three planes, each taking a different byte of the 32-bit state, whose overflow
        // simply wraps.
        uint32_t seed = 1;
        for (size_t i = 0; i < kFrame + 8; ++i) {
            seed = seed * 1664525u + 1013904223u;
            destination[i] = uint8_t(seed >> 24);
            source[i] = uint8_t(seed >> 16);
            mask[i] = uint8_t(seed >> 8);
        }
    }
};

// Built at the first call and kept until exit. Nothing refills the planes between benchmarks, so a
// run starts from whatever the one before left in destination.
Frames& TheFrames() {
    static Frames frames;
    return frames;
}

using KernelRun = void (*)(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t byteCount,
                           int32_t alpha);

// The kernel comes in as a plain function pointer, so each set pays the same cost for the call.
// Every kernel gets the same length and alpha 128, and ClobberMemory keeps the compiler from
// dropping the writes.
void RunKernel(benchmark::State& state, KernelRun run) {
    Frames& f = TheFrames();
    for (auto _ : state) {
        run(f.destination.data(), f.source.data(), f.mask.data(), kFrame, 128);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrame));
}

// Baseline: the least any kernel must do, moving the frame's bytes once.
void BM_Memcpy(benchmark::State& state) {
    Frames& f = TheFrames();
    for (auto _ : state) {
        std::memcpy(f.destination.data(), f.source.data(), kFrame);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrame));
}

// The entries of run must stand in the order of kKernelNames, since main uses one index for both.
struct Set {
    const char* name;
    bool available;
    KernelRun run[3];
};

const char* const kKernelNames[3] = {"CrossFade", "MaskedBlend", "MaskedBlendRounded"};

std::vector<Set> Sets() {
    return {
        {"Reference",
         true,
         {[](uint8_t* d, const uint8_t* s, const uint8_t*, size_t n, int32_t a) {
              // The cross-fade takes no mask, so a lambda without captures drops that argument and
              // still converts to KernelRun.
              BlendCrossFadeReference(d, s, n, a);
          },
          BlendMaskedReference, BlendMaskedRoundedReference}},
        {"Sse2",
         BlendSse2Available(),
         {[](uint8_t* d, const uint8_t* s, const uint8_t*, size_t n, int32_t a) { BlendCrossFadeSse2(d, s, n, a); },
          BlendMaskedSse2, BlendMaskedRoundedSse2}},
        {"Avx2",
         BlendAvx2Available(),
         {[](uint8_t* d, const uint8_t* s, const uint8_t*, size_t n, int32_t a) { BlendCrossFadeAvx2(d, s, n, a); },
          BlendMaskedAvx2, BlendMaskedRoundedAvx2}},
    };
}

// Gives for example "BM_CrossFade/Sse2". Registration and lookup both go through here, so the
// names cannot drift apart.
std::string Name(const char* kernel, const char* set) { return std::string("BM_") + kernel + "/" + set; }

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_Memcpy", BM_Memcpy)->Unit(benchmark::kMicrosecond);
    std::vector<Set> sets = Sets();
    // Sets the processor cannot run are left out here, so their kernels are never called.
    for (int k = 0; k < 3; ++k)
        for (const Set& set : sets)
            if (set.available)
                benchmark::RegisterBenchmark(Name(kKernelNames[k], set.name).c_str(), RunKernel, set.run[k])
                    ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Time gives 0.0 for a benchmark that did not run, for instance one left out by a filter, and
    // the divisions below test for that.
    double memcpyTime = reporter.Time("BM_Memcpy");
    std::printf("\nWhole frame (%zu bytes), time per call; goal: SIMD within 2x of memcpy, 4x faster than the "
                "reference (a ratio of 0: its baseline was not run)\n",
                kFrame);
    std::printf("%-20s %-10s %12s %12s %14s\n", "kernel", "set", "time (us)", "x memcpy", "x faster than ref");
    std::printf("%-20s %-10s %12.1f\n", "memcpy", "-", memcpyTime);
    for (int k = 0; k < 3; ++k) {
        double reference = reporter.Time(Name(kKernelNames[k], "Reference"));
        for (const Set& set : sets) {
            double time = reporter.Time(Name(kKernelNames[k], set.name));
            if (!set.available || time <= 0.0) continue;
            // With memcpy at 100 us, the reference at 1500 and this kernel at 300, the row shows
            // 3.00 and 5.00. The times are microseconds because each benchmark was registered with
            // that unit.
            std::printf("%-20s %-10s %12.1f %12.2f %14.2f\n", kKernelNames[k], set.name, time,
                        memcpyTime > 0.0 ? time / memcpyTime : 0.0, reference > 0.0 ? reference / time : 0.0);
        }
    }
    benchmark::Shutdown();
    return 0;
}
