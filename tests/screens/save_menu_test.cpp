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
#include "support/box_glyphs.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using fixtures::Sjis;

// In these strings /s is a blank cell and /r the line break. A one-digit month or day gets a blank
// in front, while the time is padded with zeros. A month outside 1 to 12 drops the whole month
// part, as rows 13 and slot 16 show, but a day of 0 is still written.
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
        // The year takes no part in the text. The day is the fourth field, after one that is left
        // at 0 here.
        g_SaveSlotTimes[4] = SaveTimeStamp{2024, c.month, 0, c.day, c.hour, c.minute, c.second, 0};
        EXPECT_EQ(SaveSlotDateText(4), Sjis(c.text)) << c.text;
    }
    EXPECT_EQ(SaveSlotDateText(16), Sjis("/s０日/r/s/s００：００：００")) << "outside the table: no time read";
}

// Works on save 2 in a temporary folder, where the engine's relative path data/save02.odn leads to
// the test's own file. The date comes from g_SaveSlotTimes and the thumbnail from the file, so
// either can be tested without the other.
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
        // Undone in the reverse order of SetUp. The times and record 6 are globals that would
        // otherwise reach the next test.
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
    // A filler that shows afterwards which bytes the thumbnail overwrote.
    std::memset(g_MenuPartsImage, 0x11, kFrameBytes);
    EXPECT_TRUE(DrawSaveSlotDate(2, g_GlyphCanvas, GlyphMaskPlane()));
    // Six cells on the first line, the break, two blanks and eight characters on the second.
    EXPECT_EQ(g_Effects[6].height, 26 + 10);
    // The canvas holds plain white; the shapes of the characters are in the mask plane passed
    // beside it.
    for (size_t i = 0; i < size_t(800) * 128 * 3; ++i) ASSERT_EQ(g_GlyphCanvas[i], 255) << i;
    EXPECT_TRUE(std::equal(contents.thumbnail.begin(), contents.thumbnail.end(), g_MenuPartsImage));
    EXPECT_EQ(g_MenuPartsImage[kThumbnailBytes], 0x11) << "only the thumbnail's bytes";
    EXPECT_EQ(std::vector<uint8_t>(g_MenuPartsMask, g_MenuPartsMask + 4), std::vector<uint8_t>(4, 255));
}

// No file is written here. The loader reports false, yet DrawSaveSlotDate still succeeds, and the
// 0x11 filler proves that the black was really written and not just left over.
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

// The first two pages place the same controls and differ in the first argument of ChangeMode: 1
// leads to the load menu, 0 to the save menu. SetLoadMenu takes x, y, the save's number and the
// slot's place on the page. The 2 in SetPageButton is the archive entry of the second page.
const char* const kSavePage = "%SetLoadMenu(40,100,0,0);%SetLoadMenu(40,140,1,1);%ChangeMode(1,600,500,80,20,0,0);"
                              "%SetPageButton(600,540,80,20,0,0,2,30);%CloseSaveSystem(700,560,60,20,0,0);$";
const char* const kLoadPage = "%SetLoadMenu(40,100,0,0);%SetLoadMenu(40,140,1,1);%ChangeMode(0,600,500,80,20,0,0);"
                              "%SetPageButton(600,540,80,20,0,0,2,30);%CloseSaveSystem(700,560,60,20,0,0);$";
// This page sets no close button and no mode switch. The slot at place 14 and the one for save 16
// are out of range and must leave no button behind.
const char* const kSecondPage = "%SetLoadMenu(40,100,2,0);%SetLoadMenu(40,140,3,1);%SetLoadMenu(40,180,4,14);"
                                "%SetLoadMenu(40,180,16,2);%SetPageButton(1,1,1,1,0,0,0,128);"
                                "%SetObject(1,1,1,1,0,0,87);$";

// The mode to return to travels with the script: Open hands over the mode in force, paging and
// switching between the menus must keep it, and closing restores it. Save 1 has a file and save 0
// has none, so the two slots of a first page show both kinds.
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
        // The arguments are the archive entries of the save menu and the load menu, which is why
        // the archive above is written first and in that order.
        ASSERT_TRUE(InitSaveSystem(0, 1));
        g_GameMode = kModeMessage;
        // Stands for a page waiting for a click, so that closing the menu has a wait marker to
        // bring back in record 7.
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
        // g_GameMode is passed as the mode to return to, so it may be changed to the menu's mode
        // only after this call.
        ASSERT_TRUE(RunSaveMenuScript(save ? GetSaveMenuScript() : GetLoadMenuScript(), g_GameMode));
        g_GameMode = save ? kModeSaveMenu : kModeLoadMenu;
    }
};

