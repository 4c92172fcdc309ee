// The date and thumbnail of a hovered save slot: the date's text, its cells and the thumbnail read from the save.
#include "archive/save_thumbnail.h"
#include "common/effect_records.h"
#include "lib/save_slot_writer.h"
#include "lib/screen_script_writer.h"
#include "common/state.h"
#include "render/blend.h"
#include "platform/files.h"
#include "render/layers.h"
#include "scene/glyph_rasterizer.h"
#include "screens/save_menu.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using fixtures::Sjis;

TEST(SaveSlotDate, SpellsMonthDayAndTimeInFullWidthDigits) {
    struct Case {
        uint16_t month, day, hour, minute, second;
        const char* text;
    } cases[] = {
        {3, 5, 9, 7, 4, "/s３月/s５日/r/s/s０９：０７：０４"},
        {12, 31, 23, 59, 59, "１２月３１日/r/s/s２３：５９：５９"},
        {10, 10, 10, 0, 0, "１０月１０日/r/s/s１０：００：００"},
        {11, 20, 0, 30, 9, "１１月２０日/r/s/s００：３０：０９"},
        {13, 9, 1, 2, 3, "/s９日/r/s/s０１：０２：０３"},
    };
    for (const Case& c : cases) {
        g_SaveSlotTimes[4] = SaveTimeStamp{2024, c.month, 0, c.day, c.hour, c.minute, c.second, 0};
        EXPECT_EQ(SaveSlotDateText(4), Sjis(c.text)) << c.text;
    }
    EXPECT_EQ(SaveSlotDateText(16), Sjis("/s０日/r/s/s００：００：００")) << "outside the table: no time read";
}

class SlotDateTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        ASSERT_TRUE(AllocateLayers());
        ASSERT_TRUE(InitTextRenderer(0));
        ASSERT_TRUE(platform::CreateDirectory("data"));
        g_SaveSlotTimes[2] = SaveTimeStamp{2024, 3, 0, 5, 9, 7, 4, 0};
    }
    void TearDown() override {
        DestroyTextRenderer();
        FreeLayers();
        std::memset(g_SaveSlotTimes, 0, sizeof g_SaveSlotTimes);
        g_Effects[6] = EffectRecord{};
        fixtures::InTempFolder::TearDown();
    }
};

TEST_F(SlotDateTest, LaysTheDateOutAndLoadsTheThumbnail) {
    SaveSlotContents contents;
    contents.thumbnail.resize(kThumbnailBytes);
    for (size_t i = 0; i < kThumbnailBytes; ++i) contents.thumbnail[i] = uint8_t(i * 31 + 7);
    folder_.Write("data/save02.odn", BuildSaveSlotFile(contents));
    std::memset(g_MenuPartsImage, 0x11, kFrameBytes);
    EXPECT_TRUE(DrawSaveSlotDate(2, g_GlyphCanvas, GlyphMaskPlane()));
    // Six cells on the first line, the break, two blanks and eight characters on the second.
    EXPECT_EQ(g_Effects[6].height, 26 + 10);
    for (size_t i = 0; i < size_t(800) * 128 * 3; ++i) ASSERT_EQ(g_GlyphCanvas[i], 255) << i;
    EXPECT_TRUE(std::equal(contents.thumbnail.begin(), contents.thumbnail.end(), g_MenuPartsImage));
    EXPECT_EQ(g_MenuPartsImage[kThumbnailBytes], 0x11) << "only the thumbnail's bytes";
    EXPECT_EQ(std::vector<uint8_t>(g_MenuPartsMask, g_MenuPartsMask + 4), std::vector<uint8_t>(4, 255));
}

TEST_F(SlotDateTest, WithoutASaveTheThumbnailIsBlackAndTheDateStillShows) {
    std::memset(g_MenuPartsImage, 0x11, kFrameBytes);
    EXPECT_TRUE(DrawSaveSlotDate(2, g_GlyphCanvas, GlyphMaskPlane()));
    EXPECT_EQ(g_Effects[6].height, 36);
    for (size_t i = 0; i < kThumbnailBytes; ++i) ASSERT_EQ(g_MenuPartsImage[i], 0) << i;
    EXPECT_FALSE(LoadSaveSlotThumbnail(2, g_MenuPartsImage, g_MenuPartsMask));
}

} // namespace

