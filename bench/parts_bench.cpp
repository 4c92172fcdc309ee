// The post-effects, the object-parts layer, the bake of the menu objects and one sprite-animation frame, each beside
// memcpy of the bytes it reads (for the sprite frame: the bytes it writes).
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "platform/files.h"
#include "render/blend.h"
#include "render/layers.h"
#include "render/part_planes.h"
#include "scene/animations.h"
#include "scene/layer_copies.h"
#include "scene/menu_state.h"
#include "scene/post_effects.h"

#include "against_memcpy.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Times seven rendering steps, each against a memcpy of a matching byte count. The kSteps table
// pairs every step with its baseline; main registers both, then runs them one pair at a time, so
// each printed table has a reporter of its own. Each benchmark body fills the global layers and
// records its step works on, then calls that step in the timed loop. The layers are allocated by
// the first benchmark that needs them, shared by the later ones, and freed by main after the last
// pair.
constexpr int32_t kBakedWidth = 96, kBakedHeight = 64;
// One plane of one object: 96 * 64 * 3 = 18,432 bytes.
constexpr size_t kBakedBytes = size_t(kBakedWidth) * kBakedHeight * 3;

// A linear congruential generator, wrapping at 32 bits. The top byte is taken because the low bits
// of such a generator repeat after short periods. The same seed gives the same bytes, so separate
// runs work on equal data.
void Fill(uint8_t* bytes, size_t count, uint32_t seed) {
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = uint8_t(seed >> 24);
    }
}

bool SetUpLayers() {
    // The static runs the set-up once per process and keeps its result, so a failed allocation is
    // not tried again and later callers get false too.
    static const bool ready = [] {
        DetectCpuFeatures();
        if (!AllocateLayers()) return false;
        uint32_t seed = 1;
        // Seeds 1 to 5, one per layer, so that no two layers start from the same seed.
        for (uint8_t* layer : {g_FrameBuffer, g_BackgroundLayer, g_IncomingLayer, g_PartsImage, g_PartsMask})
            Fill(layer, kFrameBytes, seed++);
        return true;
    }();
    return ready;
}

// A picture with soft shapes, packed as the sample's pictures are, in a folder of its own.
bool SetUpPictureArchive() {
    static const bool ready = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "advengine-parts-bench";
        std::filesystem::create_directories(folder);
        Picture picture = MakePicture(800, 600, Rgb{0, 0, 0}, 0);
        DrawEllipse(&picture, 400, 320, 170, 260, Rgb{0xd0, 0x60, 0x70}, 255, 10);
        DrawEllipse(&picture, 400, 200, 80, 95, Rgb{0xf4, 0xd8, 0xc8}, 255, 6);
        // The archive is written before the current folder changes, so a failed write leaves the
        // process where it was. After success the new folder stays current for the rest of the
        // run.
        if (!WriteBytesToFile((folder / "data01.odn").string(),
                              BuildIndexedArchive({PackRunLength4(picture)}, OffsetBase::FileStart)))
            return false;
        return platform::SetCurrentFolder(folder.string());
    }();
    return ready;
}

// Shared body of the three shakes and the negative; only the flags differ. The record is written
// anew inside the loop, so every pass starts from the same state whatever ApplyScreenEffects
// leaves in it.
void RunShake(benchmark::State& state, int32_t flags) {
    if (!SetUpLayers()) return state.SkipWithError("no layers");
    for (auto _ : state) {
        // Phase 0 of every kind moves the picture.
        g_Effects[12] = EffectRecord{16, 0, 0, 0, 0, 0, 0, 0, flags, 0};
        ApplyScreenEffects();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}

void BM_ShakeVertical(benchmark::State& state) { RunShake(state, kScreenShakeVertical); }
void BM_ShakeHorizontal(benchmark::State& state) { RunShake(state, kScreenShakeHorizontal); }
void BM_ShakeDiagonal(benchmark::State& state) { RunShake(state, kScreenShakeDiagonal); }
void BM_Negative(benchmark::State& state) { RunShake(state, kScreenNegative); }

void BM_DrawObjParts(benchmark::State& state) {
    // The planes must exist before the two fills below write a whole frame into each; a failed
    // allocation skips the benchmark.
    if (!SetUpLayers() || !AllocatePlanePair(g_ObjParts, 800, 600)) return state.SkipWithError("no planes");
    Fill(g_ObjPartsImage, kFrameBytes, 11);
    Fill(g_ObjPartsMask, kFrameBytes, 12);
    g_Effects[23] = EffectRecord{0, 0, 0, 0, 800, 600, 200, 0, kKindShown | 0x1000000, 0};
    for (auto _ : state) {
        DrawObjParts();
        benchmark::ClobberMemory();
    }
    // Image, mask and destination, one frame each: the same amount BM_MemcpyObjParts copies.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(3 * kFrameBytes));
}

// Two whole-layer cross-fades (each reads two layers) and the objects' colour, mask and destination.
constexpr size_t kBakeBytesRead = 4 * kFrameBytes + size_t(kMenuObjectCount) * 3 * kBakedBytes;

void BM_Bake48Objects(benchmark::State& state) {
    if (!SetUpLayers()) return state.SkipWithError("no layers");
    // Lays the objects out eight to a row. The source tiles touch (steps of 96 and 64), while the
    // destinations step by 98 both ways and so never overlap. Object 47 is column 7, row 5: it
    // lands at 694, 498 and ends at 790, 562, within 800 x 600; its source starts at 672, 320.
    for (int32_t i = 0; i < kMenuObjectCount; ++i)
        g_MenuObjects[i] = PartRecord{8 + 98 * (i % 8),
                                      8 + 98 * (i / 8),
                                      kBakedWidth,
                                      kBakedHeight,
                                      96 * (i % 8),
                                      64 * (i / 8),
                                      0,
                                      0,
                                      1,
                                      0,
                                      0,
                                      0};
    // Nothing is refilled between passes, so only the bake is timed.
    for (auto _ : state) {
        BakePartsIntoBackground(kMenuObjectCount);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBakeBytesRead));
}

