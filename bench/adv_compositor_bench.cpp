// The adventure compositor on a busy scene, beside memcpy of the bytes the composition reads.
#include "archive/system_files.h"
#include "common/state_lock.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/adv_compositor.h"
#include "scene/effects.h"
#include "screens/window_buttons.h"

#include "against_memcpy.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kWindowRows = 166;
constexpr int32_t kCells = 130;

// What the busy scene reads: the background cross-fade and the fade overlay (frame and source, whole frame each),
// the window body (frame, parts, mask over its rows) and every text row of shadow and glyph (colour, mask, frame).
size_t BytesRead() {
    size_t text = 0;
    for (int32_t j = 0; j < kCells; ++j) text += size_t(32) * 2 * 3 * 3 * (j % 26 == 25 ? 64 : 32);
    return 2 * kFrameBytes + 3 * kWindowRows * 2400 + text + 2 * kFrameBytes;
}

void Fill(uint8_t* bytes, size_t count, uint32_t seed) {
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = uint8_t(seed >> 24);
    }
}

void SetUpBusyScene() {
    DetectCpuFeatures();
    if (!AllocateLayers()) return;
    uint32_t seed = 1;
    for (uint8_t* layer : {g_FrameBuffer, g_BackgroundLayer, g_IncomingLayer, g_PartsImage, g_PartsMask})
        Fill(layer, kFrameBytes, seed++);
    Fill(g_GlyphCanvas, kGlyphPlaneBytes, seed++);
    Fill(g_GlyphMask, kGlyphPlaneBytes, seed++);
    std::memset(g_Effects, 0, sizeof g_Effects);
    g_Effects[1] = EffectRecord{0, 0, 0, 0, 0, 0, 128, 0, kKindFadeIn, 0};
    g_Effects[5] = EffectRecord{0, 0, 0, 0, 0, int32_t(kWindowRows), 255, 0, kKindShown, 0};
    g_Effects[16].kind = kKindShown;
    g_WindowLayout[6] = WindowButton{600, 560, 64, 24, 0, 40, 0, 0, 1, 0, 0, 0};
    g_WindowLayout[8] = WindowButton{680, 560, 64, 24, 64, 40, 0, 0, 1, 0, 0, 0};
    g_Effects[6] = EffectRecord{101, 88, 0, 0, 0, kCells, 255, 0, kKindShown, kCells};
    g_FontShadow = 1;
    g_Effects[10] = EffectRecord{0, 0, 0, 0, 0, 0, 100, 0, kKindFadeIn, 0};
}

void BM_ComposeBusyScene(benchmark::State& state) {
    SetUpBusyScene();
    for (auto _ : state) {
        StateLockGuard hold;
        ComposeAdvFrame();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BytesRead()));
}

void BM_MemcpyOfTheBytesRead(benchmark::State& state) { CopyTheBytesRead(state, BytesRead()); }

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_ComposeBusyScene", BM_ComposeBusyScene)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_MemcpyOfTheBytesRead", BM_MemcpyOfTheBytesRead)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    AgainstMemcpyReporter reporter("BM_ComposeBusyScene");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nBusy scene (background cross-fade, window, %d text cells with shadow, fade overlay), %zu bytes "
                "read a frame; goal: under 3000 us a frame on one core\n",
                kCells, BytesRead());
    reporter.PrintTable("ComposeAdvFrame");
    benchmark::Shutdown();
    FreeLayers();
    return 0;
}
