// The sample's movie scene with ambient sounds, played twice by advengine-headless with one seed: the same trace and
// sound both times, its line block in one frame, its variants alternating until the switch ends the loop, and the
// first ambient sounds in the mix at their recipes' levels.
#include "lib/sound_synth.h"
#include "support/sample_game.h"
#include "support/sound_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using sound_levels::ExpectedRms;
using sound_levels::Gain;
using sound_levels::Part;
using sound_levels::ReadAll;
using sound_levels::Wav;

constexpr double kRate = 44100.0;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The words of a trace line: frame, text, name, a0...
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

class SampleAmbient : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string build = std::string(ADVENGINE_BUILD_SAMPLE) + " " + ADVENGINE_SAMPLE_DIR + " " + game_.path();
        ASSERT_EQ(std::system(build.c_str()), 0);
        std::filesystem::copy(game_.File("data"), game_.File("shipped-data"));
    }
    // Each run starts from the folder as shipped: the play's saves change what a later run's save screens sound.
    fixtures::RunResult Run(const std::string& wav) {
        std::filesystem::remove_all(game_.File("data"));
        std::filesystem::copy(game_.File("shipped-data"), game_.File("data"));
        return fixtures::RunHeadless({"--trace", "--seed", "5", "--input", fixtures::SampleGameTest::Play(), "--audio",
                                      game_.File(wav), game_.path()});
    }
    fixtures::TempFolder game_;
};

TEST_F(SampleAmbient, TheMovieSceneRunsItsBlockInOneFrameAlternatesItsVariantsAndPlaysItsSoundsAtTheirLevels) {
    const fixtures::RunResult first = Run("a.wav"), second = Run("b.wav");
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_NE(first.err.find("sys Game_END 0"), std::string::npos) << "the sample plays to its end";
    EXPECT_EQ(first.err, second.err) << "one seed, one play";
    const std::string wav = ReadAll(game_.File("a.wav"));
    EXPECT_TRUE(wav == ReadAll(game_.File("b.wav"))) << "and one sound";

    const std::vector<std::string> trace = Lines(first.err);
    const int64_t block = fixtures::StatementFrame(first.err, "adv", "InitializeLine");
    ASSERT_GT(block, 0);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(fixtures::StatementFrame(first.err, "adv", "MovieScript_SetSound", n, block), block);
    EXPECT_EQ(fixtures::StatementFrame(first.err, "adv", "InitializeLineEnd", 0, block), block);

    // The movie each variant plays: the statement after SelectPlay and after each EndLoop but the last.
    std::vector<std::string> variants;
    for (size_t i = 0; i + 1 < trace.size(); ++i) {
        const std::vector<std::string> here = Words(trace[i]), next = Words(trace[i + 1]);
        if (here.size() < 4 || next.size() < 4) continue;
        const bool opens = here[2] == "MovieScript_SelectPlay" || here[2] == "MovieScript_EndLoop";
        if (opens && next[2] == "LoadJpegMovie") variants.push_back(next[3]);
    }
    ASSERT_GE(variants.size(), 6u) << "endless until the switch is clicked";
    for (size_t i = 2; i < variants.size(); ++i) EXPECT_NE(variants[i], variants[i - 1]) << i;
    EXPECT_GT(fixtures::StatementFrame(first.err, "adv", "MovieScript_StopALL", 0, block), 0) << "the loop ended";

    // The first call starts alone (the movies before it have ended); a frame later the first voice joins it.
    std::vector<SoundRecipe> recipes;
    std::string error;
    ASSERT_TRUE(ParseSoundRecipes(ReadAll(std::string(ADVENGINE_SAMPLE_DIR) + "/sounds.txt"), &recipes, &error));
    std::vector<const SynthSound*> calls, voices;
    for (const SoundRecipe& r : recipes) {
        if (r.archive == "amb.odn") calls.push_back(&r.sound);
        if (r.archive == "snd\\amb.odn") voices.push_back(&r.sound);
    }
    ASSERT_EQ(calls.size(), 3u);
    ASSERT_EQ(voices.size(), 3u);
    const Wav mix = Wav::FromFile(wav);
    const int64_t lineStart = fixtures::StatementFrame(first.err, "adv", "LineStart", 0, block);
    // Sample 0 is 350 ms before frame 0; frames may since have run long, never short.
    size_t onset = size_t((350 + 33 * double(lineStart - 4)) * kRate / 1000.0);
    while (onset < mix.Frames() && mix.stereo[onset * 2] == 0) ++onset;
    ASSERT_LT(onset, mix.Frames());
    const size_t frame = size_t(33 * kRate / 1000.0);
    const double seGain = Gain((12 - 20) * 150), voiceGain = Gain((10 - 20) * 100);
    const double alone = mix.Rms(onset, onset + frame / 2, 0);
    bool callMatched = false, bothMatched = false;
    for (const SynthSound* call : calls) {
        const double want = ExpectedRms({{call, onset, seGain, false}}, onset, onset + frame / 2);
        callMatched = callMatched || std::abs(alone - want) < want * 0.1;
        for (const SynthSound* voice : voices) {
            const std::vector<Part> both = {{call, onset, seGain, false}, {voice, onset + frame, voiceGain, false}};
            const size_t from = onset + 2 * frame, to = onset + 6 * frame;
            const double expected = ExpectedRms(both, from, to), got = mix.Rms(from, to, 0);
            bothMatched = bothMatched || std::abs(got - expected) < expected * 0.1;
        }
    }
    EXPECT_TRUE(callMatched) << "a raw call at the sound-effect level, RMS " << alone;
    EXPECT_TRUE(bothMatched) << "a call and a voice at their levels";
}

} // namespace
