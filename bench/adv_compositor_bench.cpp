// The adventure compositor on a busy scene, the title-type menu's save list and a menu of 48 sliding objects, the
// full message log with four panels and the fullest flowchart, each beside memcpy of the bytes its composition reads.
#include "archive/system_files.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/adv_compositor.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "screens/flowchart.h"
#include "screens/full_log.h"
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
// Destination, source and mask bytes of one pixel of a masked blit.
constexpr size_t kMaskedPixel = 3 * 3;

// What the busy scene reads: the background cross-fade and the fade overlay (frame and source, whole frame each),
// the window body (frame, parts, mask over its rows) and every text row of shadow and glyph (colour, mask, frame).
size_t BusySceneBytes() {
    size_t text = 0;
    for (int32_t j = 0; j < kCells; ++j) text += size_t(32) * 2 * kMaskedPixel * (j % 26 == 25 ? 64 : 32);
    return 2 * kFrameBytes + 3 * kWindowRows * 2400 + text + 2 * kFrameBytes;
}

constexpr int kSlots = 14, kPageItems = 5, kDateCells = 36;
constexpr int32_t kObjectZeroWidth = 600, kObjectZeroHeight = 40;

// The save list: the slot highlight, the thumbnail (cross-faded), the date cells (33 rows each), the page items,
// 18 title cells of 32 rows a slot, the slot numbers (tens from slot 10) and object 0 (one row more).
size_t TitleListBytes() {
    size_t date = 0;
    for (int j = 0; j < kDateCells; ++j) date += size_t(33) * kMaskedPixel * (j % 26 == 25 ? 48 : 32);
    const size_t digits = kSlots + (kSlots - 9);
    return size_t(440) * 32 * kMaskedPixel + size_t(256) * 192 * 3 * 2 + date +
           size_t(kPageItems) * 96 * 24 * kMaskedPixel + size_t(kSlots) * 18 * 32 * 32 * kMaskedPixel +
           digits * 16 * 16 * kMaskedPixel + size_t(kObjectZeroWidth) * (kObjectZeroHeight + 1) * kMaskedPixel;
}

constexpr int32_t kSlideWidth = 64, kSlideHeight = 32;
size_t SlidingObjectsBytes() { return size_t(kMenuObjectCount) * kSlideWidth * kSlideHeight * kMaskedPixel; }

void Fill(uint8_t* bytes, size_t count, uint32_t seed) {
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = uint8_t(seed >> 24);
    }
}

bool SetUpLayers() {
    DetectCpuFeatures();
    if (!AllocateLayers()) return false;
    uint32_t seed = 1;
    for (uint8_t* layer : {g_FrameBuffer, g_BackgroundLayer, g_IncomingLayer, g_PartsImage, g_PartsMask, g_ScratchLayer,
                           g_MenuPartsImage})
        Fill(layer, kFrameBytes, seed++);
    Fill(g_GlyphCanvas, kGlyphPlaneBytes, seed++);
    Fill(g_GlyphMask, kGlyphPlaneBytes, seed++);
    std::memset(g_Effects, 0, sizeof g_Effects);
    std::memset(g_MenuItems, 0, sizeof g_MenuItems);
    std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
    std::memset(g_WindowLayout, 0, sizeof g_WindowLayout);
    return true;
}

void SetUpBusyScene() {
    g_GameMode = 0;
    g_Effects[1] = EffectRecord{0, 0, 0, 0, 0, 0, 128, 0, kKindFadeIn, 0};
    g_Effects[5] = EffectRecord{0, 0, 0, 0, 0, int32_t(kWindowRows), 255, 0, kKindShown, 0};
    g_Effects[16].kind = kKindShown;
    g_WindowLayout[6] = WindowButton{600, 560, 64, 24, 0, 40, 0, 0, 1, 0, 0, 0};
    g_WindowLayout[8] = WindowButton{680, 560, 64, 24, 64, 40, 0, 0, 1, 0, 0, 0};
    g_Effects[6] = EffectRecord{101, 88, 0, 0, 0, kCells, 255, 0, kKindShown, kCells};
    g_FontShadow = 1;
    g_Effects[10] = EffectRecord{0, 0, 0, 0, 0, 0, 100, 0, kKindFadeIn, 0};
}

