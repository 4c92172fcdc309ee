// The flowchart: what its script shows, hover with thumbnails and sounds, the clicks of modes 55, 56 and 59, the
// chart view's return, and whole frames against a reference of the blend arithmetic.
#include "archive/image_archive.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "lib/screen_script_writer.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/headless/headless.h"
#include "platform/sound_device.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/menu_state.h"
#include "scene/mouse_modes.h"
#include "scene/overlays.h"
#include "screens/flowchart.h"
#include "screens/save_menu.h"
#include "scene/characters.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/screen_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::kCursorSound;
constexpr int kDecisionSound = fixtures::kDecideSound;

// Each test starts from zeroed flags, counters and unlock flags, in the chart's mode and with the
// chart waiting. A test changes only what its own conditions need, so a node behind a flag is
// hidden until the test sets it.
class Flowchart : public fixtures::ScreenTest {
protected:
    void SetUp() override {
        fixtures::ScreenTest::SetUp();
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_Counters, 0, sizeof g_Counters);
        std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
        g_ClickWait = 1;
        g_GameMode = kModeChart;
        // Thumbnail pictures 5 and 6 of data01.odn.
        std::vector<Bytes> pictures;
        // Seven pictures are packed so that indices 5 and 6 exist, and their red values differ
        // (150 and 180). Two nodes with different picture numbers therefore leave different bytes
        // in the incoming layer, which the hover test compares.
        for (int i = 0; i < 7; ++i)
            pictures.push_back(PackRunLength4(MakePicture(800, 600, Rgb{uint8_t(i * 30), 0, 0}, 255)));
        folder_.Write("data01.odn", BuildIndexedArchive(pictures, OffsetBase::FileStart));
    }
    // Writes a one-entry data06.odn and parses that entry, so every call replaces the chart of the
    // call before. A failed ASSERT here leaves only this helper and the calling test goes on, so
    // look at the first failure reported.
    static void Load(const std::string& entry) {
        ScreenScript script;
        const Bytes archive = BuildScreenScriptArchive({entry});
        WriteBytesToFile("data06.odn", archive);
        ASSERT_TRUE(OpenScreenScript(0, &script));
        ASSERT_TRUE(LoadChartScriptText(script));
    }
};

// Node 0 shown always, node 1 behind flag 3, node 2 behind unlock row 0 column 4; links 7, 8; exit link 9.
const char* const kChart = "%SetChartObject(100,100,40,30,0,0,5,8,16,80,60,0);"
                           "%SetChartObject(300,100,40,30,1,3,6,8,16,80,60,1);"
                           "%SetChartObject(500,100,40,30,2,4,6,8,16,80,60,2);"
                           "%SetChartLink(0,7);%SetChartLink(1,8);%SetExitLink(9);"
                           "%SetChartExit(700,550,64,20,0,300);%SetChartSave(600,550,64,20,64,300);$";