// The save and load screens run from a screen-script archive of three entries: the save menu, the load menu and
// a second page.
namespace {

const char* const kSavePage = "%SetLoadMenu(40,100,0,0);%SetLoadMenu(40,140,1,1);%ChangeMode(1,600,500,80,20,0,0);"
                              "%SetPageButton(600,540,80,20,0,0,2,30);%CloseSaveSystem(700,560,60,20,0,0);$";
const char* const kLoadPage = "%SetLoadMenu(40,100,0,0);%SetLoadMenu(40,140,1,1);%ChangeMode(0,600,500,80,20,0,0);"
                              "%SetPageButton(600,540,80,20,0,0,2,30);%CloseSaveSystem(700,560,60,20,0,0);$";
const char* const kSecondPage = "%SetLoadMenu(40,100,2,0);%SetLoadMenu(40,140,3,1);%SetLoadMenu(40,180,4,14);"
                                "%SetLoadMenu(40,180,16,2);%SetPageButton(1,1,1,1,0,0,0,128);"
                                "%SetObject(1,1,1,1,0,0,87);$";

class SaveMenuScreens : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        DetectCpuFeatures();
        ASSERT_TRUE(AllocateLayers());
        ASSERT_TRUE(InitTextRenderer(0));
        ASSERT_TRUE(platform::CreateDirectory("data"));
        folder_.Write("data06.odn", BuildScreenScriptArchive({kSavePage, kLoadPage, kSecondPage}));
        SaveSlotContents used;
        used.title = "used";
        folder_.Write("data/save01.odn", BuildSaveSlotFile(used));
        std::memset(g_SaveMenuButtons, 0, sizeof g_SaveMenuButtons);
        std::memset(g_Effects, 0, sizeof g_Effects);
        ASSERT_TRUE(InitSaveSystem(0, 1));
        g_GameMode = kModeMessage;
        g_ClickWait = 1;
    }
    void TearDown() override {
        FreeSaveSystemBuffers();
        DestroyTextRenderer();
        FreeLayers();
        g_ClickWait = 0;
        g_GameMode = 0;
        fixtures::InTempFolder::TearDown();
    }
    void Open(bool save) {
        ASSERT_TRUE(RunSaveMenuScript(save ? GetSaveMenuScript() : GetLoadMenuScript(), g_GameMode));
        g_GameMode = save ? kModeSaveMenu : kModeLoadMenu;
    }
};

TEST_F(SaveMenuScreens, PagesKeepTheModeTheCloseButtonReturnsTo) {
    Open(true);
    EXPECT_EQ(g_SaveMenuButtons[1].kind, kSaveMenuEmptySlot);
    EXPECT_EQ(g_SaveMenuButtons[2].kind, kSaveMenuUsedSlot);
    EXPECT_EQ(g_SaveMenuButtons[2].width, 435);
    OnSaveMenuClick(610, 545);
    OnSaveMenuClick(610, 545);
    EXPECT_EQ(g_SaveMenuButtons[1].value, 2) << "the second page's slots";
    EXPECT_EQ(g_SaveMenuButtons[3].kind, 0) << "a slot index above 13 and a save above 15 are ignored";
    EXPECT_EQ(g_SaveMenuButtons[15].width, 0);
    EXPECT_EQ(g_GameMode, kModeSaveMenu);
    OnSaveMenuClick(760, 580); // the close button's far corner counts
    EXPECT_EQ(g_GameMode, kModeMessage);
    EXPECT_EQ(g_Effects[7].kind, kKindShown) << "back at a page wait: the wait marker";
    EXPECT_EQ(g_Effects[7].height, 32);
}

TEST_F(SaveMenuScreens, HoverShowsUsedSlotsAndInTheLoadMenuOnlyThem) {
    Open(false);
    OnSaveMenuMouseMove(50, 105); // an empty slot
    EXPECT_EQ(g_Effects[7].kind, 0);
    EXPECT_EQ(g_SaveMenuHovered, -1);
    OnSaveMenuMouseMove(50, 145); // the used slot
    EXPECT_EQ(g_Effects[7].kind, kKindShown);
    EXPECT_EQ(std::vector<int32_t>({g_Effects[7].x, g_Effects[7].y, g_Effects[7].width, g_Effects[7].height,
                                    g_Effects[7].srcX, g_Effects[7].srcY}),
              std::vector<int32_t>({36, 136, 440, 32, 240, 520}));
    EXPECT_EQ(g_Effects[7].rate, 1) << "remembers the used slot";
    EXPECT_EQ(g_Effects[7].param, 2);
    OnSaveMenuClick(50, 105);
    EXPECT_EQ(g_GameMode, kModeLoadMenu) << "an empty slot cannot be loaded";
    OnSaveMenuClick(605, 505); // ChangeMode(0): the save menu's own entry
    EXPECT_EQ(g_GameMode, kModeSaveMenu);
    EXPECT_EQ(g_SaveMenuButtons[kSaveMenuModeSwitch].kind, kSaveMenuToLoad);
    OnSaveMenuMouseMove(50, 105); // the save menu highlights an empty slot, without its thumbnail
    EXPECT_EQ(g_Effects[7].kind, kKindShown);
    EXPECT_EQ(g_Effects[7].rate, kSaveMenuSlots);
    OnSaveMenuMouseMove(610, 545); // a page button shows the cell right of its own
    EXPECT_EQ(g_Effects[7].srcX, 80);
    OnSaveMenuMouseMove(300, 300);
    EXPECT_EQ(g_Effects[7].kind, 0);
    CloseSaveMenuByButton();
    EXPECT_EQ(g_GameMode, kModeMessage);
}

