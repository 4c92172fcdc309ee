/*
 * Turns Shift-JIS message text into glyph coverage on a plane of three-byte pixels. The public
 * render functions choose a layout and a plane, then hand over to LayOut, which walks the text
 * pair by pair, keeps a running cell index and draws each glyph at that cell. The measured layout
 * also leaves advances in history record 0, and BuildCharOffsets later replaces them in place with
 * positions, so it runs after that layout and once for each recording. Pitch and default glyph
 * source are shared settings that LayOut reads on entry, so they must be set beforehand.
 */
#include "scene/text_layout.h"

#include "archive/system_ini.h"
#include "common/backlog.h"
#include "render/layers.h"
#include "scene/effects.h"

#include <algorithm>
#include <cstring>

int32_t g_WaitMarks[kWaitMarkCount];
char g_TextGridCopy[kTextGridCopyBytes];
int32_t g_TextCellPitch = 32;

namespace {

// Borrowed, not owned: the source must outlive every layout that may use it. Null selects the
// rasteriser.
GlyphSource* g_DefaultSource = nullptr;

// A line break's advance in the measured layout: the mark BuildCharOffsets starts a new line at.
constexpr int32_t kLineBreakAdvance = 100;
// The advance of a "/s" cell, stored only when measuring.
constexpr int32_t kBlankAdvance = 8;
// A glyph narrower than this much below the font height is placed by the punctuation table.
constexpr int64_t kFullWidthSlack = 12;
// In half pixels, like the other horizontal offsets, so a hanging mark moves 5 pixels left.
constexpr int32_t kHangShift = 10;

constexpr uint32_t kDash = 0x815C;       // ―
constexpr uint32_t kColon = 0x8146;      // ：
constexpr uint32_t kExclaim = 0x8149;    // ！
constexpr uint32_t kOpenQuote = 0x8175;  // 「
constexpr uint32_t kCloseQuote = 0x8176; // 」
constexpr uint32_t kSmallI = 0x8289;     // ｉ
constexpr uint32_t kDigitTwo = 0x8251;   // ２
constexpr uint32_t kDigitSeven = 0x8256; // ７

// Grid wraps, hangs punctuation and lets "/r" skip to the next line. Measured gives "/r" a cell of
// its own, so that its advance can mark the break.
enum class Layout { Grid, Measured };

// Offsets of narrow glyphs from the cell's left edge, in half pixels, relative to k (font height - box width).
int64_t NarrowOffset(uint32_t code, int64_t k) {
    // The caller halves the result, so a plain k centres the glyph: font height 24 and box width
    // 10 give k = 14, a left margin of 7 pixels. An added 8 moves it 4 pixels further right.
    switch (code) {
    case 0x8179: return k + 16; // 【
    case 0x8341:                // ア
    case 0x8149:                // ！
    case 0x8169:                // （
    case 0x816A: return k;      // ）
    case 0x8175:                // 「
    case 0x8177: return k + 8;  // 『
    case 0x8176:                // 」
    case 0x8178: return k - 10; // 』
    case 0x8145:                // ・
    case 0x8250: return k + 1;  // １
    case 0x8268:                // Ｉ
    case 0x8167:                // “
    case 0x8168: return k + 3;  // ”
    case 0x8146:                // ：
    case 0x8289:                // ｉ
    case 0x828A:                // ｊ
    case 0x8286:                // ｆ
    case 0x828C:                // ｌ
    case 0x8292:                // ｒ
    case 0x8294: return k + 2;  // ｔ
    // Other narrow glyphs sit flush with the cell's left edge instead of being centred.
    default: return 0;
    }
}

// Punctuation that may not start a line: it hangs past the end of the line before.
bool HangsAtLineStart(uint32_t code) {
    switch (code) {
    case 0x8141:              // 、
    case 0x8142:              // 。
    case 0x8148:              // ？
    case 0x8149:              // ！
    case 0x816A:              // ）
    case 0x8176:              // 」
    case 0x8178: return true; // 』
    default: return false;
    }
}

// These stay on the new line when more punctuation follows, so that a run such as "。」" is not split.
bool StaysBeforePunctuation(uint32_t code) {
    switch (code) {
    case 0x8141:              // 、
    case 0x8142:              // 。
    case 0x8148:              // ？
    case 0x8149:              // ！
    case 0x8176: return true; // 」
    default: return false;
    }
}

uint8_t Coverage(uint8_t level) {
    // Level 16 times 16 is 256, which would wrap to 0 in a byte, so the top is capped here.
    if (level >= 16) return 255;
    if (level == 8) return 160;
    return uint8_t(level * 16);
}

// Copies the glyph's non-zero levels as coverage with its top-left pixel at (left, top); level 0 leaves the plane.
void DrawGlyph(const GlyphPlane& plane, const GlyphImage& glyph, int64_t left, int64_t top) {
    if (plane.pixels == nullptr || glyph.levels == nullptr) return;
    // Glyph rows are padded to four bytes: a box 10 wide has a stride of 12.
    const uint64_t stride = (uint64_t(glyph.blackBoxX) * 8 + 31) / 32 * 4;
    for (uint64_t row = 0; row < glyph.blackBoxY; ++row) {
        if (row * stride >= glyph.size) return;
        const int64_t y = top + int64_t(row);
        if (y < 0 || y >= plane.rows) continue;
        // The last row may be cut short by the buffer's size; only the bytes that exist are read.
        const uint64_t columns = std::min<uint64_t>(glyph.blackBoxX, glyph.size - row * stride);
        const uint8_t* levels = glyph.levels + row * stride;
        for (uint64_t column = 0; column < columns; ++column) {
            const uint8_t level = levels[column];
            if (level == 0) continue;
            const int64_t x = left + int64_t(column);
            if (x < 0 || x >= plane.width) continue;
            uint8_t* pixel = plane.pixels + (size_t(y) * size_t(plane.width) + size_t(x)) * 3;
            pixel[0] = pixel[1] = pixel[2] = Coverage(level);
        }
    }
}

void ClearPlane(const GlyphPlane& plane) {
    // A negative dimension would become a huge size once cast for memset.
    if (plane.pixels == nullptr || plane.width <= 0 || plane.rows <= 0) return;
    std::memset(plane.pixels, 0, size_t(plane.width) * size_t(plane.rows) * 3);
}

int32_t LayOut(char* chars, size_t length, const GlyphPlane& plane, bool clear, Layout layout, bool measure,
               GlyphSource* given) {
    GlyphSource& source = given != nullptr             ? *given
                          : g_DefaultSource != nullptr ? *g_DefaultSource
                                                       : RasterizerGlyphSource();
    if (clear) ClearPlane(plane);
    // Unsigned bytes are needed: where char is signed, a lead byte such as 0x81 would be negative
    // and match none of the comparisons below.
    auto* text = reinterpret_cast<uint8_t*>(chars);
    const int64_t pitch = g_TextCellPitch;
    const int64_t fontHeight = source.FontHeight();
    const int64_t ascent = source.Ascent();
    // Advances belong to the current message: a message shown again from the history leaves them alone.
    const bool recording = layout == Layout::Measured && GetBacklogCursor() == 0;
    const bool wideScreen = GetScreenWidth() == 800;
    BacklogRecord& current = g_Backlog[0];
    auto recordAdvance = [&](int32_t cell, int32_t advance) {
        if (recording && cell >= 0 && cell < kRecordedCells) current.cellX[cell] = advance;
    };

    int32_t n = 0;
    int marks = 0;
    for (size_t at = 0; at + 1 < length && text[at] != 0 && text[at + 1] != 0; at += 2) {
        // The rewritten pair goes straight into the code branch below, so a full-width space takes
        // an empty cell and no glyph is rendered for it.
        if (text[at] == 0x81 && text[at + 1] == 0x40) {
            text[at] = '/';
            text[at + 1] = 's';
        }
        if (text[at] == '/') {
            switch (text[at + 1]) {
            case 'r':
                if (layout == Layout::Measured) {
                    recordAdvance(n, kLineBreakAdvance);
                    ++n;
                } else if (!(n / kTextCellsPerLine >= 1 && n % kTextCellsPerLine == 0)) {
                    // A line that has just wrapped gets no empty line after it.
                    n = (n / kTextCellsPerLine + 1) * kTextCellsPerLine;
                }
                break;
            case 's':
                if (measure) recordAdvance(n, kBlankAdvance);
                ++n;
                break;
            case 'w':
                // A mark takes no cell: "/w" after five characters stores 5. Marks past the tenth
                // are dropped, and slots not reached keep their old values.
                if (marks < kWaitMarkCount) g_WaitMarks[marks++] = n;
                break;
            // An unknown code is swallowed without using a cell.
            default: break;
            }
            continue;
        }

        const uint32_t code = GlyphRasterizer::CharCodeFromBytes(text + at);
        GlyphImage glyph{};
        source.RenderGlyph(code, &glyph);
        const int64_t w = glyph.blackBoxX;
        const int64_t k = fontHeight - w;
        // d is the shift to the right in half pixels, e the shift down in whole pixels.
        int64_t d = 0, e = 0;
        int64_t cellX = int64_t(n % kTextCellsPerLine) * pitch;
        int64_t cellY = int64_t(n / kTextCellsPerLine) * pitch;
        if (layout == Layout::Grid) {
            if (k <= kFullWidthSlack) {
                d = k;
                if (code == kDash) e = -3;
            } else {
                d = NarrowOffset(code, k);
                if (code == kColon) e = -2;
                if (wideScreen && (code == kDigitTwo || code == kDigitSeven)) d += 14;
            }
            // Any pair with lead byte 0x81 counts as punctuation here, including a full-width
            // space not yet rewritten.
            const bool punctuationFollows = at + 2 < length && text[at + 2] == 0x81;
            if (n % kTextCellsPerLine == 0 && HangsAtLineStart(code) &&
                !(punctuationFollows && StaysBeforePunctuation(code))) {
                // The mark goes into an extra 27th column of the line above. At n = 52 the
                // quotient 52 / 27 is 1, the line just filled, where 52 / 26 would give 2.
                cellX = int64_t(kTextCellsPerLine) * pitch;
                d -= kHangShift;
                cellY = int64_t(n / (kTextCellsPerLine + 1)) * pitch;
                --n; // the next character takes the line's first cell
            }
        } else if (!measure) {
            d = k;
        } else {
            // The advance is the box width plus a gap of 3. An opening quote 6 wide gets 6 + 3 +
            // 14 = 23 and is drawn 12 pixels in.
            int64_t advance = w + 3;
            if (code == kExclaim) {
                d = 6;
                advance += 4;
            } else if (code == kSmallI) {
                d += 2;
                advance += 1;
            } else if (code == kOpenQuote) {
                d += 24;
                advance += 14;
            } else if (code == kCloseQuote) {
                d += 2;
            }
            recordAdvance(n, int32_t(std::clamp<int64_t>(advance, INT32_MIN, INT32_MAX)));
        }
        // The top row lies ascent - originY below the cell's top, which puts all glyphs on one
        // baseline: 20 and 18 give 2 pixels.
        DrawGlyph(plane, glyph, cellX + d / 2, cellY + (ascent - glyph.originY) + e);
        ++n;
    }
    return n;
}

} // namespace

