// The date and thumbnail of a hovered save slot: the date's text, its cells and the thumbnail read from the save.
#include "archive/save_thumbnail.h"
#include "common/effect_records.h"
#include "lib/save_slot_writer.h"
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
