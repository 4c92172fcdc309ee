// The glyph service over FreeType, with the face found through fontconfig and the codes converted by iconv.
#include "platform/glyphs.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

// Finds a Japanese outline font on the host and turns CP932 codes into 17-level grey bitmaps with
// their metrics. CreateGlyphFont picks the file, opens and sizes the face and opens the converter;
// these live in one GlyphFont until DeleteGlyphFont. GetGlyphBitmap passes a code through
// CodePoint, the face's glyph index, the FreeType renderer and GreyLevel, then crops the result to
// its ink. The last result stays in the font's memo, so a size query and the following fetch draw
// once. Calls on one font change its memo and the face's glyph slot without a lock, so they must
// not overlap.
struct GlyphFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    iconv_t toUtf32 = reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr): iconv's failure value
    std::string file;
    GlyphFontMetrics metrics{};
    // The last glyph drawn: the engine asks for the size and then the bitmap of the same code.
    bool memoValid = false;
    uint32_t memoCode = 0;
    // A failed draw is remembered too, so repeating a code without a glyph does not draw again.
    bool memoFound = false;
    GlyphMetrics memoMetrics{};
    std::vector<uint8_t> memoBitmap;
};

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr)

struct FontFile {
    std::string path;
    int index = 0;
};

// A font can carry several family names, for instance one per language, so each is compared,
// ignoring case.
bool HasFamily(FcPattern* font, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
    return false;
}

// A font that does not state whether it is an outline passes; only an explicit false rejects it.
// Japanese with a different territory still counts, as only FcLangDifferentLang is refused.
bool IsJapaneseOutline(FcPattern* font) {
    FcBool outline = FcFalse;
    if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) return false;
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch) return false;
    return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
}

// The path string belongs to the pattern, so it is copied into `out` before the caller destroys
// the pattern. `out` is untouched on failure.
bool TakeFile(FcPattern* font, FontFile* out) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) return false;
    int index = 0;
    // The index selects a face inside a collection file; without one the first face is used.
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    out->path = reinterpret_cast<const char*>(path);
    out->index = index;
    return true;
}

// Both substitutions must run before the pattern goes to FcFontMatch or FcFontSort. The caller
// owns the result and destroys it; null means the text did not parse.
FcPattern* PreparedPattern(const char* text) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(text));
    if (pattern == nullptr) return nullptr;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// IPAGothic by name; else the first Japanese outline face in fontconfig's order for a Japanese sans-serif.
bool MatchFontFile(FontFile* out) {
    bool found = false;
    if (FcPattern* pattern = PreparedPattern("IPAGothic")) {
        FcResult result = FcResultNoMatch;
        if (FcPattern* font = FcFontMatch(nullptr, pattern, &result)) {
            // FcFontMatch gives the nearest font even when the named one is not installed, so the
            // family has to be confirmed.
            if (HasFamily(font, "IPAGothic")) found = TakeFile(font, out);
            FcPatternDestroy(font);
        }
        FcPatternDestroy(pattern);
    }
    if (found) return true;
    if (FcPattern* pattern = PreparedPattern("sans-serif:lang=ja")) {
        FcResult result = FcResultNoMatch;
        if (FcFontSet* fonts = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result)) {
            for (int i = 0; i < fonts->nfont && !found; ++i)
                if (IsJapaneseOutline(fonts->fonts[i])) found = TakeFile(fonts->fonts[i], out);
            FcFontSetDestroy(fonts);
        }
        FcPatternDestroy(pattern);
    }
    return found;
}

bool FindFontFile(FontFile* out) {
    if (!FcInit()) return false;
    const bool found = MatchFontFile(out);
    // Nothing else in the program uses fontconfig, and its state is not all released otherwise.
    FcFini();
    return found;
}

