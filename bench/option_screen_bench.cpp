// ComposeOptionScreen of a busy screen (twenty lit BGM and SE segments, eighteen lit buttons, the sample, the
// voice panel with ten segments, four knobs, the highlight and a pop-up) beside memcpy of the bytes it reads;
// goal: under 1 ms.
#include "archive/system_files.h"
#include "media/volumes.h"
#include "render/blend.h"
#include "render/layers.h"
#include "screens/option_screen.h"

#include "against_memcpy.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The background, then each drawn rectangle's colour and mask bytes (taken at a generous 16 x 16 per element,
// the sample and the voice picture larger).
constexpr size_t kBytesRead = kFrameBytes + size_t(90) * 16 * 16 * 3 * 2 + size_t(2) * 256 * 96 * 3 * 2;

bool SetUp() {
    static const bool ready = [] {
        DetectCpuFeatures();
        if (!AllocateLayers()) return false;
        std::memset(g_MenuPartsImage, 180, kFrameBytes);
        std::memset(g_MenuPartsMask, 200, kFrameBytes);
        std::string text;
        for (int i = 0; i < 20; ++i) {
            const std::string n = std::to_string(i);
            text += "%SetBGMVolume(" + std::to_string(100 + i * 16) + ",100,16,16,0,0," + n + "," + n + ");";
            text += "%SetSEVolume(" + std::to_string(100 + i * 16) + ",140,16,16,0,0," + n + "," +
                    std::to_string(20 + i) + ",1);";
        }
        for (int i = 0; i < 18; ++i)
            text += "%SetFontRank(" + std::to_string(100 + i * 16) + ",200,16,16,0,0,16,16,2," +
                    std::to_string(40 + i) + ");";
        for (int i = 0; i < 10; ++i)
            text +=
                "%SetCvSystem_Volume(" + std::to_string(100 + i * 16) + ",400,16,16,0,0,0," + std::to_string(i) + ");";
        text += "%SetWindowSample(400,300,256,96,0,0);%SetCvSystem_Parts(0,0,0,0,0,0,96,16,3);"
                "%SetCvSystem_Base(100,300,256,96,300,420,96,16);%SetPopUp(40,100,500,256,32,0,0);";
        for (int i = 0; i < 4; ++i)
            text +=
                "%SetWindowColor_" + std::string(1, "RGBA"[i]) + "(500," + std::to_string(450 + 20 * i) + ",8,16,0,0);";
        ScreenScript script;
        text += "$";
        script.text.assign(text.begin(), text.end());
        RunOptionScriptText(script);
        g_SoundSettings.bgmOn = g_SoundSettings.seOn = 1;
        g_SoundSettings.bgmLevel = g_SoundSettings.seLevel = 20;
        g_SoundSettings.voiceOn[3] = 1;
        g_SoundSettings.voiceLevel[3] = 20;
        g_TextSpeed = 2;
        g_OptionPopUpIndex = 40;
        return true;
    }();
    return ready;
}

void BM_ComposeOptionScreen(benchmark::State& state) {
    if (!SetUp()) return state.SkipWithError("no layers");
    for (auto _ : state) {
        ComposeOptionScreen();
        benchmark::ClobberMemory();
    }
}

void BM_Memcpy(benchmark::State& state) { CopyTheBytesRead(state, kBytesRead); }

} // namespace

BENCHMARK(BM_ComposeOptionScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    AgainstMemcpyReporter reporter("BM_ComposeOptionScreen");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nA busy option screen, %zu bytes read; goal: under 1 ms\n", kBytesRead);
    reporter.PrintTable("ComposeOptionScreen");
    return 0;
}
