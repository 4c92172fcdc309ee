// SetMode's set-up of each mode and ResetMenu.
#include "app/shortcut_keys.h"
#include "commands/cmd_menu.h"
#include "common/state.h"
#include "scene/choice_state.h"
#include "scene/effects.h"
#include "common/rand15.h"
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "lib/screen_script_writer.h"
#include "render/layers.h"
#include "screens/menu_script.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Modes 1 and 22 return 0 with the gate open and stop skipping; 2, 4, 14, 30 and 53 close the
// gate, with 30 stopping skipping too. Only mode 0 removes the highlight, and only 4 and 20 ask
// for a redraw. Mode 99, for which nothing is prepared, is still stored as the mode.
TEST(SetMode, PreparesEachModeItNames) {
    struct Case {
        int32_t mode;
        int32_t result;
        uint8_t gate;
        bool skipOff, hoverOff, redraw;
    } cases[] = {
        {0, 1, 1, false, true, false},   {1, 0, 1, true, false, false},  {22, 0, 1, true, false, false},
        {2, 1, 0, false, false, false},  {4, 1, 0, false, false, true},  {14, 1, 0, false, false, false},
        {20, 1, 1, false, false, true},  {30, 1, 0, true, false, false}, {53, 1, 0, false, false, false},
        {99, 1, 1, false, false, false},
    };
    for (const Case& c : cases) {
        std::memset(g_Effects, 0, sizeof g_Effects);
        // The highlight and the viewer button start switched on and skipping active, so that each
        // reset shows, and so does each state a mode leaves alone.
        g_Effects[7].kind = 1;
        g_Effects[13].kind = 1;
        g_SkipActive = 1;
        g_ScriptRunnable = 1;
        // 7 is not among the modes tested, so the check on g_GameMode can't pass by chance.
        g_GameMode = 7;
        CommandArguments args{};
        args.a[0] = c.mode;
        EXPECT_EQ(Cmd_SetMode(args), c.result) << c.mode;
        EXPECT_EQ(g_GameMode, c.mode);
        EXPECT_EQ(g_ScriptRunnable, c.gate) << c.mode;
        EXPECT_EQ(g_SkipActive == 0, c.skipOff) << c.mode;
        EXPECT_EQ(g_Effects[7].kind == 0, c.hoverOff) << c.mode;
        EXPECT_EQ(g_Effects[9].kind == 1, c.redraw) << c.mode;
        EXPECT_EQ(g_Effects[13].kind, 0) << "the viewer button is hidden";
    }
}

TEST(SetMode, TheViewerButtonRemembersTheModeToReturnTo) {
    g_GameMode = 0;
    CommandArguments args{};
    // Mode 12 is the viewer: it switches its button on and keeps the mode it came from in the
    // record's param, which is what EraseButton later returns to.
    args.a[0] = 12;
    EXPECT_EQ(Cmd_SetMode(args), 1);
    EXPECT_EQ(g_Effects[13].kind, 1);
    EXPECT_EQ(g_Effects[13].param, 0);
    EXPECT_EQ(g_Effects[13].x, 30);
    EXPECT_EQ(g_Effects[13].width, 120);
    args.a[0] = 4;
    Cmd_SetMode(args);
    // -1 means nothing is chosen, as 0 is already the first item.
    EXPECT_EQ(g_KeyboardChoice, -1);
    EXPECT_EQ(g_Effects[7].param, -1);
}

TEST(ResetMenu, ClearsTheMenuTables) {
    // One entry in each of the two tables, away from their starts, plus the highlight: the reset
    // has to clear whole tables and not just their first entries.
    g_MenuItems[3].kind = 1;
    g_MenuObjects[47].kind = 1;
    g_Effects[7].kind = 1;
    CommandArguments args{};
    EXPECT_EQ(Cmd_ResetMenu(args), 1);
    EXPECT_EQ(g_MenuItems[3].kind, 0);
    EXPECT_EQ(g_MenuObjects[47].kind, 0);
    EXPECT_EQ(g_Effects[7].kind, 0);
}

// Gives the menu commands a real data06.odn of ten entries in a temporary folder and empties the
// tables first. An item of kind 1 therefore shows which entry ran: entry 4 places item 14, entry 9
// item 19.
class MenuCommands : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_MenuItems, 0, sizeof g_MenuItems);
        std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
        std::memset(g_Buttons, 0, sizeof g_Buttons);
        // Entry n places item n + 10, so that a run shows which entry ran.
        std::vector<std::string> entries;
        for (int n = 0; n < 10; ++n) entries.push_back("%SetMenu(1,2,8,8,0,0,5," + std::to_string(n + 10) + ");$");
        folder_.Write("data06.odn", BuildScreenScriptArchive(entries));
    }
    void TearDown() override {
        // The tests switch the mode themselves, and the global would carry it into the next test.
        g_GameMode = 0;
        fixtures::InTempFolder::TearDown();
    }
};