TEST_F(Flowchart, ConditionsShowNodesAndRoutesByFlagsAndUnlockFlags) {
    // Each row gives a condition number, its index and which of the two stores holds a 1 at index
    // 3. Condition 1 follows the flag and condition 2 the unlock flag, while condition 3 stays
    // hidden on the unlock flag alone. The large indices, 4294967295 among them, must come out
    // hidden even with both stores set.
    struct Case {
        int condition;
        uint32_t index;
        bool setFlag, setUnlock;
        bool shown;
    } cases[] = {
        {0, 0, false, false, true},   {1, 3, false, false, false}, {1, 3, true, false, true},
        {2, 3, false, true, true},    {3, 3, false, true, false},  {4, 3, false, false, false},
        {5, 3, true, true, false},    {1, 100, true, true, false}, {2, 4294967295u, true, true, false},
        {3, 1024, true, true, false},
    };
    for (const Case& c : cases) {
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
        if (c.setFlag) g_Flags[3] = 1;
        if (c.setUnlock) g_UnlockFlags[0][3] = 1;
        const std::string cond = std::to_string(c.condition) + "," + std::to_string(c.index);
        // One condition drives a node and a route in the same script, as node 12 and as route 255,
        // the highest route number accepted. The second pair, numbered 128 and 256, is out of
        // range, and the script must still load with it.
        Load("%SetChartObject(1,2,8,8," + cond + ",0,0,0,0,0,12);%SetLootObject(1,2,8,8," + cond + ",0,0,255);" +
             "%SetChartObject(1,2,8,8,0,0,0,0,0,0,0,128);%SetLootObject(1,2,8,8,0,0,0,0,256);$");
        // A shown node has state 1 but a shown route has state 2, so the two expectations differ
        // for the same condition.
        EXPECT_EQ(g_ChartObjects[12].state, c.shown ? 1 : 0) << cond;
        EXPECT_EQ(g_ChartRoutes[255].state, c.shown ? 2 : 0) << cond;
    }
    g_Flags[3] = 1;
    Load(kChart);
    EXPECT_EQ(g_ChartObjects[127].width, 0) << "node 128 and route 256 are ignored";
    EXPECT_EQ(g_ChartRoutes[0].width, 0);
    EXPECT_EQ(g_ChartObjects[1].state, 1);
    Load("$");
    EXPECT_EQ(g_ChartObjects[1].state, 0) << "a new entry starts from a clear chart";
    EXPECT_EQ(g_ChartLinks[0], 0);
    EXPECT_EQ(g_ChartButtons[kChartExit].state, 0);
}

TEST_F(Flowchart, TheMarkerAndTheValueReadTheirCountersChecked) {
    // The statement's number picks a counter and the counter's value picks the node. With counter
    // 2 holding 1, SetChartPosition(2) puts the marker at node 1's x of 300, although flag 3 is
    // clear and that node itself is hidden.
    struct Case {
        const char* statement;
        int32_t on, srcY, x;
    } cases[] = {
        {"%SetChartPosition(2);", 1, 0, 300}, // counter 2 names node 1
        {"%SetChartPosition(0);", 1, 100, 100},
        {"%SetChartPosition(100);", 0, 0, 0}, // no counter: no marker, not node 0
        {"%SetChartPosition(1);", 0, 0, 0},   // node 200
    };
    // 200 is a node number past the 128 the chart has, so the counter is readable but the node it
    // names is not.
    g_Counters[1] = 200;
    g_Counters[2] = 1;
    for (const Case& c : cases) {
        // The last character of kChart is the closing $. It is cut off so that the added statement
        // still belongs to the entry, and a new $ is put after it.
        Load(std::string(kChart, std::strlen(kChart) - 1) + c.statement + "$");
        EXPECT_EQ(g_ChartMarker.state, c.on) << c.statement;
        EXPECT_EQ(g_ChartMarker.srcY, c.srcY) << c.statement;
        EXPECT_EQ(g_ChartMarker.x, c.x) << c.statement;
    }
    g_LongCounters[4] = 1234;
    g_UnlockFlags[2][9] = 1;
    // The first number of a source picks the store and the second the place in it: 2,1 reads
    // counter 1 (200), 3,4 reads long counter 4 (1234) and 6,9 reads row 2, column 9 of the unlock
    // flags. A source that gives 0 still leaves the number switched on, as the state check shows.
    struct ValueCase {
        const char* source;
        int32_t value;
    } values[] = {{"1,3", 0}, {"2,1", 200}, {"3,4", 1234}, {"6,9", 1}, {"7,1", 0}, {"3,10", 0}};
    for (const ValueCase& v : values) {
        Load(std::string("%SetValue(1,1,16,20,0,0,") + v.source + ");$");
        EXPECT_EQ(g_ChartValue.value, v.value) << v.source;
        EXPECT_EQ(g_ChartValue.place.state, 1);
    }
}