TEST_F(SaveMenuScreens, PagesKeepTheModeTheCloseButtonReturnsTo) {
    Open(true);
    // Place n on the page is kept in button n + 1, so save 0 is in button 1 and save 1 in button
    // 2.
    EXPECT_EQ(g_SaveMenuButtons[1].kind, kSaveMenuEmptySlot);
    EXPECT_EQ(g_SaveMenuButtons[2].kind, kSaveMenuUsedSlot);
    EXPECT_EQ(g_SaveMenuButtons[2].width, 435);
    OnSaveMenuClick(610, 545);
    // The second page does not replace this button, so the click loads the same page again. By now
    // the mode is the save menu's, and it must not become the mode to return to.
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
    // The slot stands at (40, 140); its highlight begins 4 pixels further up and left.
    EXPECT_EQ(std::vector<int32_t>({g_Effects[7].x, g_Effects[7].y, g_Effects[7].width, g_Effects[7].height,
                                    g_Effects[7].srcX, g_Effects[7].srcY}),
              std::vector<int32_t>({36, 136, 440, 32, 240, 520}));
    EXPECT_EQ(g_Effects[7].rate, 1) << "remembers the used slot";
    // Here param holds the number of the hovered button, while rate holds the save.
    EXPECT_EQ(g_Effects[7].param, 2);
    OnSaveMenuClick(50, 105);
    EXPECT_EQ(g_GameMode, kModeLoadMenu) << "an empty slot cannot be loaded";
    OnSaveMenuClick(605, 505); // ChangeMode(0): the save menu's own entry
    EXPECT_EQ(g_GameMode, kModeSaveMenu);
    EXPECT_EQ(g_SaveMenuButtons[kSaveMenuModeSwitch].kind, kSaveMenuToLoad);
    OnSaveMenuMouseMove(50, 105); // the save menu highlights an empty slot, without its thumbnail
    EXPECT_EQ(g_Effects[7].kind, kKindShown);
    // kSaveMenuSlots is one past the last save and so marks a highlight without a thumbnail.
    EXPECT_EQ(g_Effects[7].rate, kSaveMenuSlots);
    OnSaveMenuMouseMove(610, 545); // a page button shows the cell right of its own
    EXPECT_EQ(g_Effects[7].srcX, 80);
    OnSaveMenuMouseMove(300, 300);
    EXPECT_EQ(g_Effects[7].kind, 0);
    // The menu was switched from load to save on the way, yet closing still leads to the mode from
    // before the first opening.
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
        // Integer division cuts towards zero, so a negative product is rounded down by hand to
        // match the kernel's shift.
        const int p = (s - d) * 255;
        return d + (p >= 0 ? p / 256 : -((-p + 255) / 256));
    };
    // 100 over 0 gives 25500 / 256 = 99, not 100. Digit 1 over that is 201 drawn twice: first 200,
    // then 99 + 100 = 199.
    const int base = fade(0, 100);
    auto digit = [&](int d) { return fade(base, fade(base, 200 + d)); };
    // Converts a screen line to the bottom-up row and reads the first channel, which is enough for
    // these grey pictures.
    auto at = [](int x, int y) { return int(g_FrameBuffer[(size_t(599 - y) * 800 + size_t(x)) * 3]); };
    EXPECT_EQ(at(10, 300), base);
    EXPECT_EQ(at(25, 104), digit(1)) << "save 0 shows as 1, alone at x 25";
    EXPECT_EQ(at(24, 104), base);
    EXPECT_EQ(at(16, 144), digit(1)) << "save 9 shows as 10: tens at x 16";
    // The two digits overlap: tens cover x 16 to 31, units x 30 to 45. The points checked are the
    // last pixel of the units and the first one past it.
    EXPECT_EQ(at(45, 159), digit(0)) << "units at x 30";
    EXPECT_EQ(at(46, 144), base);
    EXPECT_EQ(at(518, 128), base) << "no highlight, no thumbnail";
    g_Effects[7] = EffectRecord{36, 136, 240, 520, 440, 32, 255, 2, 1, 1};
    // The frame is not cleared before this second draw. Fading 100 over 99 adds 255 / 256 = 0, so
    // the background stays at base.
    ASSERT_TRUE(DrawSaveMenu());
    EXPECT_EQ(at(518, 128), fade(base, 50));
    // The thumbnail is 256 x 192 from (518, 128), which makes (773, 319) its last pixel.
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

