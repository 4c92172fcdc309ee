// The message font and its glyph bitmaps: one rasteriser over the host's glyph service, asked for one glyph at a time.
#pragma once
#include "platform/glyphs.h"
#include "platform/window.h"

#include <cstdint>

// The message font as the game asks the host for it.
struct MessageFont {
    int32_t height; // cell height in pixels
    int32_t width;
    int32_t escapement;
    int32_t orientation;
    int32_t weight;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
    uint8_t charSet;
    uint8_t outPrecision;
    uint8_t clipPrecision;
    uint8_t quality;
    uint8_t pitchAndFamily;
    char faceName[32];
};
constexpr uint8_t kShiftJisCharset = 128;
extern MessageFont g_MessageFont;

// The host's font object stands for both the memory device context and the font selected into it.
class GlyphRasterizer {
public:
    explicit GlyphRasterizer(platform::WindowHandle window);
    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    void Release();
    int32_t SelectFont(platform::GlyphFont* selected);       // 0
    int32_t CreateFont(const MessageFont& logfont);          // 0 done, 1 no font (the object keeps none)
    static uint32_t CharCodeFromBytes(const uint8_t* bytes); // lead byte x 256 + trail byte
    // 1: `bitmap` (null for a blank glyph) and `glyphMetrics` hold the glyph; 0: no bitmap.
    int32_t RenderGlyph(uint32_t code);

    platform::GlyphFont* font = nullptr;
    uint32_t bitmapSize = 0;
    uint8_t* bitmap = nullptr;
    platform::GlyphMetrics glyphMetrics{};
    platform::GlyphFontMetrics textMetrics{};
    uint32_t outlineSize = 0;
};

// Null before InitTextRenderer, after DestroyTextRenderer, or when its allocation failed.
extern GlyphRasterizer* g_GlyphRasterizer;

bool InitTextRenderer(platform::WindowHandle window);
bool DestroyTextRenderer();

// One glyph as the layout copies it: levels 0..16, rows padded to four bytes, top row first.
struct GlyphImage {
    const uint8_t* levels; // null: nothing to draw
    uint32_t size;         // bytes at `levels`
    uint32_t blackBoxX;
    uint32_t blackBoxY;
    int32_t originY;
};

// Where the layout gets its glyphs; tests give it one of their own.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual int32_t FontHeight() = 0;
    virtual int32_t Ascent() = 0;
    // False: no bitmap; `image` still carries the box width there is (0 when the code has no glyph).
    virtual bool RenderGlyph(uint32_t code, GlyphImage* image) = 0;
};

// The source over g_GlyphRasterizer, read afresh on every call; with no rasteriser it has no glyphs.
GlyphSource& RasterizerGlyphSource();
