// The character layers: three full-screen bodies drawn with the rounded kernel, beside memcpy of the bytes read.
#include "common/state_lock.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/characters.h"
#include "scene/effects.h"

#include "against_memcpy.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Each body reads the frame, its colour and its mask over the whole frame.
constexpr size_t kBytesRead = 3 * 3 * kFrameBytes;

// The same seed gives the same bytes again, so repeated set-ups start from equal pictures.
void Fill(uint8_t* bytes, size_t count, uint32_t seed) {
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = uint8_t(seed >> 24);
    }
}

// Runs at every call of the benchmark function, which the library may make several times while it
// looks for a suitable iteration count. The character layers are only asked for once the frame
// layers exist.
bool SetUpStage() {
    DetectCpuFeatures();
    if (!AllocateLayers() || !AllocCharacterLayers()) return false;
    // Counting the seed up gives each plane its own bytes: the frame takes 1, slot 0 takes 2 and
    // 3, slot 1 takes 4 and 5.
    uint32_t seed = 1;
    Fill(g_FrameBuffer, kFrameBytes, seed++);
    for (int s = 0; s < kCharacterSlotCount; ++s) {
        Fill(g_CharacterSlots[s].bodyColour, kFrameBytes, seed++);
        Fill(g_CharacterSlots[s].bodyMask, kFrameBytes, seed++);
        // Bodies at rest with their blink counters running, one of them mid-fade.
        g_Effects[40 + s] = EffectRecord{0, 0, 0, 0, 800, 600, s == 2 ? 128 : 255, 1, kKindShown, 0};
        // The body records start at 40 and these at 43, so the two ranges stay apart only up to
        // three slots.
        g_Effects[43 + s] = EffectRecord{0, 0, 0, 0, 64, 32, 3, 2, 1, 4};
    }
    return true;
}

void BM_ComposeThreeBodies(benchmark::State& state) {
    if (!SetUpStage()) return state.SkipWithError("no layers");
    for (auto _ : state) {
        // Taken and released within each iteration, so the cost of the lock is part of the
        // measured time.
        StateLockGuard hold;
        ComposeCharacterLayers();
        benchmark::ClobberMemory();
    }
    // The same byte count as the memcpy run, which makes the two throughput figures directly
    // comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytesRead));
}

void BM_MemcpyOfTheBytesRead(benchmark::State& state) { CopyTheBytesRead(state, kBytesRead); }

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_ComposeThreeBodies", BM_ComposeThreeBodies)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_MemcpyOfTheBytesRead", BM_MemcpyOfTheBytesRead)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Must equal the registered name exactly: the reporter files every other name under the
    // baseline.
    AgainstMemcpyReporter reporter("BM_ComposeThreeBodies");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThree full-screen character bodies, %zu bytes read a frame; goal: well under the 33 ms frame\n",
                kBytesRead);
    reporter.PrintTable("ComposeCharacterLayers");
    benchmark::Shutdown();
    // The layers are allocated inside the benchmark, so they are freed only after all runs are
    // over. The early return above comes before any allocation.
    FreeCharacterLayers();
    FreeLayers();
    return 0;
}
