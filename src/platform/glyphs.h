// Glyph outlines: the message font's grey bitmaps of Shift-JIS characters, one character at a time.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// An opened face at one size, with what it needs to turn Shift-JIS codes into characters.
struct GlyphFont;

struct GlyphFontMetrics {
    int32_t height;  // cell height: ascent + descent
    int32_t ascent;  // baseline to the top of the cell
    int32_t descent; // baseline to the bottom of the cell
};

// The box is tight to the ink; the origin is the box's top-left corner relative to the pen on the baseline.
struct GlyphMetrics {
    uint32_t blackBoxX;
    uint32_t blackBoxY;
    int32_t originX;
    int32_t originY; // baseline up to the box's top row
    int16_t cellIncX;
    int16_t cellIncY;
};

// Returned by GetGlyphBitmap for a code with no glyph: not a CP932 character, or not in the face.
constexpr uint32_t kGlyphError = 0xFFFFFFFFu;

// Opens the host's Japanese gothic face with a cell height (ascent + descent) of `cellHeight` pixels. nullptr when
// the host has no such face (reported once on the host's error output).
GlyphFont* CreateGlyphFont(int32_t cellHeight);
void DeleteGlyphFont(GlyphFont* font);
GlyphFontMetrics GetGlyphFontMetrics(const GlyphFont* font);
// The font file in use, for diagnostics.
std::string GetGlyphFontFile(const GlyphFont* font);

// The bitmap of the character `code` (lead byte x 256 + trail byte, or a single byte): one byte a pixel with a level
// 0..16, rows of blackBoxX bytes padded to a multiple of four, blackBoxY rows, top row first. With no buffer, fills
// `metrics` and returns the bytes the bitmap needs; with a buffer, also fills it (kGlyphError when it is too small).
// A blank glyph has a 0 x 0 box and needs 0 bytes. kGlyphError (metrics zeroed): no glyph.
uint32_t GetGlyphBitmap(GlyphFont* font, uint32_t code, GlyphMetrics* metrics, uint8_t* buffer, uint32_t bufferSize);

} // namespace platform
