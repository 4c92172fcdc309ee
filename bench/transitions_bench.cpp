// One step of the rule-image transitions and of the mask fade over the whole frame, beside memcpy of the frame and
// a plain loop that only tests every rule byte; then each kind's loop in every instruction set, in a table beside
// memcpy and the kind's bound (the bytes it must move, in memcpys of the frame).
#include "render/blend.h"
#include "render/blend_kernels.h"
#include "render/layers.h"
#include "render/rule_kernels.h"
#include "scene/effects.h"
#include "scene/transitions.h"

#include "against_memcpy.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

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

// Each kind's loop as its step calls it, at the same thresholds as above. The hard rule step reads the rule, the
// incoming picture and the frame and writes the frame (about 2 memcpys of it); the others read the rule and read
// and write the mask (about 1.5).
struct Kind {
    const char* name;
    RuleStep step;
    bool readsIncoming;
    double bound;
};
const Kind kKinds[] = {
    {"RuleHard", {RuleOp::Copy, 112, false, 0, 0}, true, 2.0},
    {"RuleSoft", {RuleOp::AddToOld, 128, false, 16, 0}, false, 1.5},
    {"RuleGraded", {RuleOp::AddToRule, 128, false, -128, 0}, false, 1.5},
    {"FadeToHard", {RuleOp::Fill, 128, false, 0, 255}, false, 1.5},
    {"FadeFromHard", {RuleOp::Fill, 129, true, 0, 0}, false, 1.5},
    {"FadeFromSoft", {RuleOp::AddToOld, 128, true, -16, 0}, false, 1.5},
};

struct Set {
    const char* name;
    bool available;
    void (*run)(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RuleStep&);
};

std::string KernelName(const Kind& kind, const Set& set) {
    return std::string("BM_Loop/") + kind.name + "/" + set.name;
}

void RunLoop(benchmark::State& state, const Kind* kind, const Set* set) {
    Prepare();
    uint8_t* target = kind->readsIncoming ? g_BackgroundLayer : g_ScratchLayer;
    for (auto _ : state) {
        set->run(target, g_IncomingLayer, g_RuleImage, kPixels, kind->step);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_Memcpy", BM_Memcpy)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_RuleTestOnly", BM_RuleTestOnly)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_RuleHard", BM_RuleHard)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_RuleSoft", BM_RuleSoft)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_RuleGraded", BM_RuleGraded)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_MaskFadeToHard", BM_MaskFadeToHard)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_MaskFadeToSoft", BM_MaskFadeToSoft)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_MaskFadeToGraded", BM_MaskFadeToGraded)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_MaskFadeFromHard", BM_MaskFadeFromHard)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_MaskFadeFromSoft", BM_MaskFadeFromSoft)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_MaskFadeFromGraded", BM_MaskFadeFromGraded)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_SlideStep", BM_SlideStep)->Unit(benchmark::kMicrosecond);
    static const Set sets[] = {
        {"Reference", true, RuleStepReference},
        {"Sse2", BlendSse2Available(), RuleStepSse2},
        {"Avx2", BlendAvx2Available(), RuleStepAvx2},
    };
    for (const Kind& kind : kKinds)
        for (const Set& set : sets)
            if (set.available)
                benchmark::RegisterBenchmark(KernelName(kind, set).c_str(), RunLoop, &kind, &set)
                    ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double copy = reporter.Time("BM_Memcpy");
    std::printf(
        "\nWhole frame, time per call; goal: within 1.5x of the bound (a ratio of 0: its baseline was not run)\n");
    std::printf("%-14s %-10s %12s %10s %10s %10s\n", "loop", "set", "time (us)", "x memcpy", "bound", "x bound");
    std::printf("%-14s %-10s %12.1f\n", "memcpy", "-", copy);
    for (const Kind& kind : kKinds)
        for (const Set& set : sets) {
            const double time = reporter.Time(KernelName(kind, set));
            if (!set.available || time <= 0.0) continue;
            const double ratio = copy > 0.0 ? time / copy : 0.0;
            std::printf("%-14s %-10s %12.1f %10.2f %10.2f %10.2f\n", kind.name, set.name, time, ratio, kind.bound,
                        ratio / kind.bound);
        }
    benchmark::Shutdown();
    return 0;
}
