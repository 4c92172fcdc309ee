// Whole runs of advengine-headless at the system's corners: the installation-disc guard, the disc folder and its
// retry prompt, the keyboard hook in full screen with the desktop's shape, and the sound-settings dialog heard in
// the mixed output and kept in the option file; and the sample game's scene of them.
#include "lib/sound_archive_writer.h"
#include "lib/sound_encoder.h"
#include "lib/sound_synth.h"
#include "lib/system_files_writer.h"
#include "support/fixtures.h"
#include "support/sample_game.h"
#include "support/sound_levels.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using fixtures::RunHeadless;
using fixtures::TempFolder;

// Searches the whole trace, so one text can span several lines and pin their order. A text ending
// in a line break also pins the end of its line, but a match may begin in the middle of one.
bool Has(const std::string& trace, const std::string& text) { return trace.find(text) != std::string::npos; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives a script something to do for a known time: at one statement a frame, Steps(30) keeps the
// game running for 30 frames, numbered from Step 0.
std::string Steps(int count) {
    std::string steps;
    for (int i = 0; i < count; ++i) steps += "%Step(" + std::to_string(i) + ");";
    return steps;
}

// The same installation files lie in the folder in all three cases and only the drive list
// changes, so the files alone do not stop the game: it also takes a cdrom drive at that place.
TEST(SystemCorners, TheGameRefusesToStartFromTheInstallationDiscsRoot) {
    struct Case {
        const char* drives;
        bool refused;
    } cases[] = {{". cdrom GAMEDISC\n", true}, {". fixed DATA\n", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drives);
        TempFolder game;
        fixtures::WriteGame(game, {"%Step(1);%Game_END(1);"}, {""});
        ASSERT_EQ(::mkdir(game.File("redist").c_str(), 0755), 0);
        for (const char* name :
             {"install.exe", "install.dat", "uninstalla.dat", "uninstallb.dat", "redist/dxsetup.exe"})
            game.WriteText(name, "x");
        game.WriteText("drives.txt", c.drives);
        const fixtures::RunResult run = RunHeadless({"--trace", "--drives", game.File("drives.txt"), game.path()});
        // A refusal ends with 0 just like a normal game, so only the trace can tell the two apart.
        EXPECT_EQ(run.exitCode, 0);
        if (c.refused)
            EXPECT_EQ(Lines(run.err),
                      std::vector<std::string>{"0 box \"確認\" \"CD-ROMドライブから起動はできません。\""})
                << "the box, and not one statement";
        else
            EXPECT_TRUE(Has(run.err, "sys Step 1")) << run.err;
    }
}

TEST(SystemCorners, TheDiscFolderOpensOrTheRetryPromptAsksForTheDisc) {
    TempFolder game;
    // OpenExplore is the first statement and so runs in frame 0. The 30 steps behind it keep the
    // game going past frame 10, where the second run answers the prompt.
    fixtures::WriteGame(game, {"%OpenExplore(\"manual\\index\");" + Steps(30) + "%Game_END(1);"}, {""});
    game.WriteText("drives.txt", "/ fixed SYSTEM\n/media/disc cdrom HOLMVELD\n");
    fixtures::RunResult run = RunHeadless({"--trace", "--drives", game.File("drives.txt"), game.path()});
    EXPECT_EQ(run.exitCode, 0);
    // The script's folder is joined to the disc's mount point, its backslash turned into a slash,
    // and a slash added at the end.
    EXPECT_TRUE(Has(run.err, "0 shell explore \"/media/disc/manual/index/\"\n")) << run.err;
    EXPECT_FALSE(Has(run.err, "prompt open")) << run.err;

    // The label in lower case does not count as the game's disc, although the drive and its place
    // are the same, so the retry prompt comes instead of the folder.
    game.WriteText("drives.txt", "/media/disc cdrom holmveld\n");
    game.WriteText("input.txt", "10 answer no\n");
    run = RunHeadless({"--trace", "--drives", game.File("drives.txt"), "--input", game.File("input.txt"), game.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(Has(run.err, "shell explore")) << run.err;
    EXPECT_TRUE(Has(run.err, "0 prompt open 6\n")) << run.err;
    EXPECT_TRUE(Has(run.err, "prompt no 6\n")) << run.err;
    EXPECT_TRUE(Has(run.err, "sys Game_END 1")) << "No goes back to the game";
}

// A game that starts in full screen with the wide mode chosen.
void WriteFullScreenGame(const TempFolder& game) {
    // 80 steps outlast the latest input and dump of the tests that use this game, at frames 24 and
    // 30. The title is the one given to the option file below.
    fixtures::WriteGame(game, {Steps(80) + "%Game_END(1);"}, {""}, "fixture game");
    OptionFileFields options;
    options.fullScreen = 1;
    options.wideFullScreen = 1;
    ASSERT_EQ(::mkdir(game.File("data").c_str(), 0755), 0);
    game.Write("data/System.odn", BuildOptionFile(options, "fixture game"));
}

TEST(SystemCorners, TheWindowsKeyInFullScreenGivesAMinimisedWindowBack) {
    // The back buffer follows the desktop's shape: 1920x1080 is 16:9 and gives 1280x720, while
    // 1024x768 is 4:3 and stays at 800x600 even though the wide mode is chosen.
    struct Case {
        const char* desktop;
        int32_t fullWidth, fullHeight; // the back buffer before the key
    } cases[] = {{"1920x1080", 1280, 720}, {"1024x768", 800, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        TempFolder game;
        WriteFullScreenGame(game);
        // The key goes down before frame 5, so its lines carry 4. The restoring at input 20
        // carries 4 as well, since no frame has run in between.
        game.WriteText("input.txt", "5 key lwin down\n6 key lwin up\n20 activate 1\n");
        const fixtures::RunResult run =
            RunHeadless({"--trace", "--desktop", c.desktop, "--input", game.File("input.txt"), "--dump",
                         "3:" + game.File("before.png"), "--dump", "30:" + game.File("after.png"), game.path()});
        EXPECT_EQ(run.exitCode, 0);
        // Lines made while input is applied carry the last frame run: none runs while the window is minimised.
        EXPECT_TRUE(Has(run.err, "4 window windowed 800x600\n4 window minimised\n4 hook lwin down swallowed\n"
                                 "4 window restored\n"))
            << run.err;
        EXPECT_FALSE(Has(run.err, "hook lwin up")) << "the deactivation removed the hook";
        // Frames 0 to 4 ran steps 0 to 4 before the key, so Step 5 is the first one held back;
        // without the pause it would stand at frame 5.
        EXPECT_GE(fixtures::StatementFrame(run.err, "sys", "Step 5"), 20) << "no frames until the activation";
        EXPECT_TRUE(Has(run.err, "sys Game_END 1")) << "the game goes on once active again";
        // Frame 3 lies before the key and frame 30 after the activation, so the two pictures show
        // the sizes in full screen and in the window.
        const fixtures::RgbImage before = fixtures::ReadPng(game.File("before.png"));
        const fixtures::RgbImage after = fixtures::ReadPng(game.File("after.png"));
        EXPECT_EQ(before.width, c.fullWidth);
        EXPECT_EQ(before.height, c.fullHeight);
        EXPECT_EQ(after.width, 800);
        EXPECT_EQ(after.height, 600);
    }
}

TEST(SystemCorners, CtrlEscIsSwallowedInFullScreenAndEscAloneReachesTheGame) {
    TempFolder game;
    WriteFullScreenGame(game);
    // Esc is released before Ctrl, so its release still belongs to the pair. The later Esc comes
    // with Ctrl up, and the answer No closes the prompt it opens so that the script can reach its
    // end.
    game.WriteText("input.txt", "5 key ctrl down\n5 key esc down\n6 key esc up\n6 key ctrl up\n"
                                "20 key esc down\n21 key esc up\n24 answer no\n");
    const fixtures::RunResult run = RunHeadless({"--trace", "--input", game.File("input.txt"), game.path()});
    EXPECT_EQ(run.exitCode, 0);
    // The hook lets Ctrl itself through and swallows both the press and the release of Esc.
    for (const char* line : {"4 hook ctrl down passed\n", "4 hook esc down swallowed\n", "5 hook esc up swallowed\n"})
        EXPECT_TRUE(Has(run.err, line)) << line;
    EXPECT_TRUE(Has(run.err, "19 hook esc down passed\n"));
    const std::vector<std::string> lines = Lines(run.err);
    size_t prompts = 0;
    for (const std::string& line : lines)
        if (line.find("prompt open 2") != std::string::npos) {
            ++prompts;
            // A trace line begins with its frame number, and atoi stops at the space after it.
            EXPECT_GE(std::atoi(line.c_str()), 20) << "only Esc alone opens the quit prompt";
        }
    EXPECT_EQ(prompts, 1u) << run.err;
    EXPECT_FALSE(Has(run.err, "window windowed")) << "still full screen";
}

TEST(SystemCorners, TheSoundDialogsMuteIsHeardAtOnceAndItsOkIsKept) {
    TempFolder game;
    fixtures::WriteGame(game, {"%SetBGM(1);" + Steps(60) + "%Game_END(1);"}, {""}, "fixture game");
    // Six seconds of stereo outlast the run of about 60 frames at 33 ms, roughly two seconds, so
    // silence in the mix cannot come from the piece running out.
    SynthSound bgm = MakeSilence(2, 6.0);
    AddTone(&bgm, 0, 6.0, 440.0, 0.5);
    // Entry 1: the game starts with piece 0 counted as playing.
    const OggSoundEntry piece{EncodeOggVorbis(bgm.samples, 2, {}), uint32_t(bgm.Frames() * 4)};
    game.Write("data05.odn", BuildOggSoundArchive({piece, piece}));
    // The command before frame 5 opens the dialog, 1001 unticks its BGM box before frame 15, and 1
    // presses OK before frame 45. The measurements below lie between these points.
    game.WriteText("input.txt", "5 command 40005\n15 dialog 1001\n45 dialog 1\n");
    const fixtures::RunResult run =
        RunHeadless({"--trace", "--input", game.File("input.txt"), "--audio", game.File("out.wav"), game.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Has(run.err, "dialog open 106 \"サウンド設定\"\n")) << run.err;
    EXPECT_TRUE(Has(run.err, "dialog check 1001 off\n")) << run.err;
    EXPECT_TRUE(Has(run.err, "dialog end 1\n")) << run.err;

    // The expected file has default options except for the BGM switch. Comparing all its bytes
    // also catches any other option the dialog might change.
    OptionFileFields kept;
    kept.bgmOn = 0;
    Bytes saved;
    ASSERT_TRUE(ReadFileBytes(game.File("data/System.odn"), &saved));
    EXPECT_EQ(saved, BuildOptionFile(kept, "fixture game")) << "OK's copy, written at the end";

    const sound_levels::Wav mix = sound_levels::Wav::FromFile(sound_levels::ReadAll(game.File("out.wav")));
    // Sample 0 is 350 ms before frame 0; the dialog's slots are 33 ms each.
    auto at = [](double ms) { return size_t(ms * 44100.0 / 1000.0); };
    // Frames 1 to 4 come before the dialog opens. The muted stretch, slots 17 to 43, keeps two
    // slots away from the click at 15 and from OK at 45.
    const double playing = mix.Rms(at(350 + 33 * 1), at(350 + 33 * 4), 0);
    const double muted = mix.Rms(at(350 + 33 * 17), at(350 + 33 * 43), 0);
    // Level 10 of 20 gives a volume of (10 - 20) * 150 = -1500. The tone peaks at half of full
    // scale, and the RMS of a sine is its peak divided by the square root of 2.
    const double expected = 0.5 * 32767 * sound_levels::Gain((10 - 20) * 150) / std::sqrt(2.0);
    EXPECT_NEAR(playing, expected, expected * 0.15) << run.err;
    EXPECT_LT(muted, 1.0) << "silent from the click on";
}

class SampleSystemCorners : public fixtures::SampleGameTest {};

TEST_F(SampleSystemCorners, TheDialogAndTheDiscPromptRunInTheScenesWindow) {
    // Takes the frame number from the start of the first line that opens the dialog. With no such
    // line the result is -1, which fails the lower bound below.
    const int64_t opened = [&] {
        for (const std::string& line : Lines(trace_))
            if (line.find(" dialog open 106 ") != std::string::npos) return int64_t(std::atoll(line.c_str()));
        return int64_t(-1);
    }();
    EXPECT_GE(opened, 10800);
    EXPECT_LE(opened, 11400);
    EXPECT_TRUE(Has(trace_, " dialog control 1001 check \"BGM ON\" on\n"));
    EXPECT_TRUE(Has(trace_, " dialog control 1004 check \"主人公\" on\n"));
    EXPECT_TRUE(Has(trace_, " dialog check 1001 off\n"));
    // This dialog ends with 2, not with the 1 that OK gives in the test above.
    EXPECT_TRUE(Has(trace_, " dialog end 2\n"));
    // The prompt opens in frame 10980 and is answered 60 frames later. Since the answer is No, the
    // disc folder must never be opened.
    EXPECT_TRUE(Has(trace_, "10980 prompt open 6\n"));
    EXPECT_TRUE(Has(trace_, "11040 prompt no 6\n"));
    EXPECT_FALSE(Has(trace_, "shell explore"));
}

} // namespace
