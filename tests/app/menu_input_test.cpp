// The mouse on the screens laid out by menu scripts: hover highlights and their sounds, what a click starts in each
// mode, the gates of the flag, counter and unlock menus, the cross-shaped menus, the picture viewer and the movie
// menu.
#include "app/mouse_input.h"
#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/main_window.h"
#include "common/state.h"
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "lib/screen_script_writer.h"
#include "media/movie_state.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/sound_device.h"
#include "platform/window.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Indices into g_SystemSounds. SetUp creates buffers for these two only, so Played must not be
// asked about another sound.
constexpr int kCursorSound = 0, kDecisionSound = 1;

// Feeds pointer moves and clicks straight to the input handlers, with the menu tables filled in by
// each test instead of by a menu script. Results are read from the effect records, the script
// cursor, the mode and the two system sounds. The tables are globals that outlive a test, so SetUp
// clears them before each one.
class MenuInput : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        ASSERT_TRUE(AllocateLayers());
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_MenuItems, 0, sizeof g_MenuItems);
        std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
        std::memset(g_RollRecords, 0, sizeof g_RollRecords);
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_Counters, 0, sizeof g_Counters);
        std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
        std::memset(g_Buttons, 0, sizeof g_Buttons);
        for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
        g_TempMovieState = TempMovieState{};
        // -1 stands for no item under the pointer. A leftover index would make the first move onto
        // that item count as staying on it, and its sound would not start.
        g_LastHoveredItem = -1;
        g_ClickWait = 0;
        g_ScriptRunnable = 0;
        g_ActiveEffect = 0;
        // Scene, counter and message start at distinct nonzero values so that a reset or a scene
        // change is visible: a menu click is expected to turn scene 50 into the script's number
        // and counter 9 into 0.
        g_SceneNumber = 50;
        g_CommandCounter = 9;
        g_MessageIndex = 5;
        g_TargetScript = 0;
        g_MovieMenu = 0;
        g_MovieLoopFlag = 0;
        // Twelve system scripts, each a statement of its own number.
        std::vector<std::string> scripts;
        for (int i = 0; i < 12; ++i) scripts.push_back("%Script" + std::to_string(i) + "();");
        // Script 2 changes the mode in its first statement, so a test can tell whether that
        // statement has already run by finding mode 3.
        scripts[2] = "%SetMode(3);%After();";
        fixtures::LoadScriptText(kSysText, fixtures::IndexedText(scripts));
        // The two system sounds the menus play, so that a test can see them start.
        device_ = platform::CreateSoundDevice();
        for (int i : {kCursorSound, kDecisionSound}) g_SystemSounds[i] = platform::CreateSoundBuffer(device_, 1, 4410);
        g_SoundSettings.seOn = 1;
    }
    void TearDown() override {
        // The buffers are released before the device they were created on, and the global pointers
        // are cleared so that nothing later uses a released buffer.
        for (int i : {kCursorSound, kDecisionSound}) {
            platform::ReleaseSoundBuffer(g_SystemSounds[i]);
            g_SystemSounds[i] = nullptr;
        }
        platform::ReleaseSoundDevice(device_);
        FreeLayers();
        g_GameMode = 0;
        fixtures::InTempFolder::TearDown();
    }
    // The handler takes no position, so the window's cursor has to be placed first.
    static void Move(int32_t x, int32_t y) {
        platform::SetCursorClientPos(GetMainWindow(), x, y);
        HandleMouseMove();
    }
    // Whether the sound started since the last look.
    static bool Played(int which) {
        const bool playing = platform::IsSoundBufferPlaying(g_SystemSounds[which]);
        platform::StopSoundBuffer(g_SystemSounds[which]);
        return playing;
    }
    // The cursor carries no script number, so this jumps to script n, compares the two positions
    // and puts the cursor back. It holds only while the cursor stands at the very start of the
    // script.
    static bool AtScript(int32_t n) {
        const ScriptCursor at = g_ScriptCursor;
        JumpToScript(n);
        const bool same = g_ScriptCursor.offset == at.offset && g_ScriptCursor.text == at.text;
        g_ScriptCursor = at;
        return same;
    }
    platform::SoundDevice* device_ = nullptr;
};

