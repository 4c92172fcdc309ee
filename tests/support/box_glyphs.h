// A glyph source of plain boxes for text that must not depend on a font, and a reference of where its glyphs land.
#pragma once
#include "scene/glyph_rasterizer.h"
#include "scene/text_layout.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

// Every glyph a 16 x 18 box of levels 0..16 that differ from pixel to pixel and from character to character; the
// font is 24 high with an ascent of 21, and the box's origin 19 above the baseline.
class BoxGlyphs : public GlyphSource {
public:
    int32_t FontHeight() override { return 24; }
    int32_t Ascent() override { return 21; }
    bool RenderGlyph(uint32_t code, GlyphImage* image) override {
        bitmap_.assign(16 * 18, 0);
        for (uint32_t y = 0; y < 18; ++y)
            for (uint32_t x = 0; x < 16; ++x) bitmap_[y * 16 + x] = Level(code, x, y);
        *image = GlyphImage{bitmap_.data(), uint32_t(bitmap_.size()), 16, 18, 19};
        return true;
    }
    static uint8_t Level(uint32_t code, uint32_t x, uint32_t y) { return uint8_t((x * 3 + y * 5 + code) % 17); }

private:
    std::vector<uint8_t> bitmap_;
};

// The layout's default source while it lives.
class UsingBoxGlyphs {
public:
    UsingBoxGlyphs() { SetDefaultGlyphSource(&glyphs_); }
    ~UsingBoxGlyphs() { SetDefaultGlyphSource(nullptr); }
    UsingBoxGlyphs(const UsingBoxGlyphs&) = delete;
    UsingBoxGlyphs& operator=(const UsingBoxGlyphs&) = delete;

private:
    BoxGlyphs glyphs_;
};

// n hiragana from the offset on (Shift-JIS): plain full-width characters, no codes.
inline std::string Kana(int32_t n, int32_t offset = 0) {
    std::string text;
    for (int32_t i = 0; i < n; ++i) {
        text += char(0x82);
        text += char(0x9F + (offset + i) % 80);
    }
    return text;
}

// The 880 x 160 coverage plane of Shift-JIS text made only of full-width characters with no codes: cell j in
// column j mod 26 and line j div 26 of the 32-pixel grid; a box glyph (16 wide in a 24-high font) is centred by
// half of 24 - 16 and drops ascent - origin = 2 rows. Cells past `cells` are not laid out.
// The same for glyphs placed by hand: (cell, two-byte code) pairs on a plane of `rows` rows.
inline std::vector<uint8_t> BoxGlyphCells(const std::vector<std::pair<int32_t, uint32_t>>& cells, int32_t rows = 160) {
    std::vector<uint8_t> plane(size_t(880) * size_t(rows) * 3, 0);
    for (const auto& [j, code] : cells) {
        const int32_t left = (j % 26) * 32 + 4, top = (j / 26) * 32 + 2;
        for (uint32_t y = 0; y < 18; ++y)
            for (uint32_t x = 0; x < 16; ++x) {
                const uint8_t v = BoxGlyphs::Level(code, x, y);
                if (v == 0 || top + int32_t(y) >= rows) continue;
                const uint8_t c = v == 16 ? 255 : v == 8 ? 160 : uint8_t(16 * v);
                uint8_t* p = &plane[(size_t(top + y) * 880 + size_t(left) + x) * 3];
                p[0] = p[1] = p[2] = c;
            }
    }
    return plane;
}

inline std::vector<uint8_t> BoxGlyphPlane(const std::string& sjis, int32_t cells = 1 << 20) {
    std::vector<std::pair<int32_t, uint32_t>> placed;
    for (size_t i = 0; i + 1 < sjis.size() && sjis[i] != 0 && int32_t(i / 2) < cells; i += 2)
        placed.emplace_back(int32_t(i / 2), uint32_t(uint8_t(sjis[i])) * 256 + uint8_t(sjis[i + 1]));
    return BoxGlyphCells(placed);
}

} // namespace fixtures
