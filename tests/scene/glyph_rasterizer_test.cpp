// The message font's rasteriser over the real font: start-up, glyph bitmaps and the layout's default source.
#include "archive/system_ini.h"
#include "scene/glyph_rasterizer.h"
#include "scene/text_layout.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Start-up is left to the tests instead of SetUp because the screen width has to be in place
// before InitTextRenderer runs. The renderer, the width and the text grid are globals, so TearDown
// puts them back for the tests that follow.
class GlyphRasterizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedWidth_ = g_ScreenWidth;
        g_ScreenWidth = 800;
    }
    void TearDown() override {
        DestroyTextRenderer();
        g_ScreenWidth = savedWidth_;
        SetTextGridMetrics(true);
    }
    // CI installs the font (scripts/install-deps.sh): a missing one fails here rather than skipping.
    void Start() {
        ASSERT_TRUE(InitTextRenderer(0));
        ASSERT_NE(g_GlyphRasterizer, nullptr);
        ASSERT_NE(g_GlyphRasterizer->font, nullptr)
            << "no Japanese font through fontconfig: run scripts/install-deps.sh (fonts-ipafont-gothic)";
    }
    static uint32_t Code(const std::string& utf8) {
        // Needs a double-byte character: the code is built from the first two Shift-JIS bytes, so
        // あ, bytes 0x82 0xA0, gives 0x82A0.
        const std::string sjis = fixtures::Sjis(utf8);
        return GlyphRasterizer::CharCodeFromBytes(reinterpret_cast<const uint8_t*>(sjis.data()));
    }

private:
    int32_t savedWidth_ = 0;
};

TEST_F(GlyphRasterizerTest, StartsTheMessageFontForTheScreenWidth) {
    struct Case {
        int32_t screenWidth;
        int32_t fontHeight;
        int32_t pitch;
    } cases[] = {{800, 24, 32}, {640, 20, 24}};
    // The second pass starts the renderer again without destroying the first, so InitTextRenderer
    // must also succeed on a running one and refresh the pitch, the font record and the metrics.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenWidth);
        g_ScreenWidth = c.screenWidth;
        Start();
        EXPECT_EQ(g_TextCellPitch, c.pitch);
        EXPECT_EQ(g_MessageFont.height, c.fontHeight);
        EXPECT_EQ(g_MessageFont.width, 0);
        EXPECT_EQ(g_MessageFont.weight, 400);
        EXPECT_EQ(g_MessageFont.italic, 0);
        EXPECT_EQ(g_MessageFont.charSet, 128);
        EXPECT_EQ(std::string(g_MessageFont.faceName), fixtures::Sjis("ＭＳ ゴシック"));
        const platform::GlyphFontMetrics& metrics = g_GlyphRasterizer->textMetrics;
        EXPECT_GE(metrics.height, c.fontHeight);
        EXPECT_LE(metrics.height, c.fontHeight + 1);
        EXPECT_GT(metrics.ascent, 0);
        EXPECT_EQ(RasterizerGlyphSource().FontHeight(), c.fontHeight);
        EXPECT_EQ(RasterizerGlyphSource().Ascent(), metrics.ascent);
    }
}

TEST_F(GlyphRasterizerTest, CharCodeIsLeadByteTimes256PlusTrailByte) {
    // 0x82 * 256 + 0xA0 is 0x82A0. The pair 0xFC 0xFC would go wrong if the bytes were read as
    // signed, and a zero lead byte leaves the trail byte alone as the code.
    const uint8_t kana[] = {0x82, 0xA0}, high[] = {0xFC, 0xFC}, single[] = {0x00, 0x41};
    EXPECT_EQ(GlyphRasterizer::CharCodeFromBytes(kana), 0x82A0u);
    EXPECT_EQ(GlyphRasterizer::CharCodeFromBytes(high), 0xFCFCu);
    EXPECT_EQ(GlyphRasterizer::CharCodeFromBytes(single), 0x41u);
}

TEST_F(GlyphRasterizerTest, EachGlyphReplacesTheLastAndAMissingOneLeavesNoBitmap) {
    Start();
    GlyphRasterizer& rasterizer = *g_GlyphRasterizer;
    ASSERT_EQ(rasterizer.RenderGlyph(Code("あ")), 1);
    ASSERT_NE(rasterizer.bitmap, nullptr);
    // One byte per pixel, with rows padded to a multiple of four bytes: a box 21 wide gives (168 +
    // 31) / 32 * 4 = 24.
    const uint32_t stride = (rasterizer.glyphMetrics.blackBoxX * 8 + 31) / 32 * 4;
    EXPECT_EQ(rasterizer.bitmapSize, stride * rasterizer.glyphMetrics.blackBoxY);
    EXPECT_EQ(rasterizer.outlineSize, rasterizer.bitmapSize);

    // Coming after a drawn glyph, this failure must clear the bitmap, its size and the box, or a
    // caller would find the previous character still there.
    EXPECT_EQ(rasterizer.RenderGlyph(0x6162), 0);
    EXPECT_EQ(rasterizer.bitmap, nullptr);
    EXPECT_EQ(rasterizer.bitmapSize, 0u);
    EXPECT_EQ(rasterizer.glyphMetrics.blackBoxX, 0u);

    // A glyph without ink is drawn, with nothing to hold.
    EXPECT_EQ(rasterizer.RenderGlyph(Code("　")), 1);
    // A null bitmap alone does not mean failure: the return value tells a blank glyph (1) from a
    // missing one (0).
    EXPECT_EQ(rasterizer.bitmap, nullptr);
    EXPECT_EQ(rasterizer.glyphMetrics.blackBoxX, 0u);
}