// Builds an item with a 64 by 24 area at x, y and its highlighted look at 128, 16 in the source
// picture. Index and value matter only to the menus that gate their items.
MenuItemRecord Item(int32_t x, int32_t y, int32_t kind, int32_t target, int32_t index = 0, int32_t value = 0) {
    return MenuItemRecord{x, y, 64, 24, 0, 0, 128, 16, kind, target, index, value};
}

TEST_F(MenuInput, TheMenuScreensHoverHighlightsTheItemAndStartsItsRoll) {
    g_GameMode = 2;
    g_MenuItems[3] = Item(100, 100, 1, 4);
    g_MenuItems[4] = Item(100, 200, 1, 5);
    // The next to last field ties the roll to item 3; its 3 and 6 come back as param and rate of
    // record 28.
    g_RollRecords[2] = RollRecord{90, 90, 32, 32, 0, 400, 0, 0, 1, 3, 3, 6};
    // 164, 124 is 100 + 64 and 100 + 24, so the far edges of an item still belong to it.
    Move(164, 124);
    const EffectRecord& h = g_Effects[7];
    // Record 7 is the highlight: it takes the item's place, size and source position, and its rate
    // field carries the item's index, 3.
    EXPECT_EQ((std::vector<int32_t>{h.x, h.y, h.srcX, h.srcY, h.width, h.height, h.level, h.kind, h.rate}),
              (std::vector<int32_t>{100, 100, 128, 16, 64, 24, 255, 1, 3}));
    EXPECT_EQ(g_Effects[28].kind, 1);
    EXPECT_EQ((std::vector<int32_t>{g_Effects[28].x, g_Effects[28].param, g_Effects[28].rate}),
              (std::vector<int32_t>{90, 3, 6}));
    EXPECT_TRUE(Played(kCursorSound));
    Move(110, 110);
    EXPECT_FALSE(Played(kCursorSound)) << "the same item again: no sound";
    Move(110, 210);
    // Item 4 is a different item, so the sound starts again. No roll names item 4, which is why
    // record 28 goes out.
    EXPECT_TRUE(Played(kCursorSound));
    EXPECT_EQ(g_Effects[28].kind, 0) << "the roll belongs to the item left";
    Move(10, 10);
    EXPECT_EQ(g_Effects[7].kind, 0);
    EXPECT_EQ(g_LastHoveredItem, -1);
}

TEST_F(MenuInput, AClickStartsTheItemsScriptAfterItsSelectAnimation) {
    g_GameMode = 2;
    g_Effects[9].kind = 1;
    g_MenuItems[26] = Item(100, 100, 2, 7);
    // This roll belongs to item 26 and has kind 16, the select animation, where the hover test
    // used kind 1.
    g_RollRecords[5] = RollRecord{90, 90, 32, 32, 0, 400, 0, 0, 16, 4, 26, 8};
    g_MenuItems[0] = Item(100, 100, 0, 9); // inert items are not hit
    // The point lies in both item 0 and item 26. Item 0 comes first in the table but has kind 0,
    // so script 7 is started and not script 9.
    HandleLeftClick(120, 110);
    EXPECT_EQ(g_GameMode, kModeMenuChosen);
    EXPECT_TRUE(AtScript(7));
    // The scene number becomes the item's target.
    EXPECT_EQ(g_SceneNumber, 7);
    EXPECT_EQ(g_CommandCounter, 0);
    EXPECT_EQ(g_Effects[9].kind, 0);
    EXPECT_EQ(g_Effects[7].kind, 1) << "items 24 to 27 are never hovered: the click shows them";
    EXPECT_EQ(g_Effects[28].kind, 16);
    EXPECT_EQ(g_ScriptRunnable, 0) << "the script waits for the select animation";
    EXPECT_TRUE(Played(kDecisionSound));

    // Script 2 of the system text runs its first statement at once.
    g_GameMode = 2;
    g_MenuItems[26] = Item(100, 100, 1, 2);
    HandleLeftClick(120, 110);
    // Mode 3 instead of kModeMenuChosen shows that the script's statement ran after the click had
    // set its own mode.
    EXPECT_EQ(g_GameMode, 3);
    EXPECT_EQ(g_ScriptRunnable, 0) << "its select animation still holds the gate";
}