TEST_F(Flowchart, HoverReadsEachNewNodesThumbnailWithOneCursorSound) {
    Load(kChart);
    auto incoming = [] { return std::vector<uint8_t>(g_IncomingLayer, g_IncomingLayer + kFrameBytes); };
    // Filling the layer with one known byte makes any thumbnail read visible as a difference. The
    // same fill is repeated before the second move, where the layer must stay as it is.
    std::memset(g_IncomingLayer, 0x5A, kFrameBytes);
    const std::vector<uint8_t> sentinel = incoming();
    // Node 0 covers y from 100 with height 30, so 130 is inside only because the far edge counts
    // as part of the rectangle.
    ChartMouseMove(100, 130); // node 0's bottom-left corner is inside
    EXPECT_TRUE(Played(kCursorSound));
    EXPECT_EQ(g_ChartHoverId, 0);
    EXPECT_NE(incoming(), sentinel);
    EXPECT_EQ(g_ChartThumbnail.state, 1);
    EXPECT_EQ(std::vector<int32_t>({g_ChartThumbnail.x, g_ChartThumbnail.y, g_ChartThumbnail.width,
                                    g_ChartThumbnail.height, g_ChartThumbnail.srcX, g_ChartThumbnail.srcY}),
              std::vector<int32_t>({640, 340, 80, 60, 8, 16}));
    EXPECT_EQ(g_Effects[7].srcX, 64);
    const std::vector<uint8_t> first = incoming();
    std::memset(g_IncomingLayer, 0x5A, kFrameBytes);
    ChartMouseMove(120, 110); // the same node: nothing read, no sound
    // Played was true after the first move and must be false now with no reset between, so each
    // call answers only for the time since the last one.
    EXPECT_FALSE(Played(kCursorSound));
    EXPECT_EQ(incoming(), sentinel);
    ChartMouseMove(300, 110); // node 1 is hidden: the save button is not there either
    EXPECT_EQ(g_ChartHoverId, -1);
    EXPECT_EQ(g_Effects[7].kind, 0);
    EXPECT_EQ(g_ChartThumbnail.state, 0);
    // Node 2 has condition 2 with index 4, so this unlock flag shows it. The conditions are worked
    // out while the script loads, which is why the chart is loaded again afterwards.
    g_UnlockFlags[0][4] = 1;
    Load(kChart);
    ChartMouseMove(100, 110);
    EXPECT_TRUE(Played(kCursorSound));
    // The pointer goes straight from node 0 to node 2 with no empty place between. The change of
    // id alone must bring the sound and the new thumbnail.
    ChartMouseMove(500, 110);
    EXPECT_TRUE(Played(kCursorSound));
    EXPECT_EQ(g_ChartHoverId, 2);
    EXPECT_NE(incoming(), first) << "node 2's own thumbnail";
    // Buttons have a highlight but no thumbnail, so moving from a node to the save button must
    // switch the thumbnail off. The highlight takes its source, 64,300, from the SetChartSave
    // statement.
    ChartMouseMove(610, 560);
    EXPECT_EQ(g_ChartHoverId, kChartHoverSave);
    EXPECT_EQ(g_Effects[7].srcX, 64);
    EXPECT_EQ(g_Effects[7].srcY, 300);
    EXPECT_EQ(g_ChartThumbnail.state, 0);
    EXPECT_TRUE(Played(kCursorSound));
    // A zeroed button record is a rectangle of no size at 0,0, and with far edges included it
    // would contain exactly this point. The button's state has to be looked at before its place.
    ChartMouseMove(0, 0); // the title and load buttons were never defined
    EXPECT_EQ(g_ChartHoverId, -1);
    EXPECT_FALSE(Played(kCursorSound));
    g_ClickWait = 0;
    ChartMouseMove(100, 110);
    EXPECT_EQ(g_ChartHoverId, -1) << "no hover while the chart does not wait";
}