// Colour and mask of a whole frame.
constexpr size_t kSpriteBytesWritten = 2 * kFrameBytes;

void BM_AdvanceAnimation(benchmark::State& state) {
    if (!SetUpLayers() || !SetUpPictureArchive()) return state.SkipWithError("no picture archive");
    SetAnimationFrame(0, 0, 0, 1 << 30, 0, 0, 0, 0, 800, 600);
    SetAnimationFrameCount(1, 0);
    // One record serves all passes, so whatever AdvanceAnimation changes in it carries over to the
    // next.
    EffectRecord sprite{};
    sprite.kind = 0x4000;
    for (auto _ : state) {
        // Taken and released in every pass, so the lock's cost is part of the measured time.
        StateLockGuard hold;
        AdvanceAnimation(&sprite, 0, g_CharacterImage0, g_CharacterMask0);
        benchmark::ClobberMemory();
    }
    // Counts output, because the input is run-length packed and its size depends on the picture.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSpriteBytesWritten));
}

void BM_MemcpyFrame(benchmark::State& state) { CopyTheBytesRead(state, kFrameBytes); }
void BM_MemcpyObjParts(benchmark::State& state) { CopyTheBytesRead(state, 3 * kFrameBytes); }
void BM_MemcpyBake(benchmark::State& state) { CopyTheBytesRead(state, kBakeBytesRead); }
void BM_MemcpySprite(benchmark::State& state) { CopyTheBytesRead(state, kSpriteBytesWritten); }

// The names serve both for registration and in main's filter. A step's name must begin with the
// three characters "BM_", which main cuts off for the table. The goal is only printed, not
// checked.
struct Step {
    const char* step;
    void (*run)(benchmark::State&);
    const char* baseline;
    void (*copy)(benchmark::State&);
    const char* description;
    const char* goal;
};
const Step kSteps[] = {
    {"BM_ShakeVertical", BM_ShakeVertical, "BM_MemcpyFrame", BM_MemcpyFrame, "Vertical shake of the frame, 16 rows",
     "within 2x memcpy"},
    {"BM_ShakeHorizontal", BM_ShakeHorizontal, "BM_MemcpyFrame", BM_MemcpyFrame,
     "Horizontal shake of the frame, 16 columns", "within 2x memcpy"},
    {"BM_ShakeDiagonal", BM_ShakeDiagonal, "BM_MemcpyFrame", BM_MemcpyFrame, "Diagonal shake of the frame, 16 pixels",
     "within 2x memcpy"},
    {"BM_Negative", BM_Negative, "BM_MemcpyFrame", BM_MemcpyFrame, "Negative picture of the frame", "within 2x memcpy"},
    {"BM_DrawObjParts", BM_DrawObjParts, "BM_MemcpyObjParts", BM_MemcpyObjParts,
     "An 800 x 600 object part at alpha 200", "reported"},
    {"BM_Bake48Objects", BM_Bake48Objects, "BM_MemcpyBake", BM_MemcpyBake,
     "48 menu objects of 96 x 64 baked into the background", "reported"},
    {"BM_AdvanceAnimation", BM_AdvanceAnimation, "BM_MemcpySprite", BM_MemcpySprite,
     "One sprite frame: an 800 x 600 picture read from its archive and decoded", "under 3 ms"},
};

} // namespace

int main(int argc, char** argv) {
    for (const Step& s : kSteps) {
        benchmark::RegisterBenchmark(s.step, s.run)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(s.baseline, s.copy)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const Step& s : kSteps) {
        AgainstMemcpyReporter reporter(s.step);
        // The anchors demand a whole name, as in ^(BM_Bake48Objects|BM_MemcpyBake)$, so the other
        // pairs stay out of this run.
        benchmark::RunSpecifiedBenchmarks(&reporter, std::string("^(") + s.step + "|" + s.baseline + ")$");
        std::printf("\n%s; goal: %s\n", s.description, s.goal);
        reporter.PrintTable(s.step + 3);
        std::printf("\n");
    }
    benchmark::Shutdown();
    // Must follow the last run: SetUpLayers would still answer true from its static, though the
    // layers are gone.
    FreePartPlanes();
    FreeLayers();
    return 0;
}
