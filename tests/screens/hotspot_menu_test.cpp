// The hot-spot menu: which process a point finds, what each type does on a click, the rolls read into the free
// space, and a whole frame below the background's full level against a reference of the blend arithmetic.
#include "common/effect_records.h"
#include "common/state.h"
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "lib/screen_script_writer.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/layers.h"
#include "render/part_planes.h"
#include "scene/characters.h"
#include "scene/free_parts.h"
#include "scene/mouse_modes.h"
#include "screens/hotspot_menu.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/screen_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Process 0 a script over process 1's area; 1 a track; 2 another track; 3 a page; 4 the gated exit behind flag 7;
// 30 never hit; a 17th area and a 17th sprite.
std::string MenuText() {
    // The second number of a %CreateProcess is the scene its click leads to where the process
    // moves on: 5 for process 0, 6 for 3, 8 for 4. The second number of %SetSoundMode is the
    // track, 3 or 4. A %SetMouseArea gives x, y, width, height and then the process it belongs to,
    // so x 100 to 139 lies in both process 0 and process 1, and 140 to 179 in process 1 alone.
    std::string text = "%CreateProcess(0,5,10,10,40,30,0,0);%SetMouseArea(100,100,40,30,0);"
                       "%CreateProcess(1,0,10,50,40,30,48,0);%SetSoundMode(1,3);%SetMouseArea(100,100,80,30,1);"
                       "%SetMouseArea(300,100,40,30,1);%SetSelectAct(10,90,40,30,0,40,1);"
                       "%SetSelectRoll_File(1,200,300,16,10,0,2,1);"
                       "%CreateProcess(2,0,0,0,8,8,0,0);%SetSoundMode(2,4);%SetMouseArea(400,100,40,30,2);"
                       "%SetSelectRoll_Buff(0,0,8,8,0,0,2);"
                       "%CreateProcess(3,6,0,0,8,8,0,0);%SetPageMove(3);%SetMouseArea(500,100,40,30,3);"
                       "%CreateProcess(4,8,0,0,8,8,0,0);%SetFlagMode(4,0,7);%SetMouseArea(600,100,40,30,4);"
                       "%CreateProcess(30,9,0,0,8,8,0,0);%SetMouseArea(0,500,40,30,30);"
                       "%CreateProcess(32,9,0,0,8,8,0,0);";
    // With the area at 400,100 these 15 bring process 2 to 16 areas, so the next one is over the
    // limit.
    for (int i = 0; i < 15; ++i) text += "%SetMouseArea(700,0,1,1,2);";
    text += "%SetMouseArea(700,300,40,30,2);"; // the 17th of process 2
    // The sprites stand 40 apart: the 16th is at x 600 and the 17th, at 640, must be dropped.
    for (int i = 0; i < 17; ++i) text += "%SetSpriteParts(" + std::to_string(i * 40) + ",400,32,20,0,100);";
    return text + "$";
}

class HotSpotMenu : public fixtures::ScreenTest {
protected:
    void SetUp() override {
        fixtures::ScreenTest::SetUp();
        std::memset(g_Flags, 0, sizeof g_Flags);
        // No free space exists at the start; a test that needs one calls AllocateFreeSpace after
        // Load.
        g_FreeParts = FreePartsRecord{};
        // Free-part pictures 0 and 1, of the free space's 16 x 10.
        folder_.Write("data08.odn", BuildIndexedArchive({PackRunLength4(MakePicture(16, 10, Rgb{10, 10, 10}, 255)),
                                                         PackRunLength4(MakePicture(16, 10, Rgb{90, 90, 90}, 255))},
                                                        OffsetBase::FileStart));
        // HandleLeftClick goes by the mode, so the tests start in the one that takes clicks.
        g_GameMode = kModeProcessMenu;
    }
    void TearDown() override {
        FreePartPlanes();
        g_FreeParts = FreePartsRecord{};
        fixtures::ScreenTest::TearDown();
    }
    // The tests call this themselves, because one that switches the gated exit on has to set flag
    // 7 and load again. A failed ASSERT here leaves only Load; the calling test runs on.
    static void Load() {
        WriteBytesToFile("data06.odn", BuildScreenScriptArchive({MenuText()}));
        ASSERT_TRUE(LoadProcessMenuScript(0));
    }
};