TEST_F(GlyphRasterizerTest, WithoutARasteriserTheLayoutCountsCellsAndDrawsNothing) {
    Start();
    EXPECT_TRUE(DestroyTextRenderer());
    EXPECT_EQ(g_GlyphRasterizer, nullptr);
    EXPECT_TRUE(DestroyTextRenderer());
    std::vector<uint8_t> pixels(size_t(kGlyphMaskWidth) * kGlyphMaskRows * 3, 0);
    // The terminator is appended so that text.size() counts it. The first two characters take
    // cells 0 and 1, /r moves on to cell 26, the start of the next line, and the last character
    // fills it, so the count is 27 even with no font.
    std::string text = fixtures::Sjis("あ漢/rい") + '\0';
    EXPECT_EQ(
        RenderMessageText(text.data(), text.size(), GlyphPlane{pixels.data(), kGlyphMaskWidth, kGlyphMaskRows}, false),
        27);
    for (uint8_t byte : pixels) ASSERT_EQ(byte, 0);
}

// The real font through the default source: each glyph's ink starts at its cell's origin plus the offsets the
// layout's rule gives for the rasteriser's own metrics, and carries only the coverage values of the 17 levels.
TEST_F(GlyphRasterizerTest, TheRealFontLandsEachGlyphAtItsOffsetInItsCell) {
    Start();
    const int32_t ascent = g_GlyphRasterizer->textMetrics.ascent;
    const int32_t pitch = 32;
    const uint8_t allowed[] = {16, 32, 48, 64, 80, 96, 112, 144, 160, 176, 192, 208, 224, 240, 255};
    struct Cell {
        const char* character;
        int32_t cell;
    } cells[] = {{"漢", 0}, {"あ", 26}};
    // The plane starts at 0x77 instead of zero, so the call has to clear it: a byte left over
    // would count as ink and break the total at the end.
    std::vector<uint8_t> pixels(size_t(kGlyphMaskWidth) * kGlyphMaskRows * 3, 0x77);
    std::string text = fixtures::Sjis("漢/rあ") + '\0';
    ASSERT_EQ(
        RenderMessageText(text.data(), text.size(), GlyphPlane{pixels.data(), kGlyphMaskWidth, kGlyphMaskRows}, true),
        27);
    int32_t inked = 0;
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.character);
        // The rasteriser holds one glyph at a time, so the character is rendered again after the
        // layout has run, and its metrics are copied before the next render replaces them.
        ASSERT_EQ(g_GlyphRasterizer->RenderGlyph(Code(c.character)), 1);
        const platform::GlyphMetrics metrics = g_GlyphRasterizer->glyphMetrics;
        // k is the room left beside the ink in a 24-pixel character, and half of it goes to the
        // left: a box 21 wide gives k = 3 and starts 1 pixel into the cell.
        const int32_t k = 24 - int32_t(metrics.blackBoxX);
        ASSERT_LE(k, 12); // full width: d = k
        const int32_t left = (c.cell % 26) * pitch + k / 2;
        // The baseline lies ascent rows below the line's top and originY reaches up from it:
        // ascent 21 and originY 19 would put the first ink row 2 below the top. Cell 26 adds 26 /
        // 26 * 32 = 32.
        const int32_t top = (c.cell / 26) * pitch + ascent - metrics.originY;
        int32_t minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
        for (int32_t y = (c.cell / 26) * pitch; y < (c.cell / 26 + 1) * pitch; ++y)
            for (int32_t x = (c.cell % 26) * pitch; x < (c.cell % 26 + 1) * pitch; ++x) {
                const uint8_t* pixel = &pixels[(size_t(y) * kGlyphMaskWidth + x) * 3];
                if (pixel[0] == 0) continue;
                ++inked;
                EXPECT_TRUE(pixel[1] == pixel[0] && pixel[2] == pixel[0]);
                EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), pixel[0]), std::end(allowed))
                    << int(pixel[0]);
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        // The box is tight to the ink, so the ink spans exactly the box.
        EXPECT_EQ(minX, left);
        EXPECT_EQ(minY, top);
        EXPECT_EQ(maxX, left + int32_t(metrics.blackBoxX) - 1);
        EXPECT_EQ(maxY, top + int32_t(metrics.blackBoxY) - 1);
    }
    int32_t total = 0;
    for (size_t i = 0; i < pixels.size(); i += 3) total += pixels[i] != 0;
    EXPECT_EQ(total, inked) << "ink outside the two cells";
}

} // namespace
