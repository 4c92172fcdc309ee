// The scenario commands that open the chart, the hot-spot menu and the custom menu, with their screens' scripts
// read from data06.odn; the title prompt's Yes from the chart; menus no click could ever leave.
#include "common/effect_records.h"
#include "archive/system_files.h"
#include "common/state.h"
#include "lib/screen_script_writer.h"
#include "render/layers.h"
#include "scene/characters.h"
#include "scene/menu_state.h"
#include "scene/overlays.h"
#include "screens/custom_menu.h"
#include "screens/flowchart.h"
#include "screens/hotspot_menu.h"
#include "screens/prompt.h"
#include "script/flags.h"
#include "support/screen_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::RunCommand;

// Runs the opening commands against real screen scripts: a test writes its entries to data06.odn,
// a command names one of them, and UpdateOverlays carries a started fade on to the final mode.
// SetUp clears the flags, processes and areas, because the scripts only fill in what they name.
// Effects are off by default, which lets one update finish a fade. The looping tests call TearDown
// and SetUp between cases for the same clean start.
class MenuOpeners : public fixtures::ScreenTest {
protected:
    void SetUp() override {
        fixtures::ScreenTest::SetUp();
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_HotSpotProcesses, 0, sizeof g_HotSpotProcesses);
        std::memset(g_CustomMenuAreas, 0, sizeof g_CustomMenuAreas);
        g_CstMenuMode = CstMenuMode{};
        g_PromptState = PromptState{0, 0, {}, 0, 0, {}, -1};
        g_PromptPrevMode = 0;
        g_EffectsOff = 1;
        g_GameMode = kModeMessage;
        g_ScriptRunnable = 1;
    }
    void TearDown() override {
        g_EffectsOff = 0;
        g_CstMenuMode = CstMenuMode{};
        g_PromptState = PromptState{0, 0, {}, 0, 0, {}, -1};
        fixtures::ScreenTest::TearDown();
    }
    // The position in the list is the entry number a command asks for. A lone "$" ends its script
    // at once and so serves as an empty entry.
    static void WriteEntries(const std::vector<std::string>& entries) {
        WriteBytesToFile("data06.odn", BuildScreenScriptArchive(entries));
    }
};

// Entry 1: node 0 at (100, 100), linked to script 7.
const char* const kChart = "%SetChartObject(100,100,40,30,0,0,0,0,0,0,0,0);%SetChartLink(0,7);"
                           "%SetChartExit(700,550,64,20,0,300);$";

TEST_F(MenuOpeners, SetChartModeReadsTheChartAndItsFadeEndsInTheVariantsMode) {
    for (int32_t variant : {0, 1}) {
        TearDown();
        SetUp();
        WriteEntries({"$", kChart});
        // Entry 1 is the chart, behind the empty entry 0, so a command that ignored its argument
        // would find no node.
        EXPECT_EQ(RunCommand("SetChartMode", {1, variant}), 0);
        EXPECT_EQ(g_GameMode, kModeChartFadeIn);
        EXPECT_EQ(g_ChartObjects[0].state, 1) << "read while the fade runs";
        EXPECT_EQ(g_ChartLinks[0], 7);
        // With effects off a single update ends the fade, and the variant then decides between the
        // two chart modes.
        UpdateOverlays();
        EXPECT_EQ(g_GameMode, variant == 0 ? kModeChart : kModeChartLinked);
    }
}