TEST_F(MenuInput, TheRightClickScriptStartsWhenItIsBound) {
    for (int32_t mode : {2, 3}) {
        g_GameMode = mode;
        // An empty record has kind 0, which means unbound. The binding lies in kind and target
        // alone: the record keeps a zero area and the click is made at 10, 10.
        g_MenuItems[kRightClickItem] = MenuItemRecord{};
        HandleRightClick(10, 10);
        EXPECT_EQ(g_GameMode, mode) << "no binding, no action";
        g_MenuItems[kRightClickItem].kind = 1;
        g_MenuItems[kRightClickItem].target = 4;
        HandleRightClick(10, 10);
        EXPECT_EQ(g_GameMode, kModeAfterReset);
        EXPECT_TRUE(AtScript(4));
        EXPECT_EQ(g_SceneNumber, 4);
        // Unlike an item's click with a select animation, the right click lets its script run at
        // once.
        EXPECT_EQ(g_ScriptRunnable, 1);
    }
}

TEST_F(MenuInput, TheTitleListDrawsASlotsDateOnceEachTimeThePointerComesOntoIt) {
    g_GameMode = 4;
    g_Effects[7].param = -1;
    // Items 2 and 5 have 1 in the last field and item 6 has 0; that field decides whether the row
    // counts as a slot with a save.
    g_MenuItems[2] = MenuItemRecord{48, 100, 435, 20, 0, 0, 400, 0, 1, 2, 0, 1};
    g_MenuItems[5] = MenuItemRecord{48, 220, 435, 20, 0, 0, 400, 0, 1, 5, 0, 1};
    g_MenuItems[6] = MenuItemRecord{48, 260, 435, 20, 0, 0, 400, 0, 1, 6, 0, 0};
    // One pointer path down the list. The rate column is the index of the highlighted item, or -1
    // where no highlight is expected. Moving from 110 to 111 stays on item 2, so neither the date
    // nor the sound comes again.
    const struct {
        int32_t y;
        bool drawn, sound;
        int32_t rate, itemY;
    } steps[] = {{110, true, true, 2, 100}, {111, false, false, 2, 100}, {112, false, false, 2, 100},
                 {230, true, true, 5, 220}, {231, false, false, 5, 220}, {270, false, false, -1, 0}};
    for (const auto& step : steps) {
        // A height of -1 is a marker: drawing the date gives record 6 a real height, so any other
        // value afterwards means it was drawn on this move.
        g_Effects[6].height = -1;
        Move(100, step.y);
        EXPECT_EQ(g_Effects[6].height != -1, step.drawn) << step.y;
        EXPECT_EQ(Played(kCursorSound), step.sound) << step.y;
        if (step.rate < 0) {
            EXPECT_EQ(g_Effects[7].kind, 0) << "a slot without a save is no slot item";
            continue;
        }
        const EffectRecord& h = g_Effects[7];
        // The highlight sits 4 pixels up and left of the row and has a fixed size: the row at 48,
        // 100 gives 44, 96 with 440 by 32, not the row's own 435 by 20.
        EXPECT_EQ((std::vector<int32_t>{h.x, h.y, h.width, h.height, h.srcX, h.srcY, h.kind, h.rate}),
                  (std::vector<int32_t>{44, step.itemY - 4, 440, 32, 240, 520, 1, step.rate}))
            << step.y;
    }
}