// The Unicode character of one CP932 character (two bytes, or one); 0 when the bytes are not exactly one.
uint32_t CodePoint(iconv_t converter, uint32_t code) {
    // The code is one byte or two with the lead byte high: 0x8140 is fed as 81 40 and gives
    // U+3000, 0x41 is fed as the single byte 41.
    if (code == 0 || code > 0xFFFF) return 0;
    char in[2];
    size_t inLeft = 0;
    if (code > 0xFF) {
        in[inLeft++] = char(code >> 8);
    }
    in[inLeft++] = char(code & 0xFF);
    unsigned char out[8];
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    // Null arguments put the converter back in its initial state, so a failed earlier conversion
    // cannot affect this one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    const size_t converted = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // Exactly one UTF-32 character is four bytes. 0x4142 converts as two letters, giving eight
    // bytes, and is refused; a lead byte alone makes iconv fail.
    if (converted == size_t(-1) || inLeft != 0 || sizeof out - outLeft != 4) return 0;
    return uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(out[3]) << 24;
}

// FreeType's coverage 0..255 in the 17 grey levels of the engine's bitmaps, rounded to the nearest level.
uint8_t GreyLevel(uint32_t coverage) { return uint8_t((coverage * 16 + 127) / 255); }

// Bytes in a row of one-byte pixels, padded to a multiple of four: width 5 gives 71 / 32 * 4 = 8.
uint32_t RowBytes(uint32_t width) { return (width * 8 + 31) / 32 * 4; }