TEST_F(MenuCommands, SetMenuRunsItsEntryAndRemembersIt) {
    g_GameMode = 2;
    g_Effects[7].kind = 1;
    g_MenuItems[3].kind = 1;
    EXPECT_EQ(fixtures::RunCommand("SetMenu", {4}), 0);
    EXPECT_EQ(g_MenuItems[14].kind, 1);
    EXPECT_EQ(g_MenuItems[3].kind, 1) << "the script adds to the tables";
    EXPECT_EQ(g_Effects[7].kind, 0);
    // The entry number is kept in two records, 9 and 11, and both have to follow each SetMenu.
    EXPECT_EQ(g_Effects[9].param, 4);
    EXPECT_EQ(g_Effects[11].param, 4);

    // The movie menu keeps its first item and object and clears the rest.
    g_GameMode = kModeTempMovieMenu;
    g_Effects[7].kind = 1;
    g_MenuItems[0].kind = g_MenuObjects[0].kind = 1;
    // Together with items 3 and 14 from the first half, this is what the movie menu has to clear.
    // Clearing comes before the script runs, as item 11 of entry 1 is there afterwards.
    g_MenuObjects[47].kind = 1;
    EXPECT_EQ(fixtures::RunCommand("SetMenu", {1}), 0);
    EXPECT_EQ(g_MenuItems[0].kind, 1);
    EXPECT_EQ(g_MenuObjects[0].kind, 1);
    EXPECT_EQ(g_MenuItems[3].kind, 0);
    EXPECT_EQ(g_MenuItems[14].kind, 0);
    EXPECT_EQ(g_MenuObjects[47].kind, 0);
    EXPECT_EQ(g_MenuItems[11].kind, 1);
    EXPECT_EQ(g_Effects[7].kind, 1) << "the movie menu leaves the highlight";
}

TEST_F(MenuCommands, SetRandMenuPicksAnEntryInItsRangeAndRemembersTheFirst) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SeedRand15(seed);
        // Draws the number the command is about to draw; seeding again with the same value makes
        // the command see it too.
        const int32_t r = Rand15();
        SeedRand15(seed);
        std::memset(g_MenuItems, 0, sizeof g_MenuItems);
        EXPECT_EQ(fixtures::RunCommand("SetRandMenu", {5, 8}), 0);
        // The draw is scaled over the range with integer division. For r = 16000 it is 5 + 48000 /
        // 32767 = 6, and the upper end 8 needs r = 32767.
        const int32_t entry = 5 + r * 3 / 32767;
        EXPECT_EQ(g_MenuItems[entry + 10].kind, 1) << seed;
        // Remembered is 5, the start of the range, whichever entry was picked.
        EXPECT_EQ(g_Effects[9].param, 5);
        EXPECT_EQ(g_Effects[11].param, 5);
    }
}

TEST_F(MenuCommands, SetButtonKeepsAtMostEightPicturesUpToTheFirstZero) {
    g_TargetScript = 4;
    // Ten numbers for eight places: 9 and 10 are dropped.
    EXPECT_EQ(fixtures::RunCommand("SetButton", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 1);
    for (int i = 0; i < kButtonCount; ++i) EXPECT_EQ(g_Buttons[i].picture, i + 1);
    // A new button list starts the viewer again from 0, whatever position was set before.
    EXPECT_EQ(g_TargetScript, 0);
    // Shorter than the list before it, so places 2 and 3 still hold 3 and 4 until the command
    // clears them. The 4 after the 0 must not be taken.
    EXPECT_EQ(fixtures::RunCommand("SetButton", {5, 9, 0, 4}), 1);
    EXPECT_EQ(g_Buttons[1].picture, 9);
    EXPECT_EQ(g_Buttons[2].picture, 0);
    EXPECT_EQ(g_Buttons[3].picture, 0) << "the list ends at the first 0";
}

TEST_F(MenuCommands, EraseButtonReturnsToTheModeBeforeTheViewerAndFadesBackToTheBackground) {
    ASSERT_TRUE(AllocateLayers());
    // Picture 0 is black and picture 1 has blue 77. Blue is the first byte of a pixel, so one byte
    // of the incoming layer tells which picture was loaded.
    folder_.Write("Data00.odn", BuildIndexedArchive({PackRunLength3(MakePicture(800, 600, Rgb{0, 0, 0}, 255)),
                                                     PackRunLength3(MakePicture(800, 600, Rgb{0, 0, 77}, 255))},
                                                    OffsetBase::IndexEnd));
    g_BackgroundPicture = 1;
    // At position 0 there is nothing to fade back from, so no effect starts. At position 2 a
    // cross-fade in record 2 brings the background back.
    for (int32_t position : {0, 2}) {
        g_GameMode = 0;
        fixtures::RunCommand("SetButton", {5, 9});
        // Entered from mode 0, which the viewer remembers and EraseButton must restore.
        fixtures::RunCommand("SetMode", {12});
        // Set after SetButton, which would put it back to 0.
        g_TargetScript = position;
        g_ActiveEffect = 0;
        g_Effects[2] = EffectRecord{};
        EXPECT_EQ(fixtures::RunCommand("EraseButton", {}), 1);
        EXPECT_EQ(g_GameMode, 0);
        EXPECT_EQ(g_Effects[13].kind, 0);
        EXPECT_EQ(g_Buttons[0].picture, 0);
        EXPECT_EQ(g_TargetScript, 0);
        EXPECT_EQ(g_ActiveEffect, position != 0 ? 2 : 0) << position;
        EXPECT_EQ(g_Effects[2].kind, position != 0 ? kKindTimedCrossFade : 0) << position;
        if (position != 0) {
            EXPECT_EQ(g_IncomingLayer[0], 77) << "the background picture comes back";
        }
    }
    FreeLayers();
}

TEST(StartObjectAnime, SwitchesTheTitleAnimationsOn) {
    g_Effects[29].kind = 0;
    EXPECT_EQ(fixtures::RunCommand("StartObjectAnime", {}), 0);
    EXPECT_EQ(g_Effects[29].kind, 1);
    // There is no fixture here to reset the record, so the test does it.
    g_Effects[29].kind = 0;
}

} // namespace
