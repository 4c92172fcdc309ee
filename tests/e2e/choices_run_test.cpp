// advengine-headless through every choice command of a small game: clicks at the answers' places choose their
// branches, the timed ones run out to the branch after their last answer, and the choice window is dumped.
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "lib/screen_script_writer.h"
#include "lib/sound_archive_writer.h"
#include "support/fixtures.h"
#include "support/sample_game.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using fixtures::StatementFrame;

// One choice a script; each branch marks itself with a flag and goes on to the next script.
std::string Choice(const std::string& statement, int script, int answers) {
    std::string text = statement;
    for (int k = 1; k <= answers; ++k)
        text += "#%SetFlag(" + std::to_string(10 * script + k) + ");%LoadScript(" + std::to_string(script + 1) + ");";
    return text;
}

TEST(ChoicesRun, EachChoiceTakesTheBranchOfItsAnswerOrOfItsExpiry) {
    fixtures::TempFolder game;
    const std::vector<std::string> sys = {
        "%SetMode(0);" + Choice("%SetSelect(\"上\",\"中\",\"下\");", 0, 3),
        Choice("%SetSelectEx(0,\"上\",\"中\",\"下\");", 1, 3),
        Choice("%SetSelectExM(1,\"上\",\"下\");", 2, 2),
        Choice("%SetSelectEx+(3,0,1,1,1,1,\"一\",\"二\",\"三\",\"四\");", 3, 4),
        Choice("%SetSelect++(0,0,0,1000,\"上\",\"下\");", 4, 3),
        Choice("%SetSelectTM(2,1,\"上\",\"下\");", 5, 3),
        "%SetSelectSingle(7,0,\"次へ\");%SetFlag(70);%LoadScript(7);",
        "%SetSelectCst(0,0,10,0,0,0,0,0,\"光\",\"影\");#%SetFlag(81);%Game_END(1);#%SetFlag(82);%Game_END(1);",
    };
    fixtures::WriteGame(game, sys, {""});
    ::Picture picture = MakePicture(800, 600, Rgb{250, 250, 250}, 255);
    FillBands(&picture, {Rgb{240, 200, 200}, Rgb{200, 240, 200}}, true);
    // The countdown's beeps and the timeout's sound come from the sound-effect archive, which must be there.
    game.Write("data04.odn", BuildOggSoundArchive({}));
    game.Write("data01.odn", BuildIndexedArchive({PackRunLength4(picture)}, OffsetBase::FileStart));
    game.Write("data06.odn", BuildScreenScriptArchive({"%SetSelectWindow(1,100,100,600,80,0,0);"
                                                       "%SetSelectWindow(2,100,300,600,80,0,300);"
                                                       "%SetMouseArea(100,100,600,80,1);"
                                                       "%SetMouseArea(100,300,600,80,2);$"}));
    // The answers at their places: the second line, the third button, the first spread button, the fourth dropped
    // one; the timed choices run out untouched; then the single button and the choice window's second panel.
    // A click acts where the pointer was polled last, so each comes after a move.
    std::string input;
    for (const auto& [frame, x, y] : std::vector<std::tuple<int, int, int>>{
             {10, 400, 530}, {40, 400, 340}, {80, 400, 230}, {130, 400, 380}, {330, 400, 270}, {370, 400, 330}}) {
        input += std::to_string(frame - 5) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n";
        input += std::to_string(frame) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    game.WriteText("input.txt", input);
    const std::string dump = game.File("window.png");
    const auto run = fixtures::RunHeadless(
        {"--trace", "--frames", "600", "--input", game.File("input.txt"), "--dump", "360:" + dump, game.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const struct {
        int flag;
        const char* what;
    } branches[] = {
        {2, "the second line"},
        {13, "the third button"},
        {21, "the first spread button"},
        {34, "the fourth dropped button"},
        {43, "the timed text choice ran out"},
        {53, "the countdown ran out and the buttons slid away"},
        {70, "the single button goes on after itself"},
        {82, "the choice window's second area"},
    };
    int64_t last = 0;
    for (const auto& b : branches) {
        const int64_t frame = StatementFrame(run.err, "sys", "SetFlag " + std::to_string(b.flag) + " ");
        EXPECT_GT(frame, last) << b.what << "\n" << run.err;
        if (frame > 0) last = frame;
    }
    // No other branch ran.
    for (int flag : {1, 3, 11, 12, 22, 31, 32, 33, 41, 42, 51, 52, 81})
        EXPECT_EQ(StatementFrame(run.err, "sys", "SetFlag " + std::to_string(flag) + " "), -1) << flag;
    // The choice window over the scene: its second panel from the picture's lower band.
    const fixtures::RgbImage frame = fixtures::ReadPng(dump);
    ASSERT_EQ(frame.width, 800);
    const auto panel2 = frame.At(400, 340), panel1 = frame.At(400, 140);
    EXPECT_GT(panel2[1], 225) << "panel 2 is the green band";
    EXPECT_LT(panel2[0], 210);
    EXPECT_GT(panel1[0], 225) << "panel 1 is the red band";
    EXPECT_LT(panel1[1], 210);
}

} // namespace
