// Ogg Vorbis decoding speed (seconds of audio per CPU second) beside Debian's oggdec on the same file, and the
// mixer's CPU cost per second of output with 8 voices playing.
#include "lib/sound_encoder.h"
#include "oggdec_baseline.h"
#include "lib/sound_synth.h"
#include "media/ogg_decoder.h"
#include "platform/headless/headless.h"
#include "platform/posix/sound_mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kSeconds = 60.0;

// A minute of stereo music-like sound: a melody, a bass line, noise bursts; encoded once.
struct Piece {
    Bytes stream;
    uint32_t pcmBytes = 0;
    std::string path;
    Piece() {
        SynthSound s = MakeSilence(2, kSeconds);
        std::vector<std::string> melody, bass;
        const char* notes[] = {"a4", "c5", "e5", "a5", "g4", "b4", "d5", "g5", "f4", "a4", "c5", "f5"};
        for (int i = 0; i < int(kSeconds / 0.25); ++i) melody.push_back(notes[i % 12]);
        for (int i = 0; i < int(kSeconds); ++i) bass.push_back(i % 2 ? "e2" : "a2");
        AddNotes(&s, 0, 0.25, 0.25, 3.0, melody, Shape{0.005, 0.02, 0, 0.4});
        AddNotes(&s, 0, 1.0, 0.3, 1.0, bass, Shape{0.005, 0.02, 0, -0.4});
        for (int i = 0; i < int(kSeconds); i += 2) AddNoise(&s, i + 0.5, 0.2, 0.2, uint32_t(i + 1), Shape{0.01, 0.1});
        OggEncodeOptions options;
        options.quality = 0.4f;
        stream = EncodeOggVorbis(s.samples, 2, options);
        pcmBytes = uint32_t(s.Frames() * 4);
        path = (std::filesystem::temp_directory_path() / "advengine-sound-bench.ogg").string();
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f != nullptr) {
            std::fwrite(stream.data(), 1, stream.size(), f);
            std::fclose(f);
        }
    }
    ~Piece() { std::remove(path.c_str()); }
};

Piece& ThePiece() {
    static Piece piece;
    return piece;
}

// The engine's decoder: open, then steps to the end, as a loader and its thread do.
void BM_OggMemoryDecoder(benchmark::State& state) {
    Piece& piece = ThePiece();
    std::vector<uint8_t> block(piece.stream.begin(), piece.stream.end());
    block.resize(piece.stream.size() + kCompressedSlack);
    std::vector<uint8_t> pcm(piece.pcmBytes);
    for (auto _ : state) {
        if (OggDecoderOpen(kBgmDecoder, block.data(), int32_t(piece.stream.size()), int32_t(pcm.size())) != 1) {
            state.SkipWithError("the stream does not open");
            break;
        }
        while (OggDecoderStep(kBgmDecoder, pcm.data()) == 0) {
        }
        OggDecoderClose(kBgmDecoder);
        benchmark::ClobberMemory();
    }
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Baseline: vorbis-tools' oggdec decoding the same file to 16-bit PCM (its CPU time, start-up included).
void BM_Oggdec(benchmark::State& state) {
    Piece& piece = ThePiece();
    for (auto _ : state) {
        const double spent = oggdec_baseline::DecodeWithOggdec(piece.path.c_str());
        if (spent < 0) {
            state.SkipWithError("oggdec is not installed (Debian: vorbis-tools)");
            break;
        }
        state.SetIterationTime(spent);
    }
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The mixer summing 8 playing mono buffers (volumes and pans of their own) into one second of stereo output.
void BM_Mixer8Voices(benchmark::State& state) {
    platform::headless::ResetBackend();
    platform::SoundDevice* device = platform::CreateSoundDevice();
    std::vector<platform::SoundBuffer*> buffers;
    for (int v = 0; v < 8; ++v) {
        SynthSound s = MakeSilence(1, 3.0);
        AddTone(&s, 0, 3.0, 200.0 + 90 * v, 0.3);
        std::vector<int16_t> samples = ToPcm16(s);
        platform::SoundBuffer* b = platform::CreateSoundBuffer(device, 1, uint32_t(samples.size() * 2));
        uint32_t size = 0;
        std::memcpy(platform::LockSoundBuffer(b, &size), samples.data(), size);
        platform::UnlockSoundBuffer(b);
        platform::PublishSoundData(b, size);
        platform::SetSoundBufferVolume(b, -300 * v);
        platform::SetSoundBufferPan(b, -7000 + 2000 * v);
        platform::PlaySoundBuffer(b, true);
        buffers.push_back(b);
    }
    std::vector<int16_t> out(4096 * 2);
    for (auto _ : state) {
        for (int done = 0; done < platform::kSoundRate; done += 4096)
            platform::posix::MixSound(device, out.data(), size_t(std::min(4096, platform::kSoundRate - done)));
        benchmark::ClobberMemory();
    }
    state.counters["output_s_per_cpu_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    platform::ReleaseSoundDevice(device);
}

} // namespace

BENCHMARK(BM_OggMemoryDecoder)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Oggdec)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Mixer8Voices)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
