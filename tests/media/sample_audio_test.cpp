// The sample game's sound as advengine-headless writes it: onsets at the frames of the sound statements, levels
// as the recipes in sample/sounds.txt put through the options' attenuations.
#include "lib/sound_synth.h"
#include "support/fixtures.h"
#include "support/sound_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using sound_levels::ExpectedRms;
using sound_levels::Gain;
using sound_levels::Part;
using sound_levels::ReadAll;
using sound_levels::Wav;

constexpr double kRate = 44100.0;
constexpr double kFrameMs = 33.0;

// The first frame at which the trace shows `name` with first argument a0.
int32_t FrameOf(const std::string& trace, const std::string& name, int32_t a0) {
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        int32_t frame = 0, first = 0;
        std::string text, command;
        if (words >> frame >> text >> command >> first && command == name && first == a0) return frame;
    }
    return -1;
}

const SynthSound* Recipe(const std::vector<SoundRecipe>& recipes, const std::string& archive, int32_t entry) {
    for (const SoundRecipe& r : recipes)
        if (r.archive == archive && r.entry == entry) return &r.sound;
    return nullptr;
}

size_t SampleOfFrame(int32_t frame) { return size_t(std::floor(frame * kFrameMs * kRate / 1000.0)); }

TEST(SampleAudio, TheSampleGamesSoundsStartOnTheirFramesAtTheirLevels) {
    fixtures::TempFolder game;
    std::string build = std::string(ADVENGINE_BUILD_SAMPLE) + " " + ADVENGINE_SAMPLE_DIR + " " + game.path();
    ASSERT_EQ(std::system(build.c_str()), 0);
    auto run = fixtures::RunHeadless({"--trace", "--frames", "760", "--audio", game.File("out.wav"), game.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string bytes = ReadAll(game.File("out.wav"));
    ASSERT_GT(bytes.size(), 44u);
    ASSERT_EQ(bytes.compare(0, 4, "RIFF"), 0);
    const Wav wav = Wav::FromFile(bytes);
    EXPECT_NEAR(double(wav.Frames()), 760 * kFrameMs * kRate / 1000.0, kRate * 0.5) << "the whole run is there";

    std::vector<SoundRecipe> recipes;
    std::string error;
    ASSERT_TRUE(ParseSoundRecipes(ReadAll(std::string(ADVENGINE_SAMPLE_DIR) + "/sounds.txt"), &recipes, &error))
        << error;
    const SynthSound* opening = Recipe(recipes, "data05.odn", 1);
    const SynthSound* scene = Recipe(recipes, "data05.odn", 2);
    const SynthSound* yuki = Recipe(recipes, "snd\\data03.odn", 1);
    const SynthSound* chime = Recipe(recipes, "data04.odn", 0);
    ASSERT_TRUE(opening && scene && yuki && chime);
    // The start-up defaults: BGM level 10, SE level 12, voices at 10.
    const double bgmGain = Gain((10 - 20) * 150), voiceGain = Gain((10 - 20) * 100);

    const int32_t bgmFrame = FrameOf(run.err, "SetBGM", 1), chimeFrame = FrameOf(run.err, "SetSE", 0);
    const int32_t sceneFrame = FrameOf(run.err, "SetBGM", 2), voiceFrame = FrameOf(run.err, "SetCVEx", 1);
    ASSERT_GE(bgmFrame, 0);
    ASSERT_GT(chimeFrame, bgmFrame);
    ASSERT_GT(voiceFrame, sceneFrame);
    const size_t oneFrame = SampleOfFrame(1), half = size_t(kRate / 2);
    // Frames are 33 ms apart from the music's start on, which is the first sound of the run.
    size_t first = 0;
    while (first < wav.Frames() && wav.stereo[first * 2] == 0 && wav.stereo[first * 2 + 1] == 0) ++first;
    ASSERT_GE(first, SampleOfFrame(bgmFrame));
    auto start = [&](int32_t frame) { return first + SampleOfFrame(frame) - SampleOfFrame(bgmFrame); };
    const double seGain = Gain((12 - 20) * 150);
    const Part openingPart{opening, first, bgmGain, true};

    // The opening theme alone, once the whoosh started with it is over: its recipe at the BGM level.
    const size_t from = start(FrameOf(run.err, "SetSE", 1)) + 2 * half, to = from + 4 * half;
    ASSERT_LT(to, start(chimeFrame));
    const double alone = ExpectedRms({openingPart}, from, to);
    EXPECT_NEAR(wav.Rms(from, to, 0), alone, alone * 0.1);

    // The chime over it, from its frame on and not before.
    const size_t chimeAt = start(chimeFrame);
    const Part chimePart{chime, chimeAt, seGain, false};
    const double before = ExpectedRms({openingPart}, chimeAt - 2 * oneFrame, chimeAt - oneFrame / 4);
    EXPECT_NEAR(wav.Rms(chimeAt - 2 * oneFrame, chimeAt - oneFrame / 4, 0), before, before * 0.15);
    const double with = ExpectedRms({openingPart, chimePart}, chimeAt, chimeAt + oneFrame);
    EXPECT_GT(with, 2 * before);
    EXPECT_NEAR(wav.Rms(chimeAt, chimeAt + oneFrame, 0), with, with * 0.1);

    // The voice over the scene's music: both recipes at their levels, summed; a centred voice on both sides.
    const size_t voiceAt = start(voiceFrame);
    const std::vector<Part> both = {{scene, start(sceneFrame), bgmGain, true}, {yuki, voiceAt, voiceGain, false}};
    const double music = ExpectedRms({both[0]}, voiceAt - 2 * oneFrame, voiceAt - oneFrame / 4);
    EXPECT_NEAR(wav.Rms(voiceAt - 2 * oneFrame, voiceAt - oneFrame / 4, 0), music, music * 0.15);
    const double spoken = ExpectedRms(both, voiceAt, voiceAt + 2 * half);
    EXPECT_NEAR(wav.Rms(voiceAt, voiceAt + 2 * half, 0), spoken, spoken * 0.1);
    EXPECT_NEAR(wav.Rms(voiceAt, voiceAt + 2 * half, 1), spoken, spoken * 0.35);
}

} // namespace