TEST_F(SaveMenuScreens, TheMenuDrawsSlotNumbersAndTheHoveredThumbnail) {
    // Background 100, digit cells of 200 + d in the bottom rows of the parts, a thumbnail of 50.
    SaveMenuButton& background = g_SaveMenuButtons[kSaveMenuBackground];
    background.kind = kSaveMenuPictureBackground;
    std::memset(g_IncomingLayer, 100, kFrameBytes);
    uint8_t* parts = g_SaveMenuBuffers.partsImage;
    std::memset(g_SaveMenuBuffers.partsMask, 255, kFrameBytes);
    for (int32_t row = 0; row < 16; ++row) // buffer rows 0..15 are the picture's bottom rows
        for (int32_t x = 640; x < 800; ++x)
            for (int c = 0; c < 3; ++c)
                parts[(size_t(row) * 800 + size_t(x)) * 3 + size_t(c)] = uint8_t(200 + (x - 640) / 16);
    g_SaveMenuButtons[1] = SaveMenuButton{40, 100, 435, 20, 400, 0, 0, 0, kSaveMenuEmptySlot, 0};
    g_SaveMenuButtons[2] = SaveMenuButton{40, 140, 435, 20, 400, 0, 0, 0, kSaveMenuUsedSlot, 9};
    std::memset(g_MenuPartsImage, 50, kThumbnailBytes);
    std::memset(g_FrameBuffer, 0, kFrameBytes);
    ASSERT_TRUE(DrawSaveMenu());
    // Cross-fade and masked blend at 255 are not exact copies: d + floor((s - d) x 255 / 256), twice for a mask.
    auto fade = [](int d, int s) {
        const int p = (s - d) * 255;
        return d + (p >= 0 ? p / 256 : -((-p + 255) / 256));
    };
    const int base = fade(0, 100);
    auto digit = [&](int d) { return fade(base, fade(base, 200 + d)); };
    auto at = [](int x, int y) { return int(g_FrameBuffer[(size_t(599 - y) * 800 + size_t(x)) * 3]); };
    EXPECT_EQ(at(10, 300), base);
    EXPECT_EQ(at(25, 104), digit(1)) << "save 0 shows as 1, alone at x 25";
    EXPECT_EQ(at(24, 104), base);
    EXPECT_EQ(at(16, 144), digit(1)) << "save 9 shows as 10: tens at x 16";
    EXPECT_EQ(at(45, 159), digit(0)) << "units at x 30";
    EXPECT_EQ(at(46, 144), base);
    EXPECT_EQ(at(518, 128), base) << "no highlight, no thumbnail";
    g_Effects[7] = EffectRecord{36, 136, 240, 520, 440, 32, 255, 2, 1, 1};
    ASSERT_TRUE(DrawSaveMenu());
    EXPECT_EQ(at(518, 128), fade(base, 50));
    EXPECT_EQ(at(773, 319), fade(base, 50));
    EXPECT_EQ(at(774, 128), base);
    g_Effects[7].rate = kSaveMenuSlots;
    std::memset(g_FrameBuffer, 0, kFrameBytes);
    ASSERT_TRUE(DrawSaveMenu());
    EXPECT_EQ(at(518, 128), base) << "an empty slot's highlight has no thumbnail";
    FreeSaveSystemBuffers();
    std::memset(g_FrameBuffer, 7, kFrameBytes);
    ASSERT_TRUE(DrawSaveMenu());
    EXPECT_EQ(at(10, 300), 7) << "nothing without the buffers";
}

} // namespace
