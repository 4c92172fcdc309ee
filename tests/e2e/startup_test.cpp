// advengine-headless as a whole process: start-up outcomes, exit codes, the working folder and the trace.
#include "platform/posix/posix.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sstream>
#include <string>

namespace {

using fixtures::RunHeadless;
using fixtures::TempFolder;

// The final newline adds no empty last element, so a line count taken from this equals the number
// of trace lines; empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Checks the whole trace line by line: its size of three shows that nothing ran after Game_END, so
// the After statement behind it leaves no line.
TEST(Startup, ANormalRunTracesOneStatementAFrameAndEndsWithZero) {
    TempFolder game;
    // The script mixes in what the parser has to pass over: loose text before the first statement,
    // a line break between two statements and a # before the last. None of these may cost a frame
    // or leave a trace line.
    fixtures::WriteGame(game, {"text before %Cmd(5,-3,7);\r\n%Greeting(\"こんにちは\",1,2,3);#%Game_END(1);%After();"},
                        {""});
    auto run = RunHeadless({"--trace", game.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    auto lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 3u) << run.err;
    // A statement is traced with ten numbers and then six strings, unused ones as 0 and "". Here 5
    // is followed by a 0, so -3 stands in the third place and 7 in the fourth.
    EXPECT_EQ(lines[0], "0 sys Cmd 5 0 -3 7 0 0 0 0 0 0 \"\" \"\" \"\" \"\" \"\" \"\"");
    // Strings are gathered apart from the numbers: the text is the first argument in the script,
    // yet 1, 2 and 3 still fill the first three number places.
    EXPECT_EQ(lines[1], "1 sys Greeting 1 2 3 0 0 0 0 0 0 0 \"こんにちは\" \"\" \"\" \"\" \"\" \"\"");
    EXPECT_EQ(lines[2], "2 sys Game_END 1 0 0 0 0 0 0 0 0 0 \"\" \"\" \"\" \"\" \"\" \"\"");
    EXPECT_TRUE(game.Exists("data")) << "the data folder is made at start-up";
}

// The script holds 50 statements and no Game_END, so the limit of 7 frames is what stops it; at
// one statement a frame that leaves exactly 7 lines.
TEST(Startup, FramesEndTheRunInOrder) {
    TempFolder game;
    std::string many;
    for (int i = 0; i < 50; ++i) many += "%Step(" + std::to_string(i) + ");";
    fixtures::WriteGame(game, {many}, {""});
    auto run = RunHeadless({"--trace", "--frames", "7", game.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Lines(run.err).size(), 7u) << run.err;
}

// The six lines are the four steps of frames 0 to 3, then the prompt opening and its answer. No
// step is traced for frame 4, so the script stands still while the prompt is open.
TEST(Startup, AWindowCloseQuitsThroughThePrompt) {
    TempFolder game;
    std::string many;
    for (int i = 0; i < 50; ++i) many += "%Step(" + std::to_string(i) + ");";
    fixtures::WriteGame(game, {many}, {""});
    game.WriteText("input.txt", "# close the window before frame 4, and answer the prompt\n4 close\n4 answer yes\n");
    auto run = RunHeadless({"--trace", "--input", game.File("input.txt"), game.path()});
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 6u) << run.err;
    // Input is applied before its frame runs and its lines carry the number of the last frame run,
    // so a close given for frame 4 is traced with 3.
    EXPECT_EQ(lines[4], "3 prompt open 2") << "the close is handled after frame 3";
    EXPECT_EQ(lines[5], "4 prompt yes 2") << "the answer is a click in the next frame";
}

TEST(Startup, MissingFilesEndTheStartWithTheirCodes) {
    struct Case {
        const char* remove;
        int exitCode;
        std::string box; // the trace line of the box, empty for none
    } cases[] = {
        {"data02.odn", 1, "0 box \"ファイルが存在しません。\" \"エラーコード[0x08579502]\""},
        {"data03.odn", 1, "0 box \"ファイルが存在しません。\" \"エラーコード[0x08579502]\""},
        {"System.ini", 1, ""},
    };
    // Each case gets a new folder with a complete game, so exactly one file is missing at a time.
    for (const Case& c : cases) {
        TempFolder game;
        fixtures::WriteGame(game, {"%Game_END(1);"}, {""});
        // The assertion makes sure the file was there to remove; with a misspelt name the case
        // would otherwise start a complete game.
        ASSERT_EQ(::unlink(game.File(c.remove).c_str()), 0);
        // The program folder is set to the game folder itself, because a start without System.ini
        // falls back to the program folder and could find settings there.
        auto run = RunHeadless({"--trace", "--program-folder", game.path(), game.path()});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.remove;
        if (c.box.empty())
            EXPECT_EQ(run.err, "") << c.remove;
        else
            EXPECT_EQ(Lines(run.err), std::vector<std::string>{c.box}) << c.remove;
        EXPECT_FALSE(game.Exists("data")) << "nothing is made before the window";
    }
}

// Differs from the missing files above in its outcome: the exit code is 0, not 1, though a box is
// shown here too. The trace must be that one line, so Step never ran.
TEST(Startup, AMissingArchiveDuringStartUpEndsTheGameBeforeItsFirstFrame) {
    TempFolder game;
    fixtures::WriteGame(game, {"%Step(1);%Game_END(1);"}, {""});
    ASSERT_EQ(::unlink(game.File("Data00.odn").c_str()), 0);
    auto run = RunHeadless({"--trace", game.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Lines(run.err),
              std::vector<std::string>{"0 box \"ファイルが存在しません。\" \"エラーコード[0x18568700]\""})
        << "the box, and not one statement";
}

// The two games differ in the name of their first statement, so the trace tells which folder was
// used. The data folder must follow the same choice.
TEST(Startup, TheProgramFolderServesWhenTheCurrentOneHasNoSettings) {
    TempFolder elsewhere, program;
    fixtures::WriteGame(program, {"%FromProgramFolder();%Game_END(1);"}, {""});
    fixtures::WriteGame(elsewhere, {"%FromCurrentFolder();%Game_END(1);"}, {""});
    ASSERT_EQ(::unlink(elsewhere.File("System.ini").c_str()), 0);
    auto run = RunHeadless({"--trace", "--program-folder", program.path(), elsewhere.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("FromProgramFolder"), std::string::npos) << run.err;
    EXPECT_TRUE(program.Exists("data"));
    EXPECT_FALSE(elsewhere.Exists("data"));

    // With System.ini in the current folder, that folder stays whatever the program folder holds.
    fixtures::WriteGame(elsewhere, {"%FromCurrentFolder();%Game_END(1);"}, {""});
    // Writing the game again has put back the System.ini removed above, and the program folder
    // still holds a complete game, so only the order of preference decides.
    run = RunHeadless({"--trace", "--program-folder", program.path(), elsewhere.path()});
    EXPECT_NE(run.err.find("FromCurrentFolder"), std::string::npos) << run.err;
}

TEST(Startup, ASecondInstanceIsRefused) {
    TempFolder game, locks;
    fixtures::WriteGame(game, {"%Game_END(1);"}, {""}, "instance title");
    std::string title = fixtures::Sjis("instance title");
    // The test plays the first instance by holding the lock itself. The path is made from the lock
    // folder and the title, so the title has to match the one given to WriteGame.
    int fd = ::open(platform::posix::InstanceLockPath(locks.path(), title.c_str()).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes a lock that is already taken fail the test at once instead of blocking it.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    auto run = RunHeadless({"--trace", "--instance-lock", locks.path(), game.path()});
    EXPECT_EQ(run.exitCode, 255) << "-1 as the host reports it";
    EXPECT_EQ(Lines(run.err), std::vector<std::string>{"0 box \"警告\" \"既に起動しています。\""});
    ::close(fd);
    // The lock file is still on disk after the close, so this start shows that the held lock
    // counts and not the file's existence.
    run = RunHeadless({"--instance-lock", locks.path(), game.path()});
    EXPECT_EQ(run.exitCode, 0) << "the lock goes with its holder";
}

TEST(Startup, DumpsWriteThePresentedFrameAsAPicture) {
    TempFolder game;
    fixtures::WriteGame(game, {"%Step(1);%Step(2);%Step(3);%Game_END(1);"}, {""});
    // The four statements take frames 0 to 3, so the dump of frame 1 is written and that of frame
    // 9 is never due. A dump that is never reached does not change the exit code.
    auto run =
        RunHeadless({"--dump", "1:" + game.File("one.png"), "--dump", "9:" + game.File("never.png"), game.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Bytes png;
    ASSERT_TRUE(ReadFileBytes(game.File("one.png"), &png));
    ASSERT_GT(png.size(), 24u);
    // The first byte of a PNG signature is not a letter, so the name is read from bytes 1 to 3.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // PNG numbers are big-endian. The first byte is widened before its shift by 24, since a value
    // of 128 or more would not fit a signed int.
    auto be32 = [&](size_t at) {
        return (uint32_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    };
    // The width follows the 8 signature bytes and the 4-byte length and 4-byte type of the header
    // chunk, hence offset 16; the height is the next four bytes, which end at 24.
    EXPECT_EQ(be32(16), 800u);
    EXPECT_EQ(be32(20), 600u);
    EXPECT_FALSE(game.Exists("never.png")) << "the game ended before frame 9";
}

TEST(Startup, TheSampleOpeningShowsItsBackgrounds) {
    TempFolder out;
    std::string command = std::string(ADVENGINE_BUILD_SAMPLE) + " " + ADVENGINE_SAMPLE_DIR + " " + out.path();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Frame 108 sets the sea at once (its fifth band at the bottom); the game ends behind a black fade.
    // The clicks of the sample's own play; the frame limit makes a page that waits for ever a failure, not a hang.
    auto run =
        RunHeadless({"--dump", "108:" + out.File("sea.png"), "--dump", "13000:" + out.File("late.png"), "--input",
                     std::string(ADVENGINE_SAMPLE_DIR) + "/play.txt", "--frames", "14000", "--trace", out.path()});
    ASSERT_EQ(run.exitCode, 0);
    // Checked before any pixel, so a sample script whose timing has moved fails here with its
    // trace and not with a puzzling colour.
    ASSERT_NE(run.err.find("108 sys SetBackGround 5 0"), std::string::npos) << run.err;
    fixtures::RgbImage sea = fixtures::ReadPng(out.File("sea.png"));
    ASSERT_EQ(sea.width, 800);
    // A shown background is drawn at alpha 255, which falls one short of a brighter source.
    auto near = [](std::array<uint8_t, 3> got, std::array<uint8_t, 3> want) {
        // The tolerance goes one way: for a wanted 0x40 both 0x3f and 0x40 pass, while 0x41 and
        // 0x3e fail.
        for (int c = 0; c < 3; ++c)
            if (got[size_t(c)] + 1 < want[size_t(c)] || got[size_t(c)] > want[size_t(c)]) return false;
        return true;
    };
    EXPECT_TRUE(near(sea.At(400, 500), {0x40, 0x98, 0xca}));
    EXPECT_TRUE(near(sea.At(400, 50), {0x2a, 0x6a, 0x9a}));
    // Reading a picture that was never written gives a width of 0, which is how its absence shows.
    fixtures::RgbImage late = fixtures::ReadPng(out.File("late.png"));
    EXPECT_EQ(late.width, 0) << "the game ended long before frame 13000";
}

// With no input there is no click to end the page, so the run needs its frame limit to stop.
// MoveAll must be in the trace, or the missing Game_END would prove nothing.
TEST(Startup, APageEndThatWaitsForAClickHoldsTheScript) {
    TempFolder game;
    fixtures::WriteGame(game, {"%SetMessage(\"ページ\",255,255,255);%MoveAll(1);%Game_END(1);"}, {""});
    auto run = RunHeadless({"--trace", "--frames", "200", game.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("sys MoveAll 1"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Game_END"), std::string::npos) << "nothing clicked, so the page waits";
}

TEST(Startup, TheSampleGameBuildsAndPlaysToItsEnd) {
    TempFolder out;
    std::string command = std::string(ADVENGINE_BUILD_SAMPLE) + " " + ADVENGINE_SAMPLE_DIR + " " + out.path();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The clicks come from the sample's play file; the limit of 14000 frames ends a run that gets
    // stuck, and the missing Game_END line then fails the test.
    auto run = RunHeadless(
        {"--trace", "--input", std::string(ADVENGINE_SAMPLE_DIR) + "/play.txt", "--frames", "14000", out.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("sys Game_END 0"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("prompt yes 2"), std::string::npos) << "ended by the quit prompt's Yes";
    EXPECT_NE(run.err.find("shell open \"readme.txt\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(out.File("data/save00.odn"))) << "command 40017 answered Yes";
    EXPECT_TRUE(std::filesystem::exists(out.File("data/System.odn")));
    EXPECT_TRUE(std::filesystem::exists(out.File("data/Flag.odn")));
}

} // namespace