TEST_F(HotSpotMenu, APointFindsTheLowestLiveProcess) {
    Load();
    // A miss clears the hover's on field but leaves g_HotSpotHovered at the last process hit. The
    // misses therefore expect 1, left by the hit at 310,130, and the order of the cases matters.
    struct Case {
        int32_t x, y;
        bool hit;
        int32_t hovered;
    } cases[] = {
        {110, 110, true, 0},                                             // processes 0 and 1 overlap: 0 wins
        {170, 110, true, 1},  {310, 130, true, 1}, {600, 110, false, 1}, // the exit's flag is 0: switched off
        {10, 510, false, 1},                                             // process 30 is never hit
        {710, 310, false, 1},                                            // a 17th area is dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProcessMenuMouseMove(c.x, c.y), c.hit) << c.x;
        EXPECT_EQ(g_HotSpotHover.on, c.hit ? 1 : 0) << c.x;
        EXPECT_EQ(g_HotSpotHovered, c.hovered) << c.x;
    }
    // Entry 15 still holds 15 * 40 = 600, so the 17th sprite did not overwrite the last one kept.
    EXPECT_EQ(g_HotSpotSprites[15].cell.x, 600);
    // Flag 7 opens the gate. Loading again also puts the hovered process back to -1, which no hit
    // or miss above does.
    g_Flags[7] = 1;
    Load();
    EXPECT_EQ(g_HotSpotHovered, -1);
    EXPECT_TRUE(ProcessMenuMouseMove(610, 110));
    EXPECT_EQ(g_HotSpotProcesses[4].type, kHotSpotGatedExit);
}

TEST_F(HotSpotMenu, RollsAreReadIntoTheFreeSpaceOnlyWhenTheProcessChanges) {
    Load();
    // This move still makes process 1 the hovered one, which is why the same move after the
    // allocation reads nothing.
    ProcessMenuMouseMove(310, 110); // no free space yet: nothing read
    ASSERT_TRUE(AllocateFreeSpace(16, 10));
    ProcessMenuMouseMove(310, 110);
    EXPECT_EQ(g_FreeSpaceImage[0], 0) << "the same process reads nothing";
    ProcessMenuMouseMove(410, 110); // a buffer roll reads picture 0
    EXPECT_EQ(g_FreeSpaceImage[0], 10);
    // The miss keeps process 2 as the hovered one, so coming back is no change of process.
    ProcessMenuMouseMove(0, 0);
    ProcessMenuMouseMove(410, 110);
    EXPECT_EQ(g_FreeSpaceImage[0], 10);
    // The picture's bytes are already 10, so a second read would not show; zeroing them makes it
    // visible.
    std::memset(g_FreeSpaceImage, 0, 16 * 10 * 3);
    ProcessMenuMouseMove(410, 110);
    EXPECT_EQ(g_FreeSpaceImage[0], 0) << "back on the same process after a miss: still nothing";
    ProcessMenuMouseMove(310, 110);
    EXPECT_EQ(g_FreeSpaceImage[0], 90) << "the file roll's picture 1";
}