void SetTextGridMetrics(bool notDefaultWidth) { g_TextCellPitch = notDefaultWidth ? 32 : 24; }

void FillGlyphCanvas(int32_t red, int32_t green, int32_t blue) {
    // The plane stores blue first, hence the reversed order. The casts keep only the low byte of
    // each value.
    FillGlyphPlaneColour(g_GlyphCanvas, uint8_t(blue), uint8_t(green), uint8_t(red));
}

GlyphPlane GlyphMaskPlane() { return GlyphPlane{g_GlyphMask, kGlyphMaskWidth, kGlyphMaskRows}; }

void FillGlyphPlaneColour(uint8_t* plane, uint8_t blue, uint8_t green, uint8_t red) {
    if (plane == nullptr) return;
    // This is 422400 bytes. The filled part grows 3, 6, 12 and so on, staying a multiple of 3 so
    // the colour bytes keep their order, and the last copy is cut to what remains.
    const size_t bytes = size_t(kGlyphMaskWidth) * kGlyphMaskRows * 3;
    plane[0] = blue;
    plane[1] = green;
    plane[2] = red;
    // The pixels filled so far copied after themselves: a few long copies instead of a store per byte.
    for (size_t filled = 3; filled < bytes; filled *= 2)
        std::memcpy(plane + filled, plane, std::min(filled, bytes - filled));
}