// A whole frame of the save menu with a hovered save, against a reference drawn from the menu's rules and the
// kernels' arithmetic: the background, a sprite, the highlight, the thumbnail, the date, the slot numbers and labels.
namespace {

// One byte of a blend at weight w: the difference wraps to 16 bits, the product keeps its low 16, then >> 8.
uint8_t Step(uint8_t d, uint8_t s, uint32_t w) { return uint8_t(d + (uint16_t(uint16_t(s - d) * w) >> 8)); }

// A plain model of the drawing: it starts from a copy of the frame buffer and repeats the menu's
// draws one by one in byte arithmetic, so the finished frames can be compared byte for byte.
struct Reference {
    std::vector<uint8_t> frame; // bottom-up, as the frame buffer
    uint8_t& At(int32_t x, int32_t y, int c) { return frame[(size_t(599 - y) * 800 + size_t(x)) * 3 + size_t(c)]; }
    // A rectangle of a bottom-up 800 x 600 picture through its mask (or a cross-fade without one), at 255.
    void Blit(const uint8_t* colour, const uint8_t* mask, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
              int32_t sy, int32_t sourceWidth = 800, int32_t sourceHeight = 600) {
        for (int32_t k = 0; k < h; ++k)
            for (int32_t i = 0; i < w; ++i)
                for (int c = 0; c < 3; ++c) {
                    // Sources are bottom-up as well, so the line is turned over with the picture's
                    // own height; the thumbnail passes 256 x 192 in place of the default size.
                    const size_t from =
                        (size_t(sourceHeight - 1 - (sy + k)) * size_t(sourceWidth) + size_t(sx + i)) * 3;
                    uint8_t& d = At(x + i, y + k, c);
                    const uint8_t s = colour[from + size_t(c)];
                    // A masked draw blends twice, first by the mask and then at 255. From 0
                    // towards 200 with mask 128 the first step gives 100 and the second 25500 >> 8
                    // = 99.
                    d = mask == nullptr ? Step(d, s, 255) : Step(d, Step(d, s, mask[from + size_t(c)]), 255);
                }
    }
    // White text through a coverage row of `pixels` pixels from (column, row) of an 880-wide plane.
    void Glyphs(const std::vector<uint8_t>& plane, int32_t row, int32_t column, int32_t pixels, int32_t x, int32_t y) {
        // Cells that run past the right edge are cut at x 800 and do not spill into the
        // neighbouring row.
        for (int32_t i = 0; i < pixels && x + i < 800; ++i)
            for (int c = 0; c < 3; ++c) {
                uint8_t& d = At(x + i, y, c);
                d = Step(d, Step(d, 255, plane[(size_t(row) * 880 + size_t(column + i)) * 3 + size_t(c)]), 255);
            }
    }
};

class SaveMenuFrame : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        DetectCpuFeatures();
        ASSERT_TRUE(AllocateLayers());
        ASSERT_TRUE(platform::CreateDirectory("data"));
        std::memset(g_SaveMenuButtons, 0, sizeof g_SaveMenuButtons);
        std::memset(g_Effects, 0, sizeof g_Effects);
    }
    void TearDown() override {
        FreeSaveSystemBuffers();
        FreeLayers();
        std::memset(g_SaveSlotTimes, 0, sizeof g_SaveSlotTimes);
        std::memset(g_Effects, 0, sizeof g_Effects);
        g_GameMode = 0;
        fixtures::InTempFolder::TearDown();
    }
    // Being a member, it is in force from before SetUp until after TearDown. Text drawn in that
    // time can be predicted with BoxGlyphCells and BoxGlyphPlane.
    fixtures::UsingBoxGlyphs glyphs_;
};

// Yields the same scattered bytes in every run, so a rectangle read from the wrong place is
// unlikely to match by chance.
void Pattern(uint8_t* bytes, size_t count, uint32_t seed) {
    for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t((i * 2654435761u + seed) >> 13);
}