TEST_F(HotSpotMenu, EachTypeActsOnAClick) {
    Load();
    // The gate is closed and an effect is active, so the 1 and the 0 checked below can only come
    // from the click.
    g_ScriptRunnable = 0;
    g_ActiveEffect = 3;
    EXPECT_TRUE(ProcessMenuClick(510, 110)); // a page
    EXPECT_TRUE(AtScript(6));
    EXPECT_EQ(g_SceneNumber, 6);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
    g_ScriptRunnable = 0;
    std::memset(g_BackgroundLayer, 33, kFrameBytes);
    g_Effects[1].level = 255;
    EXPECT_TRUE(ProcessMenuClick(110, 110)); // a script: the picture is frozen first
    EXPECT_EQ(g_SceneNumber, 5);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_GameMode, kModeProcessMenu);

    EXPECT_TRUE(ProcessMenuClick(310, 110)); // a track
    EXPECT_EQ(g_HotSpotCurrentTrack, 3);
    EXPECT_EQ(g_HotSpotAct.on, 1);
    EXPECT_EQ(g_HotSpotAct.cell.srcY, 40);
    // Switched off by hand, so that a second click lighting it again would be noticed.
    g_HotSpotAct.on = 0;
    EXPECT_TRUE(ProcessMenuClick(310, 110)); // the same track again: nothing
    EXPECT_EQ(g_HotSpotAct.on, 0);
    EXPECT_TRUE(ProcessMenuClick(410, 110));
    EXPECT_EQ(g_HotSpotCurrentTrack, 4);
    EXPECT_FALSE(ProcessMenuClick(610, 110)) << "the gated exit is off";
    // The track is 4 by now and this point belongs to track 3, so an unchanged 4 proves that the
    // click was ignored.
    g_GameMode = kModeProcessDisplay;
    EXPECT_FALSE(HandleLeftClick(310, 110)) << "mode 62 takes no input";
    EXPECT_EQ(g_HotSpotCurrentTrack, 4);
    g_GameMode = kModeProcessMenu;
    EXPECT_TRUE(HandleLeftClick(310, 110));
    EXPECT_EQ(g_HotSpotCurrentTrack, 3);

    g_Flags[7] = 1;
    Load();
    // Non-zero values go in first, so the zeros checked at the end show that the exit click
    // cleared records 40 to 45.
    for (int r = 40; r < 46; ++r) g_Effects[r] = EffectRecord{0, 0, 0, 0, 0, 0, 255, 9, 1, 0};
    g_ClickWait = 1;
    EXPECT_TRUE(ProcessMenuClick(610, 110));
    EXPECT_EQ(g_GameMode, kModeAfterSwitch);
    EXPECT_EQ(g_SceneNumber, 8);
    EXPECT_EQ(g_Effects[10].kind, kKindFadeIn);
    EXPECT_EQ(g_Effects[10].rate, 4500);
    EXPECT_EQ(g_ActiveEffect, 10);
    EXPECT_EQ(g_ClickWait, 0);
    for (int r = 40; r < 46; ++r)
        EXPECT_EQ(std::vector<int32_t>({g_Effects[r].kind, g_Effects[r].level, g_Effects[r].param}),
                  std::vector<int32_t>({0, 0, 0}))
            << r;
}

// --- A whole frame ---

TEST_F(HotSpotMenu, AFrameBelowTheBackgroundsFullLevel) {
    Load();
    ASSERT_TRUE(AllocateFreeSpace(16, 10));
    uint8_t* layers[] = {g_FrameBuffer, g_BackgroundLayer, g_PartsImage, g_PartsMask};
    // A different seed for each layer makes a mix-up of two layers show in the result.
    for (uint32_t i = 0; i < 4; ++i) fixtures::FillNoise(layers[i], kFrameBytes, i * 977 + 5);
    fixtures::FillNoise(g_FreeSpaceImage, 16 * 10 * 3, 11);
    fixtures::FillNoise(g_FreeSpaceMask, 16 * 10 * 3, 12);
    ProcessMenuMouseMove(310, 110);                         // process 1: its highlight and its file roll
    fixtures::FillNoise(g_FreeSpaceImage, 16 * 10 * 3, 11); // as the reference below reads it
    g_HotSpotAct = HotSpotHighlight{HotSpotCell{200, 200, 40, 30, 8, 60}, 1};
    // At 128 the old frame shows through the background, so the reference has to start from a copy
    // taken before composing.
    g_Effects[1].level = 128;
    std::vector<uint8_t> ref(g_FrameBuffer, g_FrameBuffer + kFrameBytes);
    ASSERT_TRUE(ComposeProcessMenu());

    // The background is blended first, then the cells go over it. The cells do not overlap one
    // another, so their order among themselves does not affect the result.
    for (size_t i = 0; i < kFrameBytes; ++i) ref[i] = fixtures::BlendStep(ref[i], g_BackgroundLayer[i], 128);
    auto blit = [&](const uint8_t* colour, const uint8_t* mask, int32_t sw, int32_t sh, int32_t x, int32_t y, int32_t w,
                    int32_t h, int32_t sx,
                    int32_t sy) { fixtures::BlitMaskedReference(ref, colour, mask, x, y, w, h, sx, sy, sw, sh); };
    for (int i = 0; i < 16; ++i) blit(g_PartsImage, g_PartsMask, 800, 600, i * 40, 400, 32, 20, 0, 100);
    blit(g_PartsImage, g_PartsMask, 800, 600, 200, 200, 40, 30, 8, 60);
    blit(g_PartsImage, g_PartsMask, 800, 600, 10, 50, 40, 30, 48, 0);
    // The roll asks for 10 rows from source row 2, but the free space has only 10 rows, so 8 are
    // drawn.
    blit(g_FreeSpaceImage, g_FreeSpaceMask, 16, 10, 200, 300, 16, 8, 0, 2);
    EXPECT_EQ(std::vector<uint8_t>(g_FrameBuffer, g_FrameBuffer + kFrameBytes), ref);
}

} // namespace
