// The glyph service on the real font: what the text layout relies on, as invariants that hold on any FreeType.
#include "platform/glyphs.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct FontCloser {
    void operator()(platform::GlyphFont* font) const { platform::DeleteGlyphFont(font); }
};
using FontPtr = std::unique_ptr<platform::GlyphFont, FontCloser>;

// CI installs the font (scripts/install-deps.sh): a missing one is a broken machine, not a reason to skip.
FontPtr OpenFont(int32_t cellHeight) {
    FontPtr font(platform::CreateGlyphFont(cellHeight));
    EXPECT_NE(font, nullptr) << "no Japanese font through fontconfig: run scripts/install-deps.sh "
                                "(fonts-ipafont-gothic)";
    return font;
}

uint32_t CodeOf(const std::string& utf8) {
    const std::string sjis = fixtures::Sjis(utf8);
    EXPECT_EQ(sjis.size(), 2u) << utf8;
    return sjis.size() == 2 ? uint32_t(uint8_t(sjis[0])) << 8 | uint8_t(sjis[1]) : 0;
}

uint32_t RowBytes(uint32_t width) { return (width + 3) / 4 * 4; }

class GlyphsTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(GlyphsTest, FontMetricsFitTheCellHeight) {
    const int32_t cellHeight = GetParam();
    FontPtr font = OpenFont(cellHeight);
    ASSERT_NE(font, nullptr);
    const platform::GlyphFontMetrics metrics = platform::GetGlyphFontMetrics(font.get());
    EXPECT_GT(metrics.ascent, cellHeight / 2);
    EXPECT_GE(metrics.descent, 0);
    EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
    // Ascent and descent are each rounded outwards to whole pixels.
    EXPECT_GE(metrics.height, cellHeight);
    EXPECT_LE(metrics.height, cellHeight + 1);
    EXPECT_FALSE(platform::GetGlyphFontFile(font.get()).empty());
}

