// ComposeSelectScreen with four panels, a roll-over and four texts, beside ComposeAdvFrame (the scene below it) and
// memcpy of the bytes it reads; goal: under 1.5x ComposeAdvFrame.
#include "common/effect_records.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/adv_compositor.h"
#include "screens/choice_window.h"

#include "against_memcpy.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// Measures how much a choice window of four panels, four texts and a roll-over costs against the
// plain scene and against a memcpy of the bytes it reads. SetUp builds one shared state in the
// global layers and records, and both compose benchmarks call it first, so either can run alone or
// in any order. BestTimes collects the fastest run of each name while the library reports, and
// main turns those into ratios once all runs are done.
constexpr int32_t kPanelWidth = 600, kPanelHeight = 80, kGlyphs = 20;
// The scene (background and frame), four panels and the roll-over (colour and mask), four texts' coverage and colour.
constexpr size_t kBytesRead =
    2 * kFrameBytes + 5 * size_t(kPanelWidth) * kPanelHeight * 3 * 3 + 4 * size_t(kGlyphs) * 31 * 32 * 3 * 3;

// The static initialiser runs the lambda once, at the first call, and later calls return the
// stored result. A failed allocation is therefore remembered and makes both compose benchmarks
// skip.
bool SetUp() {
    static const bool ready = [] {
        DetectCpuFeatures();
        if (!AllocateLayers()) return false;
        g_ChoicePanelImage = new uint8_t[kFrameBytes];
        g_ChoicePanelMask = new uint8_t[kFrameBytes];
        g_ChoiceTextColour = new uint8_t[3072]();
        for (size_t i = 0; i < kFrameBytes; ++i) {
            g_ChoicePanelImage[i] = uint8_t(i * 13);
            // Every fifth byte is 0 and the rest lie between 201 and 249, so the mask holds both
            // extremes: byte 5 gives 0, byte 7 gives 207.
            g_ChoicePanelMask[i] = uint8_t(i % 5 == 0 ? 0 : 200 + i % 50);
            g_BackgroundLayer[i] = uint8_t(i * 7);
        }
        for (size_t i = 0; i < kGlyphPlaneBytes; ++i) g_ScratchLayer[i] = uint8_t(i * 3);
        g_Effects[1].kind = kKindShown;
        g_Effects[1].level = 255;
        // Counts from 1, leaving entry 0 alone. The panels start at y 40, 170, 300 and 430 and are
        // 80 high, so they never overlap and the last ends at 510. Each text starts 40 right of
        // and 20 below its panel's corner.
        for (int32_t n = 1; n <= 4; ++n) {
            g_ChoicePanels[n] = ChoiceWindowRecord{100, 40 + 130 * (n - 1), kPanelWidth, kPanelHeight, 0, 80 * n, 1, 0};
            g_ChoiceTextOrigins[n] = ChoiceWindowRecord{140, 60 + 130 * (n - 1), 0, 0, 0, 0, 0, 0};
            std::string text;
            for (int32_t j = 0; j < kGlyphs; ++j) text += "\x82\xa0";
            SetChoiceText(text.c_str(), n);
        }
        // Lies exactly over panel 2, whose y is 40 + 130 * 1 = 170, and has the same size.
        g_ChoiceRollOver = ChoiceWindowRecord{100, 170, kPanelWidth, kPanelHeight, 0, 400, 1, 2};
        return true;
    }();
    return ready;
}

void BM_ComposeSelectScreen(benchmark::State& state) {
    if (!SetUp()) return state.SkipWithError("no layers");
    for (auto _ : state) {
        ComposeSelectScreen();
        benchmark::ClobberMemory();
    }
}

// Draws from the same state as the window benchmark, so its time can serve as the divisor for the
// "x scene" column.
void BM_ComposeAdvFrame(benchmark::State& state) {
    if (!SetUp()) return state.SkipWithError("no layers");
    for (auto _ : state) {
        ComposeAdvFrame();
        benchmark::ClobberMemory();
    }
}

void BM_Memcpy(benchmark::State& state) { CopyTheBytesRead(state, kBytesRead); }

// The best time of each run by name.
class BestTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregates carry the same run name, and a small standard deviation would otherwise
            // pass for the best time.
            if (run.error_occurred || run.run_type == Run::RT_Aggregate) continue;
            // A new name starts at 0.0, which the test below reads as no time yet. Runs of 120,
            // 110 and 130 us leave 110.
            double& best = best_[run.run_name.str()];
            const double time = run.GetAdjustedRealTime();
            if (best == 0.0 || time < best) best = time;
        }
        // The base class still prints the usual console lines.
        ConsoleReporter::ReportRuns(runs);
    }
    // Uses find because the method is const and must not insert a name; a benchmark that did not
    // run gives 0.0.
    double Best(const std::string& name) const {
        const auto it = best_.find(name);
        return it == best_.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> best_;
};

} // namespace

BENCHMARK(BM_ComposeSelectScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeAdvFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BestTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double window = reporter.Best("BM_ComposeSelectScreen"), scene = reporter.Best("BM_ComposeAdvFrame"),
                 copy = reporter.Best("BM_Memcpy");
    std::printf("\nA choice window of four panels and texts, %zu bytes read; goal: under 1.5x ComposeAdvFrame\n",
                kBytesRead);
    std::printf("%-26s %12s %14s %12s\n", "", "time (us)", "x scene", "x memcpy");
    std::printf("%-26s %12.1f\n", "memcpy of the bytes read", copy);
    std::printf("%-26s %12.1f %14.2f %12.2f\n", "ComposeAdvFrame", scene, 1.0, copy > 0.0 ? scene / copy : 0.0);
    // A window of 3000 us over a scene of 2500 prints 1.20, within the goal. A missing divisor
    // prints 0.00 instead of dividing by zero.
    std::printf("%-26s %12.1f %14.2f %12.2f\n", "ComposeSelectScreen", window, scene > 0.0 ? window / scene : 0.0,
                copy > 0.0 ? window / copy : 0.0);
    return 0;
}