TEST_F(MenuInput, TheTitleMenusOtherItemsFadeOutOrTurnThePage) {
    g_GameMode = 4;
    g_MenuItems[14] = Item(600, 400, 1, 8);
    g_MenuItems[15] = MenuItemRecord{600, 450, 64, 24, 0, 0, 0, 0, 2, 1, 0, 0};
    Move(610, 410);
    // Item 14 puts 15 into the rate field, whereas slot rows put in their own index.
    EXPECT_EQ(g_Effects[7].rate, 15);
    EXPECT_EQ(g_Effects[7].param, 20);
    Move(610, 460);
    // An item of kind 2 shows the hover in its own srcX, which goes from 0 to 64 and returns to 0
    // when the pointer leaves.
    EXPECT_EQ(g_MenuItems[15].srcX, 64) << "the hovered look";
    Move(10, 10);
    EXPECT_EQ(g_MenuItems[15].srcX, 0);

    HandleLeftClick(610, 410);
    EXPECT_EQ(g_GameMode, kModeTitleMenuFade);
    EXPECT_EQ(g_ActiveEffect, 10);
    EXPECT_EQ(g_Effects[10].kind, kKindCoverThenFadeOut);
    EXPECT_EQ(g_Effects[10].rate, 4500);
    EXPECT_TRUE(AtScript(8));
    EXPECT_TRUE(Played(kDecisionSound));

    // The right-click script leaves the same way once it is bound.
    g_GameMode = 4;
    // Cleared so that the cover found below can only come from the right click and not from the
    // click before it.
    g_Effects[10] = EffectRecord{};
    HandleRightClick(10, 10);
    EXPECT_EQ(g_GameMode, 4) << "no binding";
    g_MenuItems[kRightClickItem].kind = 1;
    g_MenuItems[kRightClickItem].target = 5;
    HandleRightClick(10, 10);
    EXPECT_EQ(g_GameMode, kModeTitleMenuFade);
    EXPECT_EQ(g_Effects[10].kind, kKindCoverThenFadeOut);
    EXPECT_TRUE(AtScript(5));
    EXPECT_EQ(g_SceneNumber, 5);
    g_MenuItems[kRightClickItem] = MenuItemRecord{};

    // The page item clears the items and runs its menu entry.
    folder_.Write("data06.odn", BuildScreenScriptArchive({"$", "%SetMenu(1,1,8,8,0,0,3,40);$"}));
    g_GameMode = 4;
    g_MenuItems[14] = MenuItemRecord{};
    HandleLeftClick(610, 460);
    EXPECT_EQ(g_MenuItems[15].kind, 0);
    EXPECT_EQ(g_MenuItems[40].target, 3);
    EXPECT_EQ(g_GameMode, 4);
}

TEST_F(MenuInput, GatedItemsActOnlyWhileTheirConditionHolds) {
    g_Flags[5] = 1;
    g_Counters[6] = 4;
    g_UnlockFlags[1][7] = 1;
    // Modes 14 and 16 test the flag at index, mode 15 asks for a counter strictly greater than
    // value, and mode 17 looks up the unlock cell at row index, column value, for kind 2 items
    // only. With counter 6 at 4, value 4 is refused and value 3 passes. Indices 100, -1 and row 3
    // lie outside the tables and must count as a condition that does not hold.
    struct Case {
        const char* why;
        int32_t mode, kind, index, value;
        bool acts;
    } cases[] = {
        {"flag 0", 14, 1, 4, 0, false},
        {"flag 1", 14, 1, 5, 0, true},
        {"flag 1 in 16", 16, 1, 5, 0, true},
        {"flag out of range", 14, 1, 100, 0, false},
        {"counter equal", 15, 1, 6, 4, false},
        {"counter greater", 15, 1, 6, 3, true},
        {"counter out of range", 15, 1, -1, 0, false},
        {"unlock cell set", 17, 2, 1, 7, true},
        {"unlock cell clear", 17, 2, 1, 8, false},
        {"unlock row out of range", 17, 2, 3, 7, false},
        {"unlock item of kind 1", 17, 1, 1, 7, false},
    };
    for (const Case& c : cases) {
        g_GameMode = c.mode;
        // The unlock menu needs a waiting page, so the wait is renewed for each row; an accepted
        // unlock click sets it to 0.
        g_ClickWait = 1;
        g_SceneNumber = 50;
        g_Effects[7] = EffectRecord{};
        g_MenuItems[3] = Item(100, 100, c.kind, 9, c.index, c.value);
        Move(110, 110);
        EXPECT_EQ(g_Effects[7].kind != 0, c.acts) << c.why << ": hover";
        // The result is dropped on purpose: the call stops the cursor sound that the hover may
        // have started.
        Played(kCursorSound);
        HandleLeftClick(110, 110);
        EXPECT_EQ(AtScript(9), c.acts) << c.why;
        EXPECT_EQ(g_SceneNumber, c.acts ? 9 : 50) << c.why;
        // The two flag menus start their script without the decision sound.
        EXPECT_EQ(Played(kDecisionSound), c.acts && c.mode != 14 && c.mode != 16) << c.why;
        if (!c.acts) continue;
        if (c.mode == 17) {
            EXPECT_EQ(g_PendingLoadSlot, 50) << "the scene it came from";
            // The unlock menu holds its script back behind a cover, so the runnable flag stays 0,
            // while the other gated menus run theirs at once.
            EXPECT_EQ(g_Effects[10].kind, kKindCoverAndShow);
            EXPECT_EQ(g_ScriptRunnable, 0);
            EXPECT_EQ(g_ClickWait, 0);
        } else {
            EXPECT_EQ(g_GameMode, kModeAfterReset) << c.why;
            EXPECT_EQ(g_ScriptRunnable, 1) << c.why;
        }
        // Moves the cursor off script 9, which would otherwise look like a hit in the next refused
        // row. Refused rows skip this because they have not moved it.
        JumpToScript(0);
    }
    // The unlock menu answers only while its page waits.
    g_GameMode = 17;
    // The item is valid and its cell is set, so the absent click wait is the only reason for the
    // refusal.
    g_ClickWait = 0;
    g_MenuItems[3] = Item(100, 100, 2, 9, 1, 7);
    HandleLeftClick(110, 110);
    EXPECT_FALSE(AtScript(9));
}

