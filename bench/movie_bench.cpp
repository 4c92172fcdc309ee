// Movie speed: an 800 x 600 MPEG-1 movie played through our player (one decoding thread) with and without the copy
// into a texture, beside `ffmpeg -threads 1 -i F -f null -` on the same file (its CPU time); and the JPEG movie's
// frame decode beside `djpeg -dct fast -nosmooth` on the same frames, less djpeg's start-up on a 1 x 1 picture.
// Goals: within 10% of ffmpeg, within 1.2 x of djpeg, a frame's whole path under 8 ms.
#include "lib/jpeg_movie_writer.h"
#include "lib/movie_writer.h"
#include "media/jpeg_movie.h"
#include "media/texture_movie.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/movie_player.h"
#include "platform/posix/movie_player_host.h"
#include "platform/present.h"
#include "render/presenter.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kMovieFrames = 75;
constexpr int32_t kJpegFrames = 30;

struct Files {
    fs::path folder;
    std::vector<std::string> jpegs;
    std::string tiny;
    Files() {
        folder = fs::temp_directory_path() / "advengine-movie-bench";
        fs::create_directories(folder);
        MovieSpec spec;
        spec.codec = MovieCodec::Mpeg1;
        spec.width = 800;
        spec.height = 600;
        spec.framesPerSecond = 25;
        spec.frameCount = kMovieFrames;
        spec.paint = [](int32_t i, uint8_t* bgr) { PaintTestFrame(i, 800, 600, bgr); };
        std::string error;
        if (!WriteMovie((folder / "movie.mpg").string(), spec, &error)) std::fprintf(stderr, "%s\n", error.c_str());
        std::vector<Bytes> frames;
        std::vector<uint8_t> bgr(size_t(800) * 600 * 3);
        for (int32_t i = 0; i < kJpegFrames; ++i) {
            PaintTestFrame(i, 800, 600, bgr.data());
            // Some texture, as photographs have: the encoder's work is not all flat blocks.
            for (size_t p = 0; p < bgr.size(); ++p) bgr[p] = uint8_t(bgr[p] ^ ((p * 2654435761u) >> 27));
            frames.push_back(EncodeJpegFrame(800, 600, bgr, 85));
            jpegs.push_back((folder / ("f" + std::to_string(i) + ".jpg")).string());
            Write(jpegs.back(), frames.back());
        }
        Write((folder / "movies.odn").string(), BuildJpegMovieFile({frames}));
        tiny = (folder / "tiny.jpg").string();
        Write(tiny, EncodeJpegFrame(1, 1, std::vector<uint8_t>(3, 0)));
    }
    static void Write(const std::string& path, const Bytes& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) return;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU seconds of one run of a program; negative when it could not run.
double RunChild(const std::vector<std::string>& argv) {
    const double before = ChildCpuSeconds();
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        FILE* quiet = std::freopen("/dev/null", "w", stdout);
        (void)quiet;
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return ChildCpuSeconds() - before;
}

// Renders nothing: the player's decode and conversion alone.
class NullSink : public platform::MovieVideoSink {
public:
    int32_t CheckMediaType(const platform::MovieMediaType&) override { return platform::kMovieOk; }
    int32_t SetMediaType(const platform::MovieMediaType&) override { return platform::kMovieOk; }
    int32_t DoRenderSample(const uint8_t*, size_t) override { return platform::kMovieOk; }
};

// The whole movie on the virtual clock, one due frame per step: every frame decoded, converted and handed over.
void PlayMovie(benchmark::State& state, platform::MovieVideoSink* sink) {
    Files& files = TheFiles();
    platform::SetCurrentFolder(files.folder.string());
    for (auto _ : state) {
        platform::MoviePlayer* player = platform::OpenMovie("movie.mpg");
        if (player == nullptr || !platform::RenderMovie(player, sink, nullptr)) {
            state.SkipWithError("the movie does not open");
            break;
        }
        platform::RunMovie(player);
        for (int32_t i = 0; i < kMovieFrames; ++i) {
            platform::posix::DeliverDueMovieFrames();
            platform::headless::AdvanceClock(40);
        }
        platform::CloseMovie(player);
    }
    state.counters["ms_per_frame"] = benchmark::Counter(double(kMovieFrames) * double(state.iterations()) / 1000.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlayerDecodeAndConvert(benchmark::State& state) {
    platform::headless::ResetBackend();
    NullSink sink;
    PlayMovie(state, &sink);
}

void BM_PlayerIntoTexture(benchmark::State& state) {
    platform::headless::ResetBackend();
    InitDirect3D(1, 800, 600, false);
    CreateMovieTexture(800, 600);
    CTextureRenderer renderer(&g_FullScreenMovieTexture);
    PlayMovie(state, &renderer);
    ReleaseDirect3D();
}

// Baseline: the ffmpeg program decoding the same file on one thread (its CPU time, start-up included).
void BM_FfmpegOneThread(benchmark::State& state) {
    Files& files = TheFiles();
    const std::string path = (files.folder / "movie.mpg").string();
    for (auto _ : state) {
        const double cpu = RunChild({"ffmpeg", "-v", "quiet", "-threads", "1", "-i", path, "-f", "null", "-"});
        if (cpu < 0) {
            state.SkipWithError("ffmpeg is not installed (Debian: ffmpeg)");
            break;
        }
        state.SetIterationTime(cpu);
    }
    state.counters["ms_per_frame"] = benchmark::Counter(double(kMovieFrames) * double(state.iterations()) / 1000.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecodeJpegMovieFrame(benchmark::State& state) {
    Files& files = TheFiles();
    platform::SetCurrentFolder(files.folder.string());
    std::vector<uint8_t> layer(kFrameBytes + 8);
    OpenJpegMovie(0, "movies.odn");
    int32_t next = 0;
    for (auto _ : state) {
        next = DecodeJpegMovieFrame(layer.data(), next);
        benchmark::ClobberMemory();
    }
    CloseJpegMovie();
}

// Baseline: djpeg with the same settings on each frame, less its start-up measured on a 1 x 1 picture.
void BM_Djpeg(benchmark::State& state) {
    Files& files = TheFiles();
    const double startup = RunChild({"djpeg", "-dct", "fast", "-nosmooth", "-outfile", "/dev/null", files.tiny});
    if (startup < 0) {
        state.SkipWithError("djpeg is not installed (Debian: libjpeg-turbo-progs)");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const std::string& frame = files.jpegs[i++ % files.jpegs.size()];
        const double cpu = RunChild({"djpeg", "-dct", "fast", "-nosmooth", "-bmp", "-outfile", "/dev/null", frame});
        state.SetIterationTime(std::max(cpu - startup, 1e-6));
    }
}

} // namespace

BENCHMARK(BM_PlayerDecodeAndConvert)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PlayerIntoTexture)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FfmpegOneThread)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DecodeJpegMovieFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Djpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

BENCHMARK_MAIN();
