// A full-screen movie in advengine-headless: its frames in the dumps at the frames their times give, the statement
// after it at the frame it completes, its sound in the WAV where it played.
#include "lib/movie_writer.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using fixtures::RunHeadless;
using fixtures::TempFolder;

constexpr int32_t kFps = 5; // frames due at 0, 200 and 400 ms; the last ends at 600
constexpr int32_t kFrames = 3;
constexpr double kSoundSeconds = 0.6;

int32_t FrameOf(const std::string& trace, const std::string& name) {
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        int32_t frame = 0;
        std::string text, command;
        if (words >> frame >> text >> command && command == name) return frame;
    }
    return -1;
}

std::vector<int16_t> ReadWavSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.size() < 44) return {};
    std::vector<int16_t> samples((all.size() - 44) / 2);
    std::memcpy(samples.data(), all.data() + 44, samples.size() * 2);
    return samples;
}

double Rms(const std::vector<int16_t>& stereo, size_t fromFrame, size_t toFrame) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = fromFrame * 2; i < std::min(toFrame * 2, stereo.size()); ++i, ++n)
        sum += double(stereo[i]) * stereo[i];
    return n == 0 ? 0.0 : std::sqrt(sum / double(n));
}

TEST(MovieRun, AFullScreenMovieShowsItsFramesOnTimeThenTheScriptGoesOn) {
    TempFolder game;
    fixtures::WriteGame(game, {"%LoadMovieEx(\"intro.avi\");%StartMovieEx(0,0,800,600,0,0);%After(1);%Game_END(1);"},
                        {""});
    ::mkdir(game.File("snd").c_str(), 0755);
    MovieSpec spec;
    spec.width = 800;
    spec.height = 600;
    spec.framesPerSecond = kFps;
    spec.frameCount = kFrames;
    spec.paint = [](int32_t i, uint8_t* bgr) { PaintTestFrame(i, 800, 600, bgr); };
    spec.sound = MakeStereoTone(kSoundSeconds, 440.0, 16000);
    std::string error;
    ASSERT_TRUE(WriteMovie(game.File("snd/intro.avi"), spec, &error)) << error;

    // A first run finds the frame the movie starts at; the frames to look at follow from it.
    auto first = RunHeadless({"--trace", game.path()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const int32_t start = FrameOf(first.err, "StartMovieEx");
    ASSERT_GE(start, 0) << first.err;
    // Frame i shows from the first logic frame whose time, 33 ms a frame from the start, reaches i x 200 ms.
    auto shownAt = [&](int32_t i) { return start + (i * 1000 / kFps + 32) / 33; };
    std::vector<std::string> args = {"--trace", "--audio", game.File("out.wav")};
    for (int32_t i = 0; i < kFrames; ++i) {
        args.push_back("--dump");
        args.push_back(std::to_string(shownAt(i)) + ":" + game.File("f" + std::to_string(i) + ".png"));
    }
    args.push_back(game.path());
    auto run = RunHeadless(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (int32_t i = 0; i < kFrames; ++i) {
        SCOPED_TRACE(i);
        const fixtures::RgbImage shot = fixtures::ReadPng(game.File("f" + std::to_string(i) + ".png"));
        ASSERT_EQ(shot.width, 800);
        uint8_t bgr[3];
        FrameColour(i, bgr);
        EXPECT_EQ(shot.At(2, 2), (std::array<uint8_t, 3>{bgr[2], bgr[1], bgr[0]}));
    }
    // Complete once 600 ms have passed and the sound has played out: the first frame at or past it.
    const int32_t end = start + (600 + 32) / 33;
    EXPECT_EQ(FrameOf(run.err, "After"), end) << run.err;

    // The output starts 350 ms before frame 0; the movie's sound starts with its frame.
    const std::vector<int16_t> wav = ReadWavSamples(game.File("out.wav"));
    const size_t soundStart = size_t((350.0 + 33.0 * start) * 44.1);
    const size_t soundEnd = soundStart + size_t(kSoundSeconds * 44100);
    EXPECT_LT(Rms(wav, 0, soundStart), 1.0);
    EXPECT_GT(Rms(wav, soundStart, soundEnd), 500.0);
    EXPECT_LT(Rms(wav, soundEnd + 10, soundEnd + 4410), 1.0);
}

} // namespace