TEST_F(MenuInput, TheUnlockMenusRightClickLeavesByItsScriptBehindACover) {
    g_GameMode = 17;
    g_MenuItems[kRightClickItem] = MenuItemRecord{0, 0, 0, 0, 0, 0, 0, 0, 1, 6, 0, 0};
    HandleRightClick(10, 10);
    EXPECT_FALSE(AtScript(6)) << "no page waits";
    g_ClickWait = 1;
    g_Effects[7].kind = 1;
    // Eight bytes are filled so that the check can tell a cleared first word from a larger clear.
    std::memset(g_IncomingLayer, 0x33, 8);
    HandleRightClick(10, 10);
    EXPECT_TRUE(AtScript(6));
    EXPECT_EQ(g_Effects[10].kind, kKindCoverAndClear);
    EXPECT_EQ(g_Effects[7].kind, 0);
    EXPECT_EQ(std::vector<uint8_t>(g_IncomingLayer, g_IncomingLayer + 8),
              (std::vector<uint8_t>{0, 0, 0, 0, 0x33, 0x33, 0x33, 0x33}))
        << "the first word of the incoming layer";
}

// The hit area is a fixed cross placed at the item's corner, not its 64 by 24 size: 204, 179 hits
// although it is far outside that box. The points on the upright show it covering x 127 to 175 and
// reaching down to y 209, with 126, 176 and y 210 outside. The crossbar reaches from x 100 to 204,
// and the corner 100, 100 belongs to neither.
TEST_F(MenuInput, CrossShapedMenusHitTheirThreeArms) {
    g_MenuItems[7] = Item(100, 100, 1, 10);
    const struct {
        int32_t x, y;
        bool hit;
    } points[] = {{127, 100, true},  {126, 100, false}, {175, 100, true},  {176, 100, false},
                  {100, 130, true},  {204, 179, true},  {205, 150, false}, {127, 209, true},
                  {176, 209, false}, {100, 100, false}, {150, 210, false}};
    for (int32_t mode : {30, 32})
        for (const auto& p : points) {
            g_GameMode = mode;
            // Puts the cursor back before each click, so that a hit on one point is not taken for
            // a hit on the next.
            JumpToScript(0);
            HandleLeftClick(p.x, p.y);
            EXPECT_EQ(AtScript(10), p.hit) << mode << " " << p.x << "," << p.y;
            EXPECT_EQ(g_GameMode, p.hit ? kModeCrossMenuChosen : mode);
        }
    g_GameMode = 32;
    // Only the target is set and the kind stays 0. In this menu the right click goes to script 11
    // whatever the target, and the target 3 becomes the scene number.
    g_MenuItems[kRightClickItem].target = 3;
    HandleRightClick(10, 10);
    EXPECT_TRUE(AtScript(11));
    EXPECT_EQ(g_SceneNumber, 3);
    EXPECT_EQ(g_GameMode, kModeCrossMenuChosen);
}

