// DrawSaveMenu of a full page (fourteen slots with numbers and labels, the highlight with its thumbnail and date)
// beside memcpy of the bytes it reads; goal: within 2x.
#include "common/effect_records.h"
#include "render/blend.h"
#include "render/layers.h"
#include "screens/save_menu.h"

#include "against_memcpy.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kSlots = 14;
constexpr int32_t kDateCells = 36;
// The background, the thumbnail, each label's 18 cells of 32 x 32 coverage with its white, the digits, the date's
// cells of 32 x 33 with their white.
constexpr size_t kBytesRead = kFrameBytes + 256 * 192 * 3 + size_t(kSlots) * (18 * 32 * 32 * 3 * 2 + 2 * 16 * 16 * 6) +
                              size_t(kDateCells) * 32 * 33 * 3 * 2;

bool SetUp() {
    static const bool ready = [] {
        DetectCpuFeatures();
        if (!AllocateLayers() || !InitSaveSystem(0, 1)) return false;
        std::memset(g_IncomingLayer, 90, kFrameBytes);
        std::memset(g_SaveMenuBuffers.partsImage, 180, kFrameBytes);
        std::memset(g_SaveMenuBuffers.partsMask, 255, kFrameBytes);
        for (size_t i = 0; i < kSaveLabelCanvasBytes; ++i) g_SaveMenuBuffers.labelCanvas[i] = uint8_t(i * 7);
        std::memset(g_SaveMenuBuffers.dateCanvas, 128, size_t(880) * kSaveDateCanvasRows * 3);
        g_SaveMenuButtons[kSaveMenuBackground].kind = kSaveMenuPictureBackground;
        for (int s = 0; s < kSlots; ++s)
            g_SaveMenuButtons[1 + s] = SaveMenuButton{40, 60 + 36 * s, 435, 20, 400, 0, 0, 0, kSaveMenuUsedSlot, s};
        g_Effects[7] = EffectRecord{36, 56, 240, 520, 440, 32, 255, 1, 1, 0};
        g_Effects[6].height = kDateCells;
        return true;
    }();
    return ready;
}

void BM_DrawSaveMenu(benchmark::State& state) {
    if (!SetUp()) return state.SkipWithError("no layers");
    for (auto _ : state) {
        DrawSaveMenu();
        benchmark::ClobberMemory();
    }
}

void BM_Memcpy(benchmark::State& state) { CopyTheBytesRead(state, kBytesRead); }

} // namespace

BENCHMARK(BM_DrawSaveMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    AgainstMemcpyReporter reporter("BM_DrawSaveMenu");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nA full save page, %zu bytes read; goal: within 2x memcpy\n", kBytesRead);
    reporter.PrintTable("DrawSaveMenu");
    return 0;
}