TEST_F(MenuOpeners, TheTitlePromptsYesFromTheChartStartsFromTheChartAsItShows) {
    WriteEntries({kChart});
    ASSERT_TRUE(LoadChartScript(0));
    // Black background, flat colour 200 and a full mask: whatever is drawn from the character
    // layers stands out against zeros.
    std::memset(g_BackgroundLayer, 0, kFrameBytes);
    std::memset(g_CharacterImage0, 200, kFrameBytes);
    std::memset(g_CharacterMask0, 255, kFrameBytes);
    g_GameMode = kModeChart;
    g_ClickWait = 1;
    // The point lies in the exit area of kChart, which runs from (700, 550) for 64 by 20 pixels,
    // so the click asks for the title.
    ChartClick(710, 560, 1);
    ASSERT_EQ(g_PromptState.kind, kPromptTitle);
    ASSERT_EQ(g_PromptPrevMode, kModeChart);
    int32_t x = 0, y = 0;
    PromptButtonCentre(kPromptYes, &x, &y);
    OnPromptClick(x, y);
    // The node's cell (31 rows) over the black background; the rest of the background untouched.
    std::vector<uint8_t> expected(kFrameBytes, 0);
    // The same flat values as the global layers, so that the reference blend works from equal
    // pixels. The cell covers columns 100 to 139 and rows 100 to 130, one row more than the
    // script's height of 30.
    const std::vector<uint8_t> colour(kFrameBytes, 200), mask(kFrameBytes, 255);
    fixtures::BlitMaskedReference(expected, colour.data(), mask.data(), 100, 100, 40, 31, 100, 100);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), g_BackgroundLayer));
}

// Process 0 a script process; 1 a track; 2 the exit behind flag 4.
const char* const kScriptProcess = "%CreateProcess(0,5,0,0,8,8,0,0);%SetMouseArea(100,100,40,30,0);$";
// The one area can be clicked, but it belongs to a track, so no click leads out of this menu.
const char* const kTracksOnly = "%CreateProcess(1,0,0,0,8,8,0,0);%SetSoundMode(1,3);%SetMouseArea(100,100,40,30,1);$";
// The track again, plus process 2 as a way out that counts only while flag 4 is set.
const char* const kGatedExit = "%CreateProcess(1,0,0,0,8,8,0,0);%SetSoundMode(1,3);%SetMouseArea(100,100,40,30,1);"
                               "%CreateProcess(2,9,0,0,8,8,0,0);%SetFlagMode(2,0,4);%SetMouseArea(300,100,40,30,2);$";
// Three areas that can't be hit: the first starts at x 900, right of the frame; the second names
// process 31, though the script creates process 1; the third belongs to process 30, which is
// created but is never hit.
const char* const kOffScreen = "%CreateProcess(0,5,0,0,8,8,0,0);%SetMouseArea(900,100,40,30,0);"
                               "%CreateProcess(1,5,0,0,8,8,0,0);%SetMouseArea(100,100,40,30,31);"
                               "%CreateProcess(30,5,0,0,8,8,0,0);%SetMouseArea(100,100,40,30,30);$";

// Waiting closes the gate, and a menu without a reachable exit would then hold the script for
// good. So form 0 waits only if some area leads out now, and otherwise takes the display mode with
// the gate open, the same outcome as form 1.
TEST_F(MenuOpeners, SetModeExWaitsOnlyOnAMenuAClickCanLeave) {
    struct Case {
        const char* what;
        int32_t kind, entry;
        bool flag;
        int32_t mode;
        uint8_t gate;
    } cases[] = {
        {"a script process", 0, 1, false, kModeProcessMenu, 0},
        {"the display form", 1, 1, false, kModeProcessDisplay, 1},
        {"only a music room's tracks", 0, 2, false, kModeProcessDisplay, 1},
        {"tracks and a closed exit", 0, 3, false, kModeProcessDisplay, 1},
        {"tracks and an open exit", 0, 3, true, kModeProcessMenu, 0},
        {"areas off the frame, or of processes never hit", 0, 4, true, kModeProcessDisplay, 1},
        {"no menu at all", 0, 0, false, kModeProcessDisplay, 1},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Entries 1 to 4 in the order the cases name them; entry 0 is the empty menu of the last
        // case.
        WriteEntries({"$", kScriptProcess, kTracksOnly, kGatedExit, kOffScreen});
        // Set after SetUp, which clears all flags. The case with unreachable areas also sets it,
        // so a closed flag can't be the reason there.
        g_Flags[4] = c.flag ? 1 : 0;
        EXPECT_EQ(RunCommand("SetModeEx", {c.kind, c.entry}), 1) << c.what;
        EXPECT_EQ(g_GameMode, c.mode) << c.what;
        EXPECT_EQ(g_ScriptRunnable, c.gate) << c.what;
    }
    TearDown();
    SetUp();
    WriteEntries({"$", kScriptProcess});
    RunCommand("SetModeEx", {0, 1});
    // The 5 is the second argument of CreateProcess in entry 1, so finding it in the table shows
    // which entry was read.
    EXPECT_EQ(g_HotSpotProcesses[0].target, 5) << "the entry is the opener's";
}