// Data00 pictures of one colour each: the blue byte tells them apart.
void WriteBackgrounds(const fixtures::TempFolder& folder) {
    std::vector<Bytes> entries;
    for (int i = 0; i < 10; ++i)
        entries.push_back(PackRunLength3(MakePicture(800, 600, Rgb{0, 0, uint8_t(i * 20 + 1)}, 255)));
    folder.Write("Data00.odn", BuildIndexedArchive(entries, OffsetBase::IndexEnd));
}

TEST_F(MenuInput, TheViewerShowsTheListThenTheBackgroundAndAgain) {
    WriteBackgrounds(folder_);
    g_GameMode = kModePictureViewer;
    // The clickable area is 120 by 30 at 30, 30. Hovering moves its source down by its own height,
    // from 200 to 230.
    g_Effects[13] = EffectRecord{30, 30, 0, 200, 120, 30, 255, 0, 1, 0};
    g_BackgroundPicture = 3;
    g_Buttons[0].picture = 5;
    g_Buttons[1].picture = 9;
    Move(40, 40);
    EXPECT_EQ(g_Effects[13].srcY, 230);
    Move(200, 200);
    EXPECT_EQ(g_Effects[13].srcY, 200);
    // The list holds 5 and 9, and the zero entry after them ends it. The next click therefore
    // shows the scene's background, 3, and the one after that starts again at 5.
    for (int32_t shown : {5, 9, 3, 5}) {
        g_ClickWait = 1; // as the end of the last cross-fade leaves it
        HandleLeftClick(50, 40);
        EXPECT_EQ(g_IncomingLayer[0], uint8_t(shown * 20 + 1)) << shown;
        EXPECT_EQ(g_Effects[2].kind, kKindTimedCrossFade);
        EXPECT_EQ(g_ActiveEffect, 2);
        EXPECT_EQ(g_ClickWait, 0);
    }
    // A position past the list's eight entries reads as its end.
    for (ButtonEntry& entry : g_Buttons) entry.picture = 7;
    // With each entry set to 7, no zero ends the list, so only the bound on the position can.
    // Position 8 must give the background, 3 * 20 + 1 = 61, and return the position to 0.
    g_TargetScript = 8;
    g_ClickWait = 1;
    HandleLeftClick(50, 40);
    EXPECT_EQ(g_IncomingLayer[0], uint8_t(3 * 20 + 1));
    EXPECT_EQ(g_TargetScript, 0);
}

TEST_F(MenuInput, TheViewersOtherClicksEndItsPageWait) {
    g_GameMode = kModePictureViewerAll;
    g_Effects[13] = EffectRecord{30, 30, 0, 200, 120, 30, 255, 0, 1, 0};
    g_Effects[7].kind = 1;
    std::strcpy(g_Backlog[0].text, "current");
    std::strcpy(g_Backlog[63].text, "oldest kept");
    // The two rounds compare scene 50 with scene 120. Ending the page takes message 5 to 6 in the
    // first and to 7 in the second, and only the second marks message 5 of scene 120 as read.
    for (int32_t scene : {50, 120}) {
        g_SceneNumber = scene;
        g_MessageIndex = 5;
        // A wait of 2 takes two clicks: the first lowers it to 1 and the script stays held, the
        // second lets it run.
        g_ClickWait = 2;
        HandleLeftClick(400, 400);
        EXPECT_EQ(g_ClickWait, 1);
        EXPECT_EQ(g_ScriptRunnable, 0);
        HandleLeftClick(400, 400);
        EXPECT_EQ(g_ScriptRunnable, 1);
        EXPECT_EQ(g_Effects[7].kind, 0);
        EXPECT_EQ(g_MessageIndex, scene == 120 ? 7 : 6) << "the viewer's page counts the message twice in a scene";
        EXPECT_EQ(GetReadFlag(120, 5), scene == 120 ? 1 : 0);
        g_ScriptRunnable = 0;
    }
    // Each ended page shifts the backlog by one record, so after the two rounds the text from
    // record 0 is in record 2.
    EXPECT_STREQ(g_Backlog[2].text, "current");
    EXPECT_STREQ(g_Backlog[63].text, "") << "records up to 62 move; 63 is overwritten";
    g_ClickWait = 0;
    HandleLeftClick(50, 40);
    EXPECT_EQ(g_Effects[2].kind, 0) << "no page waits: the click on the area shows no picture";
}

