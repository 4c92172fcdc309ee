// A game saved through the save screen, quit, started again and loaded through the load screen: the script
// resumes at the saved page with its flags.
#include "lib/save_slot_writer.h"
#include "lib/screen_script_writer.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using fixtures::RunHeadless;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(SaveAndLoad, AGameSavedQuitAndLoadedResumesAtItsPage) {
    fixtures::TempFolder game;
    // Three pages; flag 5 is set between the second and the third, which is where the game is saved.
    fixtures::WriteGame(game, {"%SetSaveSysSetup(0,1);%SetMode(0);%LoadAdvScript(1);"},
                        {"", "%SetTitle(\"第一章\");%SetWindow(2,1,0);%SetMessage(\"いち\",255,255,255);%MoveAll(1);"
                             "%SetMessage(\"に\",255,255,255);%MoveAll(1);%SetFlag(5);"
                             "%SetMessage(\"さん\",255,255,255);%MoveAll(1);%GetFlag(5);#%Marked(1);%Game_END(1);#"
                             "%Marked(0);%Game_END(1);"});
    const std::string page = "%SetLoadMenu(40,100,0,0);%CloseSaveSystem(700,560,60,20,0,0);$";
    game.Write("data06.odn", BuildScreenScriptArchive({page, page}));
    // The restore reads the parts picture the game had (0 here) from the pictures.
    game.Write("data01.odn", BuildIndexedArchive(std::vector<Bytes>(4), OffsetBase::FileStart));
    // The first click ends the wait after the script switch; the save screen opens at the third page.
    game.WriteText("save.txt", "100 click 400 300\n180 click 400 300\n260 command 40066\n262 move 50 105\n"
                               "264 click 50 105\n264 answer yes\n266 rclick 50 105\n270 close\n270 answer yes\n");
    auto first =
        RunHeadless({"--trace", "--time", "2024-03-05T09:07:04", "--input", game.File("save.txt"), game.path()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_TRUE(game.Exists("data/save00.odn")) << first.err;
    EXPECT_EQ(std::filesystem::file_size(game.File("data/save00.odn")), 159454u);
    // A new run, loaded at its second page, before flag 5 is set: the third page shows again and the flag holds.
    game.WriteText("load.txt",
                   "100 click 400 300\n180 command 40067\n182 move 50 105\n184 click 50 105\n184 answer yes\n"
                   "340 click 400 300\n420 click 400 300\n");
    auto second = RunHeadless({"--trace", "--input", game.File("load.txt"), "--frames", "700", game.path()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::vector<std::string> lines = Lines(second.err);
    EXPECT_FALSE(Has(lines, "SetFlag 5")) << second.err;
    EXPECT_TRUE(Has(lines, "adv SetMessage 255 255 255 0 0 0 0 0 0 0 \"さん\"")) << second.err;
    EXPECT_TRUE(Has(lines, "adv Marked 1")) << second.err;
    EXPECT_FALSE(Has(lines, "adv Marked 0")) << second.err;
}

} // namespace
