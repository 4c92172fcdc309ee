// The option and flag files across whole runs of advengine-headless: the first start, what outlives a run, and the
// sample's branches run after run.
#include "lib/system_files_writer.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using fixtures::RunHeadless;
using fixtures::TempFolder;

Bytes Read(const TempFolder& game, const std::string& name) {
    Bytes bytes;
    EXPECT_TRUE(ReadFileBytes(game.File(name), &bytes)) << name;
    return bytes;
}

bool Has(const std::string& trace, const std::string& text) { return trace.find(text) != std::string::npos; }

TEST(OptionFlagFiles, AFirstStartWritesBothFilesWithTheDefaults) {
    TempFolder game;
    fixtures::WriteGame(game, {"%Game_END(1);"}, {""}, "fixture game");
    ASSERT_FALSE(game.Exists("data"));
    ASSERT_EQ(RunHeadless({game.path()}).exitCode, 0);
    EXPECT_EQ(Read(game, "data/System.odn"), BuildOptionFile(OptionFileFields{}, "fixture game"));
    EXPECT_EQ(Read(game, "data/Flag.odn"), BuildFlagFile({}, "fixture game"));
}

TEST(OptionFlagFiles, AnUnlockFlagOutlivesTheRunAndTheOptionFile) {
    TempFolder game;
    // The first run finds element 5 of row 2 clear, sets it and a window colour of its own.
    fixtures::WriteGame(game,
                        {"%GetOmake(2,5);#%Seen(1);%Game_END(1);#%NotSeen(1);%SetWindowColor(1,2,3,4);%SetOmake(2,5);"
                         "%Game_END(1);"},
                        {""}, "fixture game");
    OptionFileFields coloured;
    const uint8_t color[4] = {1, 2, 3, 4};
    std::copy(color, color + 4, coloured.windowColor);

    fixtures::RunResult run = RunHeadless({"--trace", game.path()});
    EXPECT_TRUE(Has(run.err, "sys NotSeen")) << run.err;
    EXPECT_EQ(Read(game, "data/System.odn"), BuildOptionFile(coloured, "fixture game"));

    run = RunHeadless({"--trace", game.path()});
    EXPECT_TRUE(Has(run.err, "sys Seen")) << run.err;
    EXPECT_FALSE(Has(run.err, "NotSeen")) << run.err;
    EXPECT_EQ(Read(game, "data/System.odn"), BuildOptionFile(coloured, "fixture game")) << "the colour was read";

    // Without the option file the flags still count, and the option file comes back with the defaults.
    ASSERT_TRUE(std::filesystem::remove(game.File("data/System.odn")));
    run = RunHeadless({"--trace", game.path()});
    EXPECT_TRUE(Has(run.err, "sys Seen")) << run.err;
    EXPECT_EQ(Read(game, "data/System.odn"), BuildOptionFile(OptionFileFields{}, "fixture game"));
    FlagFileFields unlocked;
    unlocked.unlockFlags = {{2, 5}};
    EXPECT_EQ(Read(game, "data/Flag.odn"), BuildFlagFile(unlocked, "fixture game"));
}

TEST(OptionFlagFiles, TheSampleTakesTheSameBranchesRunAfterRunAndMarksItselfSeen) {
    TempFolder game;
    const std::string build = std::string(ADVENGINE_BUILD_SAMPLE) + " " + ADVENGINE_SAMPLE_DIR + " " + game.path();
    ASSERT_EQ(std::system(build.c_str()), 0);
    const std::vector<std::string> args = {"--trace",  "--input", std::string(ADVENGINE_SAMPLE_DIR) + "/play.txt",
                                           "--frames", "14000",    game.path()};
    const fixtures::RunResult first = RunHeadless(args);
    ASSERT_EQ(first.exitCode, 0);
    const std::string& trace = first.err;
    ASSERT_TRUE(Has(trace, "sys Game_END 0")) << "the sample plays to its end";
    // Each test's branch: the line it takes is in the trace, the other is not.
    const struct {
        const char* test;
        const char* taken;
        const char* passed;
    } branches[] = {
        {"adv GetCount 1 3", "ユキ「着いた！", "ユキ「着いた……。」"},
        {"adv GetFlag 1", "ハル「待ってよ、ユキ。", "\"ハル「……本当だ"},
        {"adv CheckFlag 2 3", "ユキ「もうコートはいらないね。」", "ユキ「寒くない？」"},
        {"adv GetModeFlag", "ユキ「もう！", "ユキ「もう、ハルったら。」"},
    };
    for (const auto& b : branches) {
        EXPECT_TRUE(Has(trace, b.test)) << b.test;
        EXPECT_TRUE(Has(trace, b.taken)) << b.test;
        EXPECT_FALSE(Has(trace, b.passed)) << b.test;
    }
    // Unlock row 0, element 1: group 0's first byte, keyed with title byte 3 ("advengine ...": 'e').
    const Bytes flags = Read(game, "data/Flag.odn");
    ASSERT_EQ(flags.size(), 65920u);
    EXPECT_EQ((flags[65536] ^ uint8_t('e')) & 0x02, 0x02);

    // With the files of the first run the second plays the same, statement for statement.
    const fixtures::RunResult second = RunHeadless(args);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.err, first.err);
}

} // namespace