void SetDefaultGlyphSource(GlyphSource* source) { g_DefaultSource = source; }

int32_t RenderMessageText(char* text, size_t length, const GlyphPlane& plane, bool clear, GlyphSource* source) {
    return LayOut(text, length, plane, clear, Layout::Grid, false, source);
}

int32_t RenderMessageText(char* text, size_t length, bool clear) {
    return RenderMessageText(text, length, GlyphMaskPlane(), clear);
}

int32_t RenderMessageTextMeasured(char* text, size_t length, const GlyphPlane& plane, bool clear, bool measure,
                                  GlyphSource* source) {
    // With measure off, glyphs are centred in their cells and only line breaks are recorded; the
    // other advances keep their old values.
    return LayOut(text, length, plane, clear, Layout::Measured, measure, source);
}

int32_t RenderMessageTextMeasured(char* text, size_t length, bool clear, bool measure) {
    return RenderMessageTextMeasured(text, length, GlyphMaskPlane(), clear, measure);
}

void BuildCharOffsets() {
    BacklogRecord& current = g_Backlog[0];
    // A count of 0 or less leaves the record untouched.
    const int32_t cells = std::min(g_Effects[6].height, kRecordedCells);
    uint32_t x = 0; // advances come back from saves: let a wild one wrap rather than overflow
    int32_t line = 0;
    for (int32_t i = 0; i < cells; ++i) {
        const int32_t advance = current.cellX[i];
        current.cellX[i] = int32_t(x);
        current.cellLine[i] = line;
        if (advance == kLineBreakAdvance) {
            x = 0;
            ++line;
        } else {
            x += uint32_t(advance);
        }
    }
}