// Fourteen saved slots with their titles and numbers, the third hovered, five page items and the list's frame.
void SetUpTitleList() {
    g_GameMode = kModeTitleMenu;
    g_Effects[9].kind = 1;
    for (int s = 0; s < kSlots; ++s)
        g_MenuItems[s] = MenuItemRecord{60, 30 + 36 * s, 435, 20, 0, 0, 400, 0, 1, s, 0, 1};
    for (int i = 0; i < kPageItems; ++i)
        g_MenuItems[15 + i] = MenuItemRecord{600 + 40 * (i % 2), 440 + 28 * i, 96, 24, 0, 340, 0, 0, 2, 3, 0, 0};
    g_MenuObjects[0] = PartRecord{100, 550, kObjectZeroWidth, kObjectZeroHeight, 0, 400, 0, 0, 1, 0, 0, 0};
    g_Effects[7] = EffectRecord{56, 98, 240, 520, 440, 32, 255, 2, 1, 2};
    g_Effects[6].height = kDateCells;
}

// Every menu object drifting in, held by its delay so that each frame draws and steps all 48.
void SetUpSlidingObjects() {
    g_GameMode = kModeMenuScreen;
    g_Effects[9].kind = 1;
    for (int i = 0; i < kMenuObjectCount; ++i) {
        g_MenuObjects[i] = PartRecord{
            16 + 96 * (i % 8), 20 + 90 * (i / 8), kSlideWidth, kSlideHeight, 0, 64 * (i % 6), 0, 0, 4, 0, 0, 4};
        g_ObjectMoves[i] = g_MenuObjects[i];
        g_ObjectMoves[i].x += 20;
        g_ObjectMoves[i].value = 1 << 30;
        g_ObjectMoves[i].secondValue = 255;
    }
}

// The full log: the saved scene cross-faded and the frame picture over the whole frame, then four panels of three
// lines with their shadows, 256-wide names and voice buttons, and the older arrow's highlight.
constexpr int32_t kLogCells = 78;
size_t FullLogBytes() {
    size_t text = 0;
    for (int32_t j = 0; j < kLogCells; ++j) text += size_t(32) * 2 * kMaskedPixel * (j % 26 == 25 ? 64 : 32);
    return 2 * kFrameBytes + 3 * kFrameBytes + 4 * (text + size_t(256) * 34 * kMaskedPixel + 24 * 22 * kMaskedPixel) +
           64 * 64 * kMaskedPixel;
}

// A picture number of the object-part archive, which the benchmark has not: the log is set up without a picture.
constexpr int32_t kNoLogPicture = 1502;

void SetUpFullLog() {
    g_GameMode = kModeFullLog;
    InitFullLogScreen(kNoLogPicture);
    uint32_t seed = 50;
    for (uint8_t* layer : {g_FullLog.savedScreen, g_FullLog.pictureColour, g_FullLog.pictureMask, g_NameTemplateImage,
                           g_NameTemplateMask})
        Fill(layer, kFrameBytes, seed++);
    for (int k = 0; k < kFullLogPanelCount; ++k) {
        FullLogPanel& panel = g_FullLog.panels[k];
        Fill(panel.colour, kGlyphPlaneBytes, seed++);
        Fill(panel.mask, kGlyphPlaneBytes, seed++);
        panel.cells = kLogCells;
        panel.name = k + 1;
        panel.voice = k + 1;
    }
    g_FullLog.highlight = FullLogHighlight{1, 735, 20, 428, 220, 64, 64};
    g_WindowLayout[16].enabled = 1;
    g_FontShadow = 1;
}

bool ComposeFullLog() { return ComposeFullLogScreen(); }

// The fullest chart: 200 routes of 64 x 16 and 128 nodes of 48 x 32 (both with their masks, over 17 and 33 rows),
// the marker and highlight on a node, an 80 x 60 thumbnail, three digits and the chart fade.
constexpr size_t kRouteBytes = 64 * 17 * 3 * 2, kNodeBytes = 48 * 33 * 3 * 2;
size_t FullChartBytes() {
    return kFrameBytes * 3 + 200 * kRouteBytes + 130 * kNodeBytes + 80 * 60 * 3 * 2 + 3 * 16 * 21 * 3 * 2;
}