// Draws `code` into the font's memo: false when there is no glyph.
bool DrawGlyph(GlyphFont* font, uint32_t code) {
    // Cleared first, so no early return leaves the previous glyph's metrics or pixels in the memo.
    font->memoMetrics = GlyphMetrics{};
    font->memoBitmap.clear();
    const uint32_t character = CodePoint(font->toUtf32, code);
    if (character == 0) return false;
    const FT_UInt index = FT_Get_Char_Index(font->face, character);
    if (index == 0) return false;
    // Outlines only: the face's embedded strikes at these sizes are one bit deep.
    if (FT_Load_Glyph(font->face, index, FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = font->face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& source = slot->bitmap;
    if (source.pixel_mode != FT_PIXEL_MODE_GRAY || source.num_grays < 2) return false;

    const uint32_t width = source.width, rows = source.rows;
    const uint32_t rowStride = uint32_t(source.pitch < 0 ? -source.pitch : source.pitch);
    std::vector<uint8_t> levels(size_t(width) * rows);
    for (uint32_t y = 0; y < rows; ++y) {
        // A negative pitch stores the rows bottom-up from the buffer's start.
        const uint8_t* row = source.buffer + size_t(source.pitch < 0 ? rows - 1 - y : y) * rowStride;
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t coverage = row[x];
            // Other grey scales are stretched to 0..255 first, since GreyLevel expects that range.
            if (source.num_grays != 256) coverage = coverage * 255 / uint32_t(source.num_grays - 1);
            levels[size_t(y) * width + x] = GreyLevel(coverage);
        }
    }

    // The box tight to the ink, as the engine's centring and punctuation rules expect of it.
    uint32_t left = width, right = 0, top = rows, bottom = 0;
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (levels[size_t(y) * width + x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    GlyphMetrics& metrics = font->memoMetrics;
    // The advance is in 1/64 pixel, rounded to whole pixels: 650 gives 682 >> 6 = 10.
    metrics.cellIncX = int16_t((slot->advance.x + 32) >> 6);
    metrics.cellIncY = 0;
    // A blank glyph such as a space still succeeds, so its advance reaches the caller with an
    // empty bitmap.
    if (left >= right) {
        metrics.originX = slot->bitmap_left;
        metrics.originY = slot->bitmap_top;
        return true;
    }
    metrics.blackBoxX = right - left;
    metrics.blackBoxY = bottom - top;
    metrics.originX = slot->bitmap_left + int32_t(left);
    // bitmap_top counts upwards from the baseline while rows count downwards, so cropped rows are
    // subtracted: top 12 with one empty row gives 11.
    metrics.originY = slot->bitmap_top - int32_t(top);
    const uint32_t outStride = RowBytes(metrics.blackBoxX);
    // Filled with zeros so the padding at the end of each row is defined.
    font->memoBitmap.assign(size_t(outStride) * metrics.blackBoxY, 0);
    for (uint32_t y = 0; y < metrics.blackBoxY; ++y)
        std::memcpy(&font->memoBitmap[size_t(y) * outStride], &levels[size_t(top + y) * width + left],
                    metrics.blackBoxX);
    return true;
}

} // namespace

GlyphFont* CreateGlyphFont(int32_t cellHeight) {
    FontFile file;
    if (cellHeight <= 0 || !FindFontFile(&file)) {
        std::fprintf(stderr, "advengine: no Japanese font found through fontconfig (install fonts-ipafont-gothic); "
                             "message text is not drawn\n");
        return nullptr;
    }
    auto* font = new GlyphFont;
    font->file = file.path;
    bool ok = FT_Init_FreeType(&font->library) == 0 &&
              FT_New_Face(font->library, file.path.c_str(), file.index, &font->face) == 0;
    if (ok) {
        // A cell height, as a positive font height asks: ascent + descent, not the em.
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
        request.width = 0;
        // FreeType takes the height in 1/64 pixel; the zero width makes the horizontal scale
        // follow the vertical one.
        request.height = FT_Long(cellHeight) << 6;
        ok = FT_Request_Size(font->face, &request) == 0;
    }
    if (ok) {
        font->toUtf32 = iconv_open("UTF-32LE", "CP932");
        ok = font->toUtf32 != kNoConverter;
    }
    if (!ok) {
        std::fprintf(stderr, "advengine: cannot open the font %s; message text is not drawn\n", file.path.c_str());
        // Also frees a half-built font, since handles not yet opened keep the values
        // DeleteGlyphFont skips.
        DeleteGlyphFont(font);
        return nullptr;
    }
    const FT_Size_Metrics& size = font->face->size->metrics;
    font->metrics.ascent = int32_t(size.ascender >> 6);
    // FreeType's descender is negative below the baseline; the stored descent is positive, so the
    // height is a plain sum.
    font->metrics.descent = int32_t(-(size.descender >> 6));
    font->metrics.height = font->metrics.ascent + font->metrics.descent;
    return font;
}

void DeleteGlyphFont(GlyphFont* font) {
    if (font == nullptr) return;
    if (font->toUtf32 != kNoConverter) iconv_close(font->toUtf32);
    // The face goes before its library, because FT_Done_FreeType also destroys the faces still
    // open.
    if (font->face != nullptr) FT_Done_Face(font->face);
    if (font->library != nullptr) FT_Done_FreeType(font->library);
    delete font;
}

GlyphFontMetrics GetGlyphFontMetrics(const GlyphFont* font) {
    return font != nullptr ? font->metrics : GlyphFontMetrics{};
}

std::string GetGlyphFontFile(const GlyphFont* font) { return font != nullptr ? font->file : std::string(); }

uint32_t GetGlyphBitmap(GlyphFont* font, uint32_t code, GlyphMetrics* metrics, uint8_t* buffer, uint32_t bufferSize) {
    // Reset before any check, so every kGlyphError return leaves empty metrics.
    if (metrics != nullptr) *metrics = GlyphMetrics{};
    if (font == nullptr) return kGlyphError;
    if (!font->memoValid || font->memoCode != code) {
        font->memoFound = DrawGlyph(font, code);
        font->memoCode = code;
        font->memoValid = true;
    }
    if (!font->memoFound) return kGlyphError;
    const uint32_t size = uint32_t(font->memoBitmap.size());
    // A null buffer asks only for the size and metrics. A buffer that is too small is refused
    // whole, with nothing written to it.
    if (buffer != nullptr) {
        if (bufferSize < size) return kGlyphError;
        if (size != 0) std::memcpy(buffer, font->memoBitmap.data(), size);
    }
    if (metrics != nullptr) *metrics = font->memoMetrics;
    return size;
}

} // namespace platform
