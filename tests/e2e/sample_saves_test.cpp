// The sample game's saves as a headless play makes them: the save menu's slot saved through the window's SAVE
// button, the quick save and the automatic save with what each page had set, the thumbnail of the saved screen in
// the menu, and the load through LOAD that brings the saved page back and plays the scene to its end.
#include "archive/save_slots.h"
#include "support/sample_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using SampleSaves = fixtures::SampleGameTest;

// The frame of the play's input event (its text after the frame, as play.txt writes it); -1 when there is none.
int64_t EventFrame(const std::string& event) {
    std::ifstream play(fixtures::SampleGameTest::Play());
    for (std::string line; std::getline(play, line);) {
        const size_t space = line.find(' ');
        if (line.empty() || line[0] == '#' || space == std::string::npos) continue;
        if (line.substr(space + 1) == event) return std::atoll(line.c_str());
    }
    return -1;
}

SaveRecord ReadSave(const std::string& path, SaveFormat format) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SaveRecord record{};
    const char* reason = nullptr;
    EXPECT_TRUE(ParseSave(bytes, format, &record, &reason)) << path << ": " << (reason != nullptr ? reason : "");
    return record;
}

int Lines(const std::string& trace, const std::string& statement, int64_t from) {
    int n = 0;
    while (fixtures::StatementFrame(trace, "adv", statement, n, from) >= 0) ++n;
    return n;
}

TEST_F(SampleSaves, TheSavesHoldTheirPagesAndTheLoadBringsTheSavedPageBack) {
    const int64_t scene = fixtures::StatementFrame(trace_, "adv", "SetSaveSysSetup");
    ASSERT_GT(scene, 0) << trace_;
    const std::string firstPage = "SetMessage 255 255 255 0 0 0 0 0 0 0 \"ユキ「ここまでのことを";
    EXPECT_EQ(Lines(trace_, firstPage, scene), 2) << "shown, and shown again after the load";
    EXPECT_EQ(Lines(trace_, "SetFlag 9", scene), 2);
    EXPECT_EQ(Lines(trace_, "SetMessage 220 230 255", scene), 1) << "the last page once, after the load";
    EXPECT_GT(fixtures::StatementFrame(trace_, "sys", "Game_END 0"), scene) << "the call returns after the load";

    // The slot and the quick save are made at the first page, the automatic save at the second.
    const SaveRecord slot = ReadSave(game_.File("data/save01.odn"), SaveFormat::Slot);
    const SaveRecord quick = ReadSave(game_.File("data/save99.odn"), SaveFormat::Quick);
    const SaveRecord autoSave = ReadSave(game_.File("data/Auto.odn"), SaveFormat::Quick);
    EXPECT_EQ(std::string(slot.title), fixtures::Sjis("第二章　海辺の約束"));
    EXPECT_EQ(std::string(quick.title), std::string(slot.title));
    EXPECT_EQ(slot.mode, 0);
    EXPECT_EQ(std::vector<int>({slot.flags[9], quick.flags[9], autoSave.flags[9]}), std::vector<int>({0, 0, 1}));
    EXPECT_EQ(std::vector<int>({slot.counters[2], quick.counters[2], autoSave.counters[2]}),
              std::vector<int>({0, 0, 1}));
    EXPECT_EQ(slot.sceneNumber, 10);
    EXPECT_EQ(slot.commandCounter, quick.commandCounter);
    EXPECT_GT(autoSave.commandCounter, slot.commandCounter);
}

TEST_F(SampleSaves, TheMenuShowsTheSavedScreenAndTheLoadShowsThePageAgain) {
    const int64_t scene = fixtures::StatementFrame(trace_, "adv", "SetSaveSysSetup");
    const int64_t firstWait = fixtures::StatementFrame(trace_, "adv", "MoveAll 1", 0, scene);
    const int64_t loadedWait = fixtures::StatementFrame(trace_, "adv", "MoveAll 1", 2, scene);
    const int64_t toSave = EventFrame("move 520 584");
    const int64_t hoverAgain = EventFrame("move 102 172");
    ASSERT_GT(firstWait, 0);
    ASSERT_GT(toSave, firstWait);
    const std::vector<fixtures::RgbImage> f = Frames({toSave - 1, hoverAgain + 3, loadedWait + 60});
    const fixtures::RgbImage &page = f[0], &menu = f[1], &loaded = f[2];
    // Thumbnail row i (from its bottom) and column j are the mean of screen rows 599 - 3i - {0, 3, 6} and columns
    // 3j + 16 .. 18, shown at (518 + j, 319 - i): in the uniform bands of the sea picture and the window's body the
    // mean is the colour itself. A blend at 255 falls a level short of a brighter source, so the menu's darker frame
    // under the composed screen and under the thumbnail leaves it up to 2 below.
    for (const auto& [i, j] : {std::pair{183, 100}, std::pair{150, 20}, std::pair{20, 150}}) {
        const auto want = page.At(3 * j + 17, 599 - 3 * i - 3);
        const auto got = menu.At(518 + j, 319 - i);
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(int(got[c]) - int(want[c])), 2) << "thumbnail pixel " << i << ", " << j;
    }
    // The loaded page is the saved one, but for the wait icon, which shows only once a click gives the page back
    // its mode, and the level the menus' darker frames leave in the brighter places.
    int differing = 0;
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(page.At(x, y)[c]) - int(loaded.At(x, y)[c])) > 1 && !(x >= 700 && y >= 530))
                    ++differing;
    EXPECT_EQ(differing, 0);
}

} // namespace
