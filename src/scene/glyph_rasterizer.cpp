/*
 * Turns character codes into coverage bitmaps for the message text. InitTextRenderer chooses the
 * cell height from the screen width, makes the single rasteriser and opens its font, and
 * RasterizerGlyphSource gives the layout an adapter over that global object. The rasteriser holds
 * one glyph at a time, so a bitmap handed out is valid only until the next RenderGlyph or Release.
 */
#include "scene/glyph_rasterizer.h"

#include "archive/system_ini.h"
#include "common/text_copy.h"
#include "scene/text_layout.h"

#include <cstring>
#include <new>

MessageFont g_MessageFont;
GlyphRasterizer* g_GlyphRasterizer = nullptr;

namespace {

// "ＭＳ ゴシック": the face the games ask for; the host stands in its own Japanese gothic for it.
constexpr char kMessageFaceName[] = "\x82l\x82r \x83S\x83V\x83"
                                    "b\x83N";

// It keeps no state of its own, so the one static instance goes on working after the rasteriser is
// destroyed and made again.
class RasterizerSource final : public GlyphSource {
public:
    int32_t FontHeight() override { return g_MessageFont.height; }
    int32_t Ascent() override { return g_GlyphRasterizer != nullptr ? g_GlyphRasterizer->textMetrics.ascent : 0; }
    bool RenderGlyph(uint32_t code, GlyphImage* image) override {
        *image = GlyphImage{};
        GlyphRasterizer* rasterizer = g_GlyphRasterizer;
        if (rasterizer == nullptr) return false;
        const bool drawn = rasterizer->RenderGlyph(code) != 0;
        // The metrics are copied before the result is looked at, so a failed glyph still carries
        // its box.
        image->blackBoxX = rasterizer->glyphMetrics.blackBoxX;
        image->blackBoxY = rasterizer->glyphMetrics.blackBoxY;
        image->originY = rasterizer->glyphMetrics.originY;
        if (drawn) {
            // The pointer is borrowed: the rasteriser keeps ownership and frees the bitmap itself.
            image->levels = rasterizer->bitmap;
            image->size = rasterizer->bitmap != nullptr ? rasterizer->bitmapSize : 0;
        }
        return drawn;
    }
};

} // namespace

GlyphRasterizer::GlyphRasterizer(platform::WindowHandle) {}

GlyphRasterizer::~GlyphRasterizer() { Release(); }

void GlyphRasterizer::Release() {
    delete[] bitmap;
    // The fields are cleared because Release runs twice at shutdown, once from DestroyTextRenderer
    // and again from the destructor, and the second run must not free them again.
    bitmap = nullptr;
    bitmapSize = 0;
    platform::DeleteGlyphFont(font);
    font = nullptr;
}

// Takes over the font without closing the one held before; CreateFont does that first.
int32_t GlyphRasterizer::SelectFont(platform::GlyphFont* selected) {
    font = selected;
    textMetrics = platform::GetGlyphFontMetrics(selected);
    return 0;
}

int32_t GlyphRasterizer::CreateFont(const MessageFont& logfont) {
    // Only the height goes to the host. When no font comes back, the one already held stays in
    // use.
    platform::GlyphFont* created = platform::CreateGlyphFont(logfont.height);
    if (created == nullptr) return 1;
    // A second font would otherwise be lost with the first still open.
    if (font != nullptr) platform::DeleteGlyphFont(font);
    SelectFont(created);
    return 0;
}

uint32_t GlyphRasterizer::CharCodeFromBytes(const uint8_t* bytes) { return uint32_t(bytes[0]) * 256 + bytes[1]; }

int32_t GlyphRasterizer::RenderGlyph(uint32_t code) {
    delete[] bitmap;
    bitmap = nullptr;
    bitmapSize = 0;
    // The first call has no buffer and only asks for the size; the second fills a buffer of that
    // size.
    const uint32_t size = platform::GetGlyphBitmap(font, code, &glyphMetrics, nullptr, 0);
    outlineSize = size;
    if (size == platform::kGlyphError) return 0;
    // A blank glyph has nothing to hold.
    if (size == 0) return 1;
    uint8_t* buffer = new (std::nothrow) uint8_t[size];
    if (buffer == nullptr) return 0;
    std::memset(buffer, 0, size);
    if (platform::GetGlyphBitmap(font, code, &glyphMetrics, buffer, size) == platform::kGlyphError) {
        delete[] buffer;
        return 0;
    }
    // The buffer is published only after the host has filled it, so on each failure path the
    // bitmap stays null with size 0.
    bitmap = buffer;
    bitmapSize = size;
    return 1;
}

bool InitTextRenderer(platform::WindowHandle window) {
    const bool narrowScreen = GetScreenWidth() == 640;
    SetTextGridMetrics(!narrowScreen);
    DestroyTextRenderer(); // a second start keeps one rasteriser, not two
    g_GlyphRasterizer = new (std::nothrow) GlyphRasterizer(window);
    g_MessageFont = MessageFont{};
    g_MessageFont.height = narrowScreen ? 20 : 24;
    g_MessageFont.weight = 400;
    g_MessageFont.charSet = kShiftJisCharset;
    CopyTextBounded(g_MessageFont.faceName, sizeof g_MessageFont.faceName, kMessageFaceName);
    if (g_GlyphRasterizer != nullptr) g_GlyphRasterizer->CreateFont(g_MessageFont);
    return true;
}

bool DestroyTextRenderer() {
    if (g_GlyphRasterizer != nullptr) {
        g_GlyphRasterizer->Release();
        delete g_GlyphRasterizer;
        g_GlyphRasterizer = nullptr;
    }
    return true;
}

GlyphSource& RasterizerGlyphSource() {
    static RasterizerSource source;
    return source;
}