TEST_F(SaveMenuFrame, AHoveredSaveShowsItsThumbnailDateNumbersAndLabels) {
    const std::string title = fixtures::Kana(6, 3);
    SaveSlotContents used;
    used.title = title;
    const uint16_t stamp[8] = {2024, 3, 0, 5, 9, 7, 4, 0};
    std::copy(std::begin(stamp), std::end(stamp), used.time);
    used.thumbnail.resize(kThumbnailBytes);
    Pattern(used.thumbnail.data(), kThumbnailBytes, 5);
    folder_.Write("data/save09.odn", BuildSaveSlotFile(used));
    // Save 0 has no file and save 9 has one, so a single frame covers the dashes, the title, and
    // slot numbers of one and two digits.
    const char* const page = "%SetLoadMenu(40,100,0,0);%SetLoadMenu(40,140,9,1);%SetObject(600,40,64,24,8,16,0);"
                             "%CloseSaveSystem(700,560,60,20,0,0);$";
    folder_.Write("data06.odn", BuildScreenScriptArchive({page}));
    // Both menus use entry 0, the archive's sole script.
    ASSERT_TRUE(InitSaveSystem(0, 0));
    g_GameMode = kModeMessage;
    ASSERT_TRUE(RunSaveMenuScript(0, g_GameMode));
    g_GameMode = kModeSaveMenu;
    // The page's script sets no background, so the picture kind is set by hand, and
    // g_IncomingLayer becomes the background.
    g_SaveMenuButtons[kSaveMenuBackground].kind = kSaveMenuPictureBackground;
    Pattern(g_IncomingLayer, kFrameBytes, 1);
    Pattern(g_SaveMenuBuffers.partsImage, kFrameBytes, 2);
    Pattern(g_SaveMenuBuffers.partsMask, kFrameBytes, 3);
    Pattern(g_FrameBuffer, kFrameBytes, 4);
    OnSaveMenuMouseMove(50, 145);
    ASSERT_EQ(g_Effects[7].rate, 1) << "the used slot is hovered";

    // Taken before DrawSaveMenu, because the menu blends over what the frame buffer already holds
    // and the reference must start from the same bytes.
    Reference want{std::vector<uint8_t>(g_FrameBuffer, g_FrameBuffer + kFrameBytes)};
    for (size_t i = 0; i < kFrameBytes; ++i) want.frame[i] = Step(want.frame[i], g_IncomingLayer[i], 255);
    const uint8_t* parts = g_SaveMenuBuffers.partsImage;
    const uint8_t* partsMask = g_SaveMenuBuffers.partsMask;
    want.Blit(parts, partsMask, 600, 40, 64, 24, 8, 16);     // the sprite
    // From here the order counts: the digits at x 16 to 45 lie partly on this highlight, and the
    // labels from x 40 overlap both.
    want.Blit(parts, partsMask, 36, 136, 440, 32, 240, 520); // the highlight, 4 up and left of the slot
    want.Blit(used.thumbnail.data(), nullptr, 518, 128, 256, 192, 0, 0, 256, 192);
    // "/s３月/s５日/r/s/s０９：０７：０４": blank cells stay empty, the line break starts cell 26; 36 cells.
    const std::vector<uint8_t> date = fixtures::BoxGlyphCells({{1, 0x8252},
                                                               {2, 0x8c8e},
                                                               {4, 0x8254},
                                                               {5, 0x93fa},
                                                               {28, 0x824f},
                                                               {29, 0x8258},
                                                               {30, 0x8146},
                                                               {31, 0x824f},
                                                               {32, 0x8256},
                                                               {33, 0x8146},
                                                               {34, 0x824f},
                                                               {35, 0x8253}},
                                                              256);
    // Cells are 32 pixels apart in the plane but 19 apart on the screen, so neighbours overlap and
    // must be drawn from left to right. Cell 28, the first digit of the hour, is column 2 of the
    // second line and lands at (578, 372). The 33rd row of a cell is the first row of the plane's
    // next line.
    for (int32_t j = 0; j < 36; ++j)
        for (int32_t r = 0; r < 33; ++r)
            want.Glyphs(date, (j / 26) * 32 + r, (j % 26) * 32, j % 26 == 25 ? 48 : 32, 540 + 19 * (j % 26),
                        337 + 35 * (j / 26) + r);
    // Save 0 shows as 1 alone at x 25, save 9 as 10 at x 16 and 30; digits d from (640 + 16 d, 584).
    want.Blit(parts, partsMask, 25, 104, 16, 16, 656, 584);
    want.Blit(parts, partsMask, 16, 144, 16, 16, 656, 584);
    want.Blit(parts, partsMask, 30, 144, 16, 16, 640, 584);
    // A slot without a save is labelled with eighteen of this two-byte character, one for each
    // cell of a label.
    std::string dashes;
    for (int i = 0; i < 18; ++i) dashes += "\x81\x7c";
    const std::vector<uint8_t> labels[2] = {fixtures::BoxGlyphPlane(dashes), fixtures::BoxGlyphPlane(title)};
    // A label starts one line above its slot's y, and its 32-pixel cells advance by 24, so each
    // overlaps the one before it.
    for (int s = 0; s < 2; ++s)
        for (int32_t r = 0; r < 32; ++r)
            for (int32_t c = 0; c < 18; ++c) want.Glyphs(labels[s], r, c * 32, 32, 40 + 24 * c, 100 + 40 * s + r - 1);

    ASSERT_TRUE(DrawSaveMenu());
    // Counting gives a single failure with the number of wrong bytes, where a check per byte could
    // report up to 1440000 of them.
    size_t differing = 0;
    for (size_t i = 0; i < kFrameBytes; ++i) differing += want.frame[i] != g_FrameBuffer[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

} // namespace