void SetUpFullChart() {
    g_GameMode = kModeChart;
    uint32_t seed = 70;
    for (uint8_t* layer : {g_CharacterImage0, g_CharacterMask0, g_CharacterImage1, g_CharacterMask1, g_MenuPartsMask})
        Fill(layer, kFrameBytes, seed++);
    for (int i = 0; i < 200; ++i)
        g_ChartRoutes[i] = ChartRecord{(i % 10) * 72, (i / 10) * 28, 64, 16, 0, 200, 0, 0, 0, 0, 2};
    for (int i = 0; i < kChartNodeCount; ++i)
        g_ChartObjects[i] = ChartRecord{(i % 16) * 50, (i / 16) * 70, 48, 32, 8, 16, 80, 60, 0, 0, 1};
    g_ChartMarker = ChartRecord{0, 0, 48, 32, 0, 100, 0, 0, 0, 0, 1};
    SetPlace(g_Effects[7], 50, 0, 64, 0, 48, 32);
    g_Effects[7].kind = kKindShown;
    g_ChartThumbnail = ChartRecord{640, 340, 80, 60, 8, 16, 0, 0, 0, 0, 1};
    g_ChartValue = ChartValue{ChartRecord{400, 560, 16, 20, 0, 300, 0, 0, 0, 0, 1}, 123, 123};
    g_Effects[10] = EffectRecord{0, 0, 0, 0, 0, 0, 100, 0, kKindFadeIn, 0};
}

struct Scene {
    const char* step;
    const char* baseline;
    void (*setUp)();
    size_t (*bytes)();
    const char* description;
    const char* goal;
    bool (*compose)();
    const char* label;
};
const Scene kScenes[] = {
    {"BM_ComposeBusyScene", "BM_MemcpyBusyScene", SetUpBusyScene, BusySceneBytes,
     "Busy scene (background cross-fade, window, 130 text cells with shadow, fade overlay)", "3000", ComposeAdvFrame,
     "ComposeAdvFrame"},
    {"BM_ComposeTitleList", "BM_MemcpyTitleList", SetUpTitleList, TitleListBytes,
     "Title-type menu (14 slots with titles and numbers, the hovered slot's thumbnail and date, page items)", "1000",
     ComposeAdvFrame, "ComposeAdvFrame"},
    {"BM_Compose48SlidingObjects", "BM_Memcpy48SlidingObjects", SetUpSlidingObjects, SlidingObjectsBytes,
     "Menu of 48 sliding objects of 64 x 32 (drawn and stepped every frame)", "1000", ComposeAdvFrame,
     "ComposeAdvFrame"},
    {"BM_ComposeFullLog", "BM_MemcpyFullLog", SetUpFullLog, FullLogBytes,
     "Full log (saved scene, frame picture, four three-line panels with shadow, names and voice buttons)", "1000",
     ComposeFullLog, "ComposeFullLogScreen"},
    {"BM_ComposeFullChart", "BM_MemcpyFullChart", SetUpFullChart, FullChartBytes,
     "Fullest chart (200 routes, 128 nodes, marker, highlight, thumbnail, three digits, the chart fade); goal: no "
     "slower than the busy scene",
     "3000", ComposeChartScreen, "ComposeChartScreen"},
};

void ComposeScene(benchmark::State& state, const Scene* scene) {
    if (!SetUpLayers()) {
        state.SkipWithError("no layers");
        return;
    }
    scene->setUp();
    for (auto _ : state) {
        StateLockGuard hold;
        scene->compose();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(scene->bytes()));
}

void CopySceneBytes(benchmark::State& state, const Scene* scene) { CopyTheBytesRead(state, scene->bytes()); }

} // namespace

int main(int argc, char** argv) {
    for (const Scene& scene : kScenes) {
        benchmark::RegisterBenchmark(scene.step, ComposeScene, &scene)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(scene.baseline, CopySceneBytes, &scene)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const Scene& scene : kScenes) {
        AgainstMemcpyReporter reporter(scene.step);
        benchmark::RunSpecifiedBenchmarks(&reporter, std::string("^(") + scene.step + "|" + scene.baseline + ")$");
        std::printf("\n%s, %zu bytes read a frame; goal: under %s us a frame on one core\n", scene.description,
                    scene.bytes(), scene.goal);
        reporter.PrintTable(scene.label);
        std::printf("\n");
    }
    benchmark::Shutdown();
    FreeFullLogScreen();
    FreeLayers();
    return 0;
}
