/*
 * Builds the sample game into a temporary folder, plays it once with a trace, and lets tests look
 * up when a statement ran and fetch pictures of those moments. The usual path is SetUp, then
 * StatementFrame on trace_, then Frames with the numbers found. Both runs use the same input file
 * and frame limit, and Frames first restores data/ to its state before the play, so that frame
 * numbers from the trace hold for the second run.
 */
#include "support/sample_game.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fixtures {

int64_t StatementFrame(const std::string& trace, const std::string& text, const std::string& statement, int nth,
                       int64_t from) {
    const std::string wanted = text + " " + statement;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        // A line is a frame number, a space, then the text and statement. The comparison covers
        // only the length of `wanted`, so it matches a prefix: "sys Foo 1" also finds "sys Foo
        // 12".
        if (space == std::string::npos || line.compare(space + 1, wanted.size(), wanted) != 0) continue;
        const int64_t frame = std::atoll(line.c_str());
        // nth is lowered only for matches at or after `from`; with nth = 1 the first such match is
        // passed over and the second returned.
        if (frame >= from && nth-- == 0) return frame;
    }
    return -1;
}

std::string SampleGameTest::Play() { return std::string(ADVENGINE_SAMPLE_DIR) + "/play.txt"; }

void SampleGameTest::SetUp() {
    const std::string build = std::string(ADVENGINE_BUILD_SAMPLE) + " " + ADVENGINE_SAMPLE_DIR + " " + game_.path();
    ASSERT_EQ(std::system(build.c_str()), 0);
    // Listed before the first run, so files the play adds are not taken for shipped ones.
    for (const auto& entry : std::filesystem::directory_iterator(game_.File("data")))
        shipped_.insert(entry.path().filename().string());
    // The play saves into slot 0 (command 40017): the shipped save is kept aside for the runs that follow.
    std::filesystem::copy_file(game_.File("data/save00.odn"), game_.File("shipped-save00.odn"));
    const RunResult run = RunHeadless({"--trace", "--input", Play(), "--frames", kFrames, game_.path()});
    ASSERT_EQ(run.exitCode, 0);
    trace_ = run.err;
    ASSERT_NE(trace_.find("sys Game_END 0"), std::string::npos) << "the sample plays to its end";
}

std::vector<RgbImage> SampleGameTest::Frames(const std::vector<int64_t>& frames,
                                             const std::vector<std::string>& extra) {
    // Started afresh: what the first run wrote (options, flags, saves) goes; the save the game ships with, which
    // the play overwrites (command 40017 saves into slot 0), is put back.
    for (const auto& entry : std::filesystem::directory_iterator(game_.File("data")))
        if (shipped_.count(entry.path().filename().string()) == 0) std::filesystem::remove(entry.path());
    std::filesystem::copy_file(game_.File("shipped-save00.odn"), game_.File("data/save00.odn"),
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> args = {"--input", Play(), "--frames", kFrames};
    args.insert(args.end(), extra.begin(), extra.end());
    for (size_t i = 0; i < frames.size(); ++i) {
        // Catches the -1 StatementFrame gives when nothing matched, before it is passed on as a
        // frame number.
        EXPECT_GE(frames[i], 0) << "frame " << i << " was not found in the trace";
        args.push_back("--dump");
        args.push_back(std::to_string(frames[i]) + ":" + game_.File("f" + std::to_string(i) + ".png"));
    }
    args.push_back(game_.path());
    EXPECT_EQ(RunHeadless(args).exitCode, 0);
    std::vector<RgbImage> images;
    for (size_t i = 0; i < frames.size(); ++i) images.push_back(ReadPng(game_.File("f" + std::to_string(i) + ".png")));
    return images;
}

} // namespace fixtures