// The command itself can't tell whether the menu has a way out, because its script is read only
// under the cover. It therefore closes the gate in every case, and the update that reads the menu
// either opens it or gives control back to the script. An area on the frame with its flag met, or
// the Exit button, counts as a way out; Save and Load don't.
TEST_F(MenuOpeners, SetCstMenuModeOpensTheMenuOnlyWhenSomethingOnItLeadsOut) {
    struct Case {
        const char* what;
        const char* entry;
        bool flag;
        bool opens;
    } cases[] = {
        {"an area", "%SetCustomMenu(0,0,1);%CreateMenuArea(100,100,40,30,5,3);%SetMenuConditions(0,0,0,3);$", false,
         true},
        {"an area behind an unset flag",
         "%SetCustomMenu(0,0,1);%CreateMenuArea(100,100,40,30,5,3);"
         "%SetMenuConditions(1,0,4,3);$",
         false, false},
        {"an area behind a set flag",
         "%SetCustomMenu(0,0,1);%CreateMenuArea(100,100,40,30,5,3);"
         "%SetMenuConditions(1,0,4,3);$",
         true, true},
        {"an area off the frame",
         "%SetCustomMenu(0,0,1);%CreateMenuArea(900,100,40,30,5,3);"
         "%SetMenuConditions(0,0,0,3);$",
         false, false},
        {"the Exit button alone", "%SetCustomMenu(0,0,1);%SetMenuExit(700,550,64,20,0,0);$", false, true},
        {"only Save and Load",
         "%SetCustomMenu(0,0,1);%SetMenuSave(600,550,64,20,0,0);"
         "%SetMenuLoad(500,550,64,20,0,0);$",
         false, false},
    };
    // With effects off, one update both reads the menu and finishes. With effects on, the
    // uncovering is a step of its own and needs a second update.
    for (uint8_t effectsOff : {1, 0}) {
        for (const Case& c : cases) {
            TearDown();
            SetUp();
            g_EffectsOff = effectsOff;
            WriteEntries({"$", c.entry});
            g_Flags[4] = c.flag ? 1 : 0;
            const std::string what = std::string(c.what) + (effectsOff != 0 ? ", effects off" : "");
            EXPECT_EQ(RunCommand("SetCstMenuMode", {1}), 0) << what;
            EXPECT_EQ(g_ScriptRunnable, 0) << what;
            UpdateOverlays(); // covered at once: the menu is read
            if (effectsOff == 0) {
                // State 4 is the uncovering of a menu that opened. A menu that leads nowhere skips
                // it and is back at 0 at once.
                EXPECT_EQ(g_CstMenuMode.fadeState, c.opens ? 4 : 0) << what;
                g_EffectStartTime = 0; // the uncovering long over
                UpdateOverlays();
            }
            EXPECT_EQ(g_CstMenuMode.fadeState, 0) << what;
            // A refused menu must not leave its mode behind: the mode becomes kModeAfterReset and
            // the gate opens again, so the script goes on.
            EXPECT_EQ(g_GameMode, c.opens ? kModeCustomMenu : kModeAfterReset) << what;
            EXPECT_EQ(g_ScriptRunnable, c.opens ? 0 : 1) << what;
            // Record 10 held the covering. It must be empty in both outcomes, or its level would
            // outlast the fade.
            EXPECT_EQ(g_Effects[10].kind, 0) << what;
            EXPECT_EQ(g_Effects[10].level, 0) << what;
        }
    }
}

} // namespace
