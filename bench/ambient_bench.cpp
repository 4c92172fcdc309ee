// Starting an ambient slot with a 3-second Ogg voice (decoded whole on the main thread, within one logic frame)
// beside Debian's oggdec decoding the same stream in the same run. Goal: under a third of the 33 ms frame.
#include "lib/sound_archive_writer.h"
#include "lib/sound_encoder.h"
#include "lib/sound_synth.h"
#include "media/ambient_slots.h"
#include "media/sound_engine.h"
#include "oggdec_baseline.h"
#include "platform/headless/headless.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr double kSeconds = 3.0;
constexpr double kFrameMs = 33.0;

// A game folder holding snd\amb.odn with one 3-second voice, and the same stream as a plain .ogg file.
struct Folder {
    std::filesystem::path root, ogg;
    Folder() {
        root = std::filesystem::temp_directory_path() / "advengine-ambient-bench";
        std::filesystem::create_directories(root / "snd");
        SynthSound s = MakeSilence(1, kSeconds);
        AddSyllables(&s, 0, 14, 240, 0.35, 7);
        const Bytes stream = EncodeOggVorbis(s.samples, 1, OggEncodeOptions{});
        const Bytes archive = BuildOggSoundArchive({OggSoundEntry{stream, uint32_t(s.Frames() * 2)}});
        ogg = root / "amb.ogg";
        Write(root / "snd" / "amb.odn", archive);
        Write(ogg, stream);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    static void Write(const std::filesystem::path& path, const Bytes& bytes) {
        FILE* f = std::fopen(path.string().c_str(), "wb");
        if (f == nullptr) return;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

void ReportFrameShare(benchmark::State& state, double seconds) {
    const double ms = seconds * 1000.0 / double(state.iterations());
    state.counters["ms_per_start"] = ms;
    state.counters["share_of_frame"] = ms / kFrameMs;
}

void BM_PlayAmbientSlotOgg3s(benchmark::State& state) {
    Folder& folder = TheFolder();
    std::filesystem::current_path(folder.root);
    platform::headless::ResetBackend();
    g_SoundDevice = platform::CreateSoundDevice();
    double total = 0;
    for (auto _ : state) {
        ReleaseAmbientSlot(3);
        AddAmbientCandidate(0, 0, 3, 0, "amb.odn", 0);
        const auto start = std::chrono::steady_clock::now();
        PlayAmbientSlot(3);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (g_AmbientSlots[3].buffer == nullptr) {
            state.SkipWithError("the voice did not load");
            break;
        }
    }
    ReportFrameShare(state, total);
    ReleaseAmbientSlot(3);
    platform::ReleaseSoundDevice(g_SoundDevice);
    g_SoundDevice = nullptr;
}

// Baseline: vorbis-tools' oggdec decoding the same stream (its CPU time, start-up included).
void BM_Oggdec3s(benchmark::State& state) {
    Folder& folder = TheFolder();
    double total = 0;
    for (auto _ : state) {
        const double spent = oggdec_baseline::DecodeWithOggdec(folder.ogg.c_str());
        if (spent < 0) {
            state.SkipWithError("oggdec is not installed (Debian: vorbis-tools)");
            break;
        }
        state.SetIterationTime(spent);
        total += spent;
    }
    ReportFrameShare(state, total);
}

} // namespace

BENCHMARK(BM_PlayAmbientSlotOgg3s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oggdec3s)->Unit(benchmark::kMillisecond)->UseManualTime();

BENCHMARK_MAIN();