TEST_F(Flowchart, ClicksJumpToTheLinkedSceneOrTheExitLink) {
    // The field c is 1 for a right click and 0 for a left one in the linked mode. There a right
    // click takes the exit link wherever it falls, while a left click needs a node or the exit
    // button. Only clicks that hit something sound the decision; leaving by a right click is
    // silent.
    struct Case {
        int32_t mode, x, y, c, clickWait;
        int32_t kind, scene;
        bool decide;
    } cases[] = {
        {kModeChart, 110, 110, 1, 1, kKindCoverAndShow, 7, true},
        {kModeChart, 310, 110, 1, 1, 0, -1, false}, // a hidden node
        {kModeChart, 110, 110, 1, 0, 0, -1, false}, // during a jump's fade
        {kModeChart, 0, 0, 1, 1, 0, -1, false},     // no button there
        {kModeChartLinked, 110, 110, 0, 1, kKindCoverAndShow, 7, true},
        {kModeChartLinked, 710, 560, 0, 1, kKindCoverAndClear, 9, true},
        {kModeChartLinked, 400, 400, 0, 1, 0, -1, false},
        {kModeChartLinked, 400, 400, 1, 1, kKindCoverAndClear, 9, false},
        {kModeChartLinked, 110, 110, 1, 1, kKindCoverAndClear, 9, false}, // right on a node: the exit link
        {kModeChartLinked, 400, 400, 1, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        Load(kChart);
        // Effect 10 would otherwise keep the jump of the case before, and a case that expects no
        // jump would find it. The scene number of -1 and the filled incoming layer serve the same
        // end.
        std::memset(g_Effects, 0, sizeof g_Effects);
        g_GameMode = c.mode;
        g_ClickWait = c.clickWait;
        g_SceneNumber = -1;
        g_ActiveEffect = 0;
        g_ScriptRunnable = 1;
        std::memset(g_IncomingLayer, 0x5A, kFrameBytes);
        ChartClick(c.x, c.y, c.c);
        const std::string at = std::to_string(c.mode) + " " + std::to_string(c.x) + "," + std::to_string(c.c);
        EXPECT_EQ(g_Effects[10].kind, c.kind) << at;
        EXPECT_EQ(g_SceneNumber, c.scene) << at;
        EXPECT_EQ(Played(kDecisionSound), c.decide) << at;
        if (c.kind == 0) continue;
        EXPECT_TRUE(AtScript(c.scene)) << at;
        EXPECT_EQ(g_Effects[10].rate, 4500);
        EXPECT_EQ(g_ActiveEffect, 10);
        // A jump ends the waiting and stops the script until the cover is done. With the click
        // wait at 0 a second click does nothing, which is the third case of the table.
        EXPECT_EQ(g_ClickWait, 0);
        EXPECT_EQ(g_ScriptRunnable, 0);
        EXPECT_EQ(g_IncomingLayer[0], 0);
        if (c.kind == kKindCoverAndShow) {
            // A jump to a node also leaves the scene number as the pending load slot, here 7. The
            // exit link is not held to this.
            EXPECT_EQ(g_PendingLoadSlot, c.scene) << at;
            EXPECT_EQ(g_IncomingLayer[kFrameBytes - 1], 0) << "cleared whole";
            // The effects were wiped and no mouse move came before the click, so the click itself
            // must have set this highlight.
            EXPECT_EQ(g_Effects[7].kind, kKindShown) << "the node stays highlighted";
            EXPECT_EQ(g_ChartThumbnail.state, 0);
            EXPECT_EQ(g_ChartHoverId, -1);
        } else {
            EXPECT_EQ(g_IncomingLayer[4], 0x5A) << "only the first word";
        }
    }
}

TEST_F(Flowchart, TheMouseTableGivesEachModeItsButtons) {
    // Clicks go through the general handlers here instead of ChartClick, so this checks which
    // chart function each mode is given and with which button. In the chart view a right click
    // starts the fade from any place, while a left click at 400,400 is off the exit and changes
    // nothing.
    struct Case {
        int32_t mode;
        bool right;
        int32_t x, y;
        int32_t kind, modeAfter;
    } cases[] = {
        {kModeChart, true, 110, 110, kKindCoverAndShow, kModeChart}, // a right click on a node jumps too
        {kModeChartLinked, false, 110, 110, kKindCoverAndShow, kModeChartLinked},
        {kModeChartLinked, true, 110, 110, kKindCoverAndClear, kModeChartLinked},
        {kModeChartView, true, 400, 400, 0x20, kModeChartFade},
        {kModeChartView, false, 400, 400, 0, kModeChartView},
    };
    for (const Case& c : cases) {
        Load(kChart);
        std::memset(g_Effects, 0, sizeof g_Effects);
        g_GameMode = c.mode;
        g_ClickWait = 1;
        if (c.right)
            HandleRightClick(c.x, c.y);
        else
            HandleLeftClick(c.x, c.y);
        EXPECT_EQ(g_Effects[10].kind, c.kind) << c.mode << " " << c.right;
        EXPECT_EQ(g_GameMode, c.modeAfter) << c.mode << " " << c.right;
    }
}

TEST_F(Flowchart, TheSaveButtonOpensTheSaveMenuThatReturnsToTheChart) {
    folder_.Write("data06.odn", BuildScreenScriptArchive({kChart, "$", "$"}));
    ASSERT_TRUE(InitSaveSystem(1, 2));
    ASSERT_TRUE(LoadChartScript(0));
    // Set to another value first, so that finding kModeChart below proves that the click stored
    // it.
    g_SaveMenuReturnMode = 0;
    ChartClick(610, 560, 1);
    EXPECT_EQ(g_GameMode, kModeSaveMenu);
    EXPECT_EQ(g_SaveMenuReturnMode, kModeChart);
    EXPECT_EQ(g_Effects[7].kind, 0);
    FreeSaveSystemBuffers();
}

TEST_F(Flowchart, TheChartViewReturnsToItsOwnModeWhateverThePromptLeft) {
    Load(kChart);
    g_GameMode = kModeChartView;
    // The mode to go back to is kept in g_ChartReturnMode. The prompt has a previous mode of its
    // own, which is set to 0 below to show that the return does not read it.
    g_ChartReturnMode = kModeMessage;
    ChartEndMouseMove(710, 560);
    EXPECT_EQ(g_ChartHoverId, kChartHoverViewExit);
    EXPECT_TRUE(Played(kCursorSound));
    ChartEndClick(400, 400, 0);
    EXPECT_EQ(g_GameMode, kModeChartView) << "a left click off the exit does nothing";
    ChartEndClick(400, 400, 1);
    EXPECT_EQ(g_GameMode, kModeChartFade);
    EXPECT_FALSE(Played(kDecisionSound));
    EXPECT_EQ(g_Effects[10].kind, 0x20);
    EXPECT_EQ(g_Effects[10].rate, 9000);
    g_PromptPrevMode = 0; // as the prompt's No from the view leaves it
    // At this rate the fade ends in one short clock step, and UpdateOverlays then makes the change
    // of mode that follows the end of the fade.
    g_Effects[10].rate = 1000000;
    platform::headless::AdvanceClock(10);
    UpdateOverlays();
    EXPECT_EQ(g_GameMode, kModeMessage);
    EXPECT_EQ(g_Effects[10].kind, 0);
}

// --- Whole frames ---

using fixtures::BlendStep;

TEST_F(Flowchart, AChartFrameIsTheSumOfItsRecords) {
    uint8_t* layers[] = {g_BackgroundLayer, g_CharacterImage0, g_CharacterMask0, g_CharacterImage1, g_CharacterMask1,
                         g_IncomingLayer,   g_MenuPartsImage,  g_PartsImage,     g_PartsMask,       g_MenuPartsMask};
    // Every layer gets noise from its own seed, so a blit that reads the wrong layer or the wrong
    // row gives different bytes.
    for (uint32_t i = 0; i < 10; ++i) fixtures::FillNoise(layers[i], kFrameBytes, i * 977 + 1);
    // One, two and three digits, to check that leading zeros are left out and that the number
    // stays aligned to the right.
    for (int32_t shown : {7, 42, 123}) {
        g_ChartRoutes[0] = ChartRecord{100, 50, 64, 8, 0, 200, 0, 0, 0, 0, 2};
        g_ChartRoutes[200] = ChartRecord{0, 0, 64, 8, 0, 0, 0, 0, 0, 0, 2}; // stored, never drawn
        g_ChartObjects[0] = ChartRecord{100, 100, 40, 30, 0, 0, 0, 0, 0, 0, 1};
        g_ChartObjects[1] = ChartRecord{300, 100, 40, 30, 0, 0, 0, 0, 0, 0, 0};
        g_ChartMarker = ChartRecord{100, 100, 40, 30, 0, 100, 0, 0, 0, 0, 1};
        g_ChartThumbnail = ChartRecord{640, 340, 80, 60, 8, 16, 0, 0, 0, 0, 1};
        g_ChartValue = ChartValue{ChartRecord{400, 500, 16, 20, 0, 300, 0, 0, 0, 0, 1}, shown, shown};
        SetPlace(g_Effects[7], 100, 100, 64, 0, 40, 30);
        g_Effects[7].kind = kKindShown;
        g_Effects[10].kind = kKindFadeIn;
        g_Effects[10].level = 100;
        g_GameMode = kModeChart;
        ASSERT_TRUE(ComposeChartScreen());

        std::vector<uint8_t> ref(g_BackgroundLayer, g_BackgroundLayer + kFrameBytes);
        // The reference draws in the order the screen must keep: route, node, marker, highlight,
        // thumbnail, digits, then the fade over everything. Routes, nodes, marker, highlight and
        // digits cover one row more than their record's height (8 gives 9, 30 gives 31), but the
        // thumbnail covers exactly its 60.
        fixtures::BlitMaskedReference(ref, g_CharacterImage1, g_CharacterMask1, 100, 50, 64, 9, 0, 200);
        // The node is read from the place it has on the screen, 100,100, and not from its record's
        // source of 0,0.
        fixtures::BlitMaskedReference(ref, g_CharacterImage0, g_CharacterMask0, 100, 100, 40, 31, 100, 100);
        fixtures::BlitMaskedReference(ref, g_CharacterImage1, g_CharacterMask1, 100, 100, 40, 31, 0, 100);
        fixtures::BlitMaskedReference(ref, g_CharacterImage1, g_CharacterMask1, 100, 100, 40, 31, 64, 0);
        fixtures::BlitMaskedReference(ref, g_IncomingLayer, g_MenuPartsImage, 640, 340, 80, 60, 8, 16);
        const int32_t digits[3] = {shown / 100, shown / 10 % 10, shown % 10};
        // Digits stand 14 pixels apart at 400, 414 and 428. The units are always at 428, so 7 is
        // drawn there alone and 42 takes 414 and 428.
        const int32_t xs[3] = {400, 400 + 8 + 6, 400 + 16 + 12};
        for (int d = shown >= 100 ? 0 : shown >= 10 ? 1 : 2; d < 3; ++d)
            fixtures::BlitMaskedReference(ref, g_PartsImage, g_PartsMask, xs[d], 500, 16, 21, digits[d] * 16, 300);
        // The fade blends every byte of the finished picture toward the last noise layer at level
        // 100, so it has to come after all the blits.
        for (size_t i = 0; i < kFrameBytes; ++i) ref[i] = BlendStep(ref[i], g_MenuPartsMask[i], 100);
        ASSERT_EQ(std::vector<uint8_t>(g_FrameBuffer, g_FrameBuffer + kFrameBytes), ref) << shown;
    }
    // The route, node, marker and highlight records are still switched on from the loop above, so
    // a frame equal to the bare background proves that the mode leaves them out. The thumbnail and
    // the number are switched off by hand, and the test says nothing about them.
    g_GameMode = kModeChartFade; // the fade modes show no routes, nodes or highlight
    g_Effects[10].kind = 0;
    g_ChartThumbnail.state = 0;
    g_ChartValue.place.state = 0;
    ASSERT_TRUE(ComposeChartScreen());
    EXPECT_EQ(std::vector<uint8_t>(g_FrameBuffer, g_FrameBuffer + kFrameBytes),
              std::vector<uint8_t>(g_BackgroundLayer, g_BackgroundLayer + kFrameBytes));
}

} // namespace
