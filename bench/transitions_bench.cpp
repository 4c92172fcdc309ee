// One step of the rule-image transitions over the whole frame, beside memcpy of the frame and a plain loop that
// only tests every rule byte (the least a rule step must do).
#include "render/blend.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/transitions.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kPixels = size_t(kFrameWidth) * kFrameHeight;

struct Scene {
    Scene() {
        AllocateLayers();
        DetectCpuFeatures();
        uint32_t seed = 7;
        for (size_t i = 0; i < kPixels; ++i) {
            seed = seed * 1664525u + 1013904223u;
            std::memset(g_RuleImage + i * 3, int(seed >> 24), 3);
        }
        std::memset(g_IncomingLayer, 0x22, kFrameBytes);
    }
};

void Prepare() { static Scene scene; }

void BM_Memcpy(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        std::memcpy(g_BackgroundLayer, g_IncomingLayer, kFrameBytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

// Baseline: every rule byte tested, nothing written.
void BM_RuleTestOnly(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        size_t passing = 0;
        for (size_t i = 0; i < kPixels; ++i) passing += g_RuleImage[i * 3] >= 128 ? 1 : 0;
        benchmark::DoNotOptimize(passing);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

// A step of each kind at a threshold half the pixels pass; the record is put back so every step is alike.
void RunRuleStep(benchmark::State& state, int32_t kind, int32_t rate) {
    Prepare();
    for (auto _ : state) {
        g_Effects[27] = EffectRecord{0, 0, 0, 0, 0, 0, 128 + rate, 0, kind, rate};
        g_ActiveEffect = 27;
        StepRuleTransition();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

void BM_RuleHard(benchmark::State& state) { RunRuleStep(state, kRuleHard, 16); }
void BM_RuleSoft(benchmark::State& state) { RunRuleStep(state, kRuleSoft, 16); }
void BM_RuleGraded(benchmark::State& state) { RunRuleStep(state, kRuleGraded, 15); }

// A mask-fade step of each kind at a threshold half the pixels pass, on the scratch layer the fade masks.
void RunMaskFadeStep(benchmark::State& state, int32_t flags, int32_t threshold) {
    Prepare();
    for (auto _ : state) {
        g_MaskFade = MaskFadeState{threshold, 0, flags, 16};
        StepMaskFadeEffect();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

void BM_MaskFadeToHard(benchmark::State& state) { RunMaskFadeStep(state, kMaskFadeToHard, 144); }
void BM_MaskFadeToSoft(benchmark::State& state) { RunMaskFadeStep(state, kMaskFadeToSoft, 144); }
void BM_MaskFadeToGraded(benchmark::State& state) { RunMaskFadeStep(state, kMaskFadeToGraded, 143); }
void BM_MaskFadeFromHard(benchmark::State& state) { RunMaskFadeStep(state, kMaskFadeFromHard, 112); }
void BM_MaskFadeFromSoft(benchmark::State& state) { RunMaskFadeStep(state, kMaskFadeFromSoft, 112); }
void BM_MaskFadeFromGraded(benchmark::State& state) { RunMaskFadeStep(state, kMaskFadeFromGraded, 113); }

void BM_SlideStep(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        g_Effects[2] = EffectRecord{400, 0, 400, 0, 400, 0, 1, 0, 0, 40};
        DrawSlideTransitionStep(g_FrameBuffer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_RuleTestOnly);
BENCHMARK(BM_RuleHard);
BENCHMARK(BM_RuleSoft);
BENCHMARK(BM_RuleGraded);
BENCHMARK(BM_MaskFadeToHard);
BENCHMARK(BM_MaskFadeToSoft);
BENCHMARK(BM_MaskFadeToGraded);
BENCHMARK(BM_MaskFadeFromHard);
BENCHMARK(BM_MaskFadeFromSoft);
BENCHMARK(BM_MaskFadeFromGraded);
BENCHMARK(BM_SlideStep);

} // namespace

BENCHMARK_MAIN();