TEST_F(MenuInput, TheMovieMenuShowsItselfAndTogglesTheLoop) {
    g_GameMode = kModeTempMovieMenu;
    // The strip from y 400 to 600 is the area that makes the menu appear. The pointer at 10, 10 is
    // outside it and leaves record 9 at level 0.
    g_MenuObjects[0] = PartRecord{0, 400, 800, 200, 0, 0, 0, 0, 1, 0, 0, 0};
    // Items 2 and 3 share one area on purpose: kind 2 switches the loop off and kind 4 switches it
    // on, so a single click meets both.
    g_MenuItems[2] = MenuItemRecord{500, 500, 64, 24, 0, 0, 0, 0, 2, 0, 0, 0};
    g_MenuItems[3] = MenuItemRecord{500, 500, 64, 24, 0, 0, 0, 0, 4, 0, 0, 0};
    g_MenuItems[5] = MenuItemRecord{100, 500, 64, 24, 0, 0, 64, 0, 1, 6, 0, 0};
    g_MenuItems[6] = MenuItemRecord{300, 500, 64, 24, 0, 0, 0, 0, 256, 0, 0, 0};
    Move(10, 10);
    EXPECT_EQ(g_Effects[9].level, 0);
    HandleLeftClick(510, 510);
    EXPECT_EQ(g_MovieLoopFlag, 0) << "hidden, the menu takes no click";
    Move(510, 510);
    EXPECT_EQ(g_Effects[9].level, 255);
    EXPECT_EQ(g_Effects[7].kind, 0) << "loop off: its off state is not offered";
    g_MovieLoopFlag = 1;
    Move(510, 511);
    EXPECT_EQ(g_Effects[7].kind, 1);
    // A nonzero wrap count shows that switching the loop also starts the count again from 0.
    g_TempMovieState.wrapCount = 3;
    HandleLeftClick(510, 510);
    EXPECT_EQ(g_MovieLoopFlag, 1) << "kind 2 turns it off, then kind 4 on again in the same click";
    EXPECT_EQ(g_TempMovieState.wrapCount, 0);
    HandleLeftClick(310, 510);
    EXPECT_EQ(g_GameMode, kModeTempMovieMenu) << "no option screen is set up";

    // Distinct nonzero values make it clear what leaving the menu keeps: scene 12 and counter 34
    // stay, while active and wrapLimit become 0.
    g_TempMovieState = TempMovieState{1, 12, 34, 5, 6, 7, 8, 9, 10, 11, 12};
    // Two bits are set to show that only 0x80000 is removed and the low bit survives.
    g_ScreenEffectFlags = 0x80001;
    HandleLeftClick(110, 510);
    EXPECT_TRUE(AtScript(6));
    EXPECT_EQ(g_SceneNumber, 6);
    EXPECT_EQ(g_Effects[1].kind, 1);
    EXPECT_EQ(g_ScreenEffectFlags, 1);
    EXPECT_EQ((std::vector<int32_t>{g_TempMovieState.active, g_TempMovieState.scene, g_TempMovieState.commandCounter,
                                    g_TempMovieState.wrapLimit}),
              (std::vector<int32_t>{0, 12, 34, 0}));
}

} // namespace