TEST_P(GlyphsTest, BitmapsHaveSeventeenLevelsPaddedRowsAndATightBoxInsideTheCell) {
    const int32_t cellHeight = GetParam();
    FontPtr font = OpenFont(cellHeight);
    ASSERT_NE(font, nullptr);
    const platform::GlyphFontMetrics fontMetrics = platform::GetGlyphFontMetrics(font.get());
    // Wide and narrow as the layout tells them apart: k = font height - box width, full width when k <= 12.
    struct Case {
        const char* character;
        bool wide;
    } cases[] = {
        {"あ", true},  {"漢", true},  {"Ａ", true},  {"―", true},   {"～", true},
        {"「", false}, {"」", false}, {"、", false}, {"！", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        const uint32_t code = CodeOf(c.character);
        platform::GlyphMetrics metrics{};
        const uint32_t size = platform::GetGlyphBitmap(font.get(), code, &metrics, nullptr, 0);
        ASSERT_NE(size, platform::kGlyphError);
        ASSERT_GT(metrics.blackBoxX, 0u);
        ASSERT_GT(metrics.blackBoxY, 0u);
        const uint32_t stride = RowBytes(metrics.blackBoxX);
        EXPECT_EQ(size, stride * metrics.blackBoxY);

        // Bytes past the bitmap show that it fills exactly `size` bytes.
        std::vector<uint8_t> bitmap(size + 8, 0xEE);
        platform::GlyphMetrics filled{};
        EXPECT_EQ(platform::GetGlyphBitmap(font.get(), code, &filled, bitmap.data(), size), size);
        EXPECT_EQ(filled.blackBoxX, metrics.blackBoxX);
        EXPECT_EQ(filled.blackBoxY, metrics.blackBoxY);
        EXPECT_EQ(filled.originY, metrics.originY);
        for (size_t i = size; i < bitmap.size(); ++i) EXPECT_EQ(bitmap[i], 0xEE) << "written past the bitmap";

        uint8_t highest = 0;
        bool inkTop = false, inkBottom = false, inkLeft = false, inkRight = false;
        for (uint32_t y = 0; y < metrics.blackBoxY; ++y)
            for (uint32_t x = 0; x < stride; ++x) {
                const uint8_t level = bitmap[y * stride + x];
                if (x >= metrics.blackBoxX) {
                    EXPECT_EQ(level, 0) << "padding at row " << y;
                    continue;
                }
                EXPECT_LE(level, 16);
                highest = std::max(highest, level);
                if (level == 0) continue;
                inkTop |= y == 0;
                inkBottom |= y + 1 == metrics.blackBoxY;
                inkLeft |= x == 0;
                inkRight |= x + 1 == metrics.blackBoxX;
            }
        // Solid strokes reach full coverage, so the top level is there.
        EXPECT_EQ(highest, 16);
        EXPECT_TRUE(inkTop && inkBottom && inkLeft && inkRight) << "the box is not tight to the ink";

        // The box lies within the cell: from the ascent above the baseline to the descent below it.
        EXPECT_GT(metrics.originY, -fontMetrics.descent);
        EXPECT_LE(metrics.originY, fontMetrics.ascent);
        EXPECT_LE(fontMetrics.ascent - metrics.originY + int32_t(metrics.blackBoxY), fontMetrics.height);
        EXPECT_GE(metrics.originX, 0);
        EXPECT_LE(metrics.originX + int32_t(metrics.blackBoxX), cellHeight);

        const int32_t k = cellHeight - int32_t(metrics.blackBoxX);
        EXPECT_EQ(k <= 12, c.wide) << "k = " << k;
    }
}

TEST_P(GlyphsTest, CodesWithoutAGlyphGiveNoGlyph) {
    FontPtr font = OpenFont(GetParam());
    ASSERT_NE(font, nullptr);
    const uint32_t invalid[] = {
        0x6162,  // two single-byte characters, not one
        0xFFFF,  // not a lead byte
        0x8120,  // a lead byte with a trail byte out of range
        0x0000,  // the terminator
        0x10000, // wider than a Shift-JIS code
        0x82,    // a lone lead byte
    };
    for (uint32_t code : invalid) {
        platform::GlyphMetrics metrics{};
        metrics.blackBoxX = 99;
        EXPECT_EQ(platform::GetGlyphBitmap(font.get(), code, &metrics, nullptr, 0), platform::kGlyphError)
            << std::hex << code;
        EXPECT_EQ(metrics.blackBoxX, 0u) << std::hex << code;
    }
    // A valid glyph after them still draws.
    platform::GlyphMetrics metrics{};
    EXPECT_NE(platform::GetGlyphBitmap(font.get(), CodeOf("あ"), &metrics, nullptr, 0), platform::kGlyphError);
}

TEST_P(GlyphsTest, SingleByteCodesAndBlankGlyphs) {
    FontPtr font = OpenFont(GetParam());
    ASSERT_NE(font, nullptr);
    platform::GlyphMetrics metrics{};
    // One byte, as CP932 has them: an ASCII letter draws.
    EXPECT_NE(platform::GetGlyphBitmap(font.get(), 'A', &metrics, nullptr, 0), platform::kGlyphError);
    EXPECT_GT(metrics.blackBoxX, 0u);
    // The full-width space has a glyph with no ink: an empty box and no bytes.
    EXPECT_EQ(platform::GetGlyphBitmap(font.get(), CodeOf("　"), &metrics, nullptr, 0), 0u);
    EXPECT_EQ(metrics.blackBoxX, 0u);
    EXPECT_EQ(metrics.blackBoxY, 0u);
}

TEST_P(GlyphsTest, ABufferTooSmallIsRefused) {
    FontPtr font = OpenFont(GetParam());
    ASSERT_NE(font, nullptr);
    const uint32_t code = CodeOf("漢");
    platform::GlyphMetrics metrics{};
    const uint32_t size = platform::GetGlyphBitmap(font.get(), code, &metrics, nullptr, 0);
    ASSERT_NE(size, platform::kGlyphError);
    std::vector<uint8_t> buffer(size, 0xEE);
    EXPECT_EQ(platform::GetGlyphBitmap(font.get(), code, &metrics, buffer.data(), size - 1), platform::kGlyphError);
    for (uint8_t byte : buffer) ASSERT_EQ(byte, 0xEE);
}

INSTANTIATE_TEST_SUITE_P(CellHeights, GlyphsTest, ::testing::Values(20, 24),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "Height" + std::to_string(info.param);
                         });

} // namespace
