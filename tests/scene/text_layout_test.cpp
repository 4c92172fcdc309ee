// Message text layout with a fake glyph source: the grid, the codes, hanging punctuation, the offset table, coverage,
// clipping, the measured layout and its offsets, and the history push.
#include "archive/system_ini.h"
#include "common/backlog.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/glyph_rasterizer.h"
#include "scene/text_layout.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// FakeSource reports this height and the ascent below, so expected positions can be worked out by
// hand. A glyph's top row is kAscent minus its originY: 21 - 19 = 2 for the wide shape, 21 - 5 =
// 16 for the narrow one.
constexpr int32_t kFontHeight = 24;
constexpr int32_t kAscent = 21;
constexpr int32_t kPitch = 32;
constexpr int32_t kCells = 26;

// The fake's two shapes: full width (k = 24 - 16 = 8) and narrow (k = 24 - 6 = 18).
constexpr uint32_t kWideW = 16, kWideH = 18;
constexpr int32_t kWideOriginY = 19;
// The slack in the 24-pixel font box, kept undivided because positions add half of it: 8 / 2 puts
// a 16-pixel glyph 4 pixels in and leaves 4 on its right.
constexpr int32_t kWideK = kFontHeight - int32_t(kWideW);
constexpr uint32_t kNarrowW = 6, kNarrowH = 6;
constexpr int32_t kNarrowOriginY = 5;
constexpr int32_t kNarrowK = kFontHeight - int32_t(kNarrowW);

constexpr uint32_t kNoGlyphCode = 0x6162; // "ab" read as one pair
// Run fills the recorded advances and the wait marks with these negative values first. The
// expected values in the tables are positive, so a cell the layout did not write cannot pass for a
// written one.
constexpr int32_t kUnsetAdvance = -5;
constexpr int32_t kUnsetMark = -7;
// Neither this fill nor the guard byte occurs in kCoverage, so a plane byte left alone can be told
// from one drawn with any level.
constexpr uint8_t kPlaneFill = 0x33;
constexpr uint8_t kGuard = 0xEE;
constexpr size_t kGuardBytes = 64;

// Level to coverage as the layout writes it: 16 x level, but level 8 gives 160 and level 16 gives 255.
constexpr uint8_t kCoverage[17] = {0, 16, 32, 48, 64, 80, 96, 112, 160, 144, 160, 176, 192, 208, 224, 240, 255};

// Turns one character into the two-byte Shift-JIS code the layout asks for, lead byte first: あ is
// the bytes 82 A0 and gives 0x82A0. A string that does not convert to two bytes fails the test and
// gives 0.
uint32_t Code(const std::string& utf8) {
    const std::string sjis = fixtures::Sjis(utf8);
    EXPECT_EQ(sjis.size(), 2u) << utf8;
    // The casts to uint8_t come before the widening because char may be signed; a lead byte such
    // as 0x82 would otherwise turn negative and set the upper bits of the code.
    return sjis.size() == 2 ? uint32_t(uint8_t(sjis[0])) << 8 | uint8_t(sjis[1]) : 0;
}

// One fake bitmap with its origin. originY counts rows from the baseline up to the top row, which
// is why placements subtract it from the ascent.
struct FakeGlyph {
    uint32_t w, h;
    int32_t originY;
    std::vector<uint8_t> levels; // w x h, unpadded
};

// Every level 0..16 appears, zeros included, and each character's pattern differs.
FakeGlyph Shape(uint32_t code, uint32_t w, uint32_t h, int32_t originY) {
    FakeGlyph glyph{w, h, originY, std::vector<uint8_t>(size_t(w) * h)};
    // Neighbours differ by 3 along a row and by 5 down a column, modulo 17, so they are never
    // equal. A shifted, transposed or wrongly strided copy therefore changes pixels. The modulus
    // also keeps each level a valid index into kCoverage.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) glyph.levels[y * w + x] = uint8_t((y * 5 + x * 3 + code) % 17);
    return glyph;
}

// Stands in for the real rasteriser with shapes known to the test. The same object serves both
// sides: the layout draws through RenderGlyph, and Run reads the levels back through Find to build
// the expected plane.
class FakeSource : public GlyphSource {
public:
    FakeSource() {
        // The narrow characters have to be in the map before the first lookup, since Find gives
        // the wide shape to any code it does not know yet.
        for (const char* c : {"、", "。", "？", "！", "）", "」", "』", "【", "ア", "「", "『", "（", "・", "Ｉ",
                              "“",  "”",  "１", "：", "ｉ", "ｊ", "ｆ", "ｌ", "ｒ", "ｔ", "２", "７", "ｋ"})
            glyphs[Code(c)] = Shape(Code(c), kNarrowW, kNarrowH, kNarrowOriginY);
    }
    // Returns null for kNoGlyphCode and creates a wide glyph on the first request for an unknown
    // code. The pointer stays good while more glyphs are added, because std::map does not move its
    // nodes. Lookups made here are not logged in asked.
    const FakeGlyph* Find(uint32_t code) {
        if (code == kNoGlyphCode) return nullptr;
        auto it = glyphs.find(code);
        if (it == glyphs.end()) it = glyphs.emplace(code, Shape(code, kWideW, kWideH, kWideOriginY)).first;
        return &it->second;
    }
    int32_t FontHeight() override { return kFontHeight; }
    int32_t Ascent() override { return kAscent; }
    bool RenderGlyph(uint32_t code, GlyphImage* image) override {
        // Logged before the lookup, so a code without a glyph is recorded too; the case with "ab"
        // relies on seeing kNoGlyphCode in the list.
        asked.push_back(code);
        *image = GlyphImage{};
        const FakeGlyph* glyph = Find(code);
        if (glyph == nullptr) return false;
        // Rows are padded to a multiple of 4 bytes. The wide shape stays at 16, the narrow one
        // grows from 6 to 8, so it is the narrow glyphs that carry junk at their row ends.
        const uint32_t stride = (glyph->w + 3) / 4 * 4;
        // Junk in the row padding: the layout must not take it for pixels.
        bitmap_.assign(size_t(stride) * glyph->h, 12);
        // Copied row by row because the source rows are w bytes apart and the target rows stride
        // bytes apart; one block copy would shear any shape that has padding.
        for (uint32_t y = 0; y < glyph->h; ++y)
            std::memcpy(&bitmap_[y * stride], &glyph->levels[y * glyph->w], glyph->w);
        *image = GlyphImage{bitmap_.data(), uint32_t(bitmap_.size()), glyph->w, glyph->h, glyph->originY};
        // The image points into bitmap_, which the next successful call refills, so its pixels
        // must be used before another glyph is requested.
        return true;
    }

    // Public so that a test can put in a shape of its own before rendering, as the coverage test
    // does for 亜.
    std::map<uint32_t, FakeGlyph> glyphs;
    std::vector<uint32_t> asked;

private:
    std::vector<uint8_t> bitmap_;
};

// Where a glyph's top-left pixel should land.
struct Placed {
    std::string character;
    // The position may lie outside the plane, even at a negative row: a glyph raised by 3 starts
    // at row 2 - 3 = -1. Run clips when it builds the expected pixels.
    int64_t x, y;
};

// Here d is twice the horizontal offset and e a vertical shift, negative for up. Cell 27 with d =
// 8 gives x = 1 x 32 + 4 = 36 and y = 1 x 32 + 21 - 19 = 34.
Placed WideAt(const std::string& c, int32_t cell, int32_t d, int32_t e = 0, int32_t pitch = kPitch) {
    return {c, (cell % kCells) * pitch + d / 2, (cell / kCells) * pitch + kAscent - kWideOriginY + e};
}
Placed Wide(const std::string& c, int32_t cell, int32_t e = 0) { return WideAt(c, cell, kWideK, e); }
// The same grid arithmetic with the narrow origin. Unlike Wide, it has no default for d, because
// the narrow characters take theirs from the offset table: 」 in cell 27 has d = 18 - 10 = 8 and
// lands at x = 36, y = 48.
Placed Narrow(const std::string& c, int32_t cell, int32_t d, int32_t e = 0, int32_t pitch = kPitch) {
    return {c, (cell % kCells) * pitch + d / 2, (cell / kCells) * pitch + kAscent - kNarrowOriginY + e};
}
// Hung past the end of the line before: column 26 x pitch, d - 10, the row of line n div 27.
Placed Hung(const std::string& c, int32_t cell, int32_t d, int32_t pitch = kPitch) {
    // Dividing by 27 instead of 26 turns the first cell of a line into the row before it: 26 / 27
    // = 0 and 52 / 27 = 1. Cell 0 stays on row 0. With d = 0 the x is 832 - 5 = 827.
    return {c, kCells * pitch + (d - 10) / 2, (cell / 27) * pitch + kAscent - kNarrowOriginY};
}
// Expected glyphs for a run of one wide character in consecutive cells. It may start on any line,
// since WideAt wraps by cell number. The measured recording cases pass d = 0, because there the
// glyphs are not centred.
std::vector<Placed> Row(const std::string& c, int32_t first, int32_t count, int32_t d = kWideK) {
    std::vector<Placed> out;
    out.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) out.push_back(WideAt(c, first + i, d));
    return out;
}
// Takes the first list by value, so line0 and line1 can be reused by several cases without being
// changed.
std::vector<Placed> Join(std::vector<Placed> a, const std::vector<Placed>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::string Repeat(const std::string& s, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += s;
    return out;
}
// A text with its terminator; a raw one is exactly the bytes given.
std::string T(const std::string& utf8) { return fixtures::Sjis(utf8) + '\0'; }
// Marks the cases that control their own ending. A text with a NUL inside has to be built with an
// explicit length, as in std::string("/\0", 2), or the literal would stop at the NUL.
std::string Raw(const std::string& bytes) { return bytes; }

// Grid selects RenderMessageText. The other two select RenderMessageTextMeasured and differ in the
// recording flag passed to it.
enum class Mode { Grid, Measured, MeasuredRecording };

// Input and expected outcome of one Run. It stays an aggregate, so a case lists the first five
// fields in braces and changes the rest through the chained methods, each of which returns a
// changed copy.
struct LayoutCase {
    const char* name;
    std::string text;
    Mode mode;
    // The renderer's return value, which counts cells passed over as well as drawn ones: /r
    // followed by い draws one glyph in cell 26 and returns 27.
    int32_t cells;
    std::vector<Placed> glyphs;
    // The leading entries expected in g_WaitMarks, each the number of cells before a /w. Entries
    // past the end of this list must still hold kUnsetMark.
    std::vector<int32_t> marks = {};
    std::vector<int32_t> advances = {}; // record 0's first cells; the rest stay unset
    std::string textAfter = {};         // empty: unchanged
    std::vector<uint32_t> asked = {};   // when given, exactly the codes rasterised
    int32_t screenWidth = 800;
    int32_t pitch = kPitch;
    int32_t planeWidth = kGlyphMaskWidth;
    int32_t planeRows = kGlyphMaskRows;
    // When false, the expected plane starts from kPlaneFill instead of zero, so pixels that no
    // glyph covers must keep the old content.
    bool clear = true;

    LayoutCase Marks(std::vector<int32_t> v) const {
        return With([&](LayoutCase& c) { c.marks = std::move(v); });
    }
    LayoutCase Advances(std::vector<int32_t> v) const {
        return With([&](LayoutCase& c) { c.advances = std::move(v); });
    }
    LayoutCase After(std::string t) const {
        return With([&](LayoutCase& c) { c.textAfter = std::move(t); });
    }
    LayoutCase Asked(std::vector<uint32_t> v) const {
        return With([&](LayoutCase& c) { c.asked = std::move(v); });
    }
    LayoutCase Screen(int32_t width) const {
        return With([&](LayoutCase& c) { c.screenWidth = width; });
    }
    LayoutCase Pitch(int32_t p) const {
        return With([&](LayoutCase& c) { c.pitch = p; });
    }
    LayoutCase Plane(int32_t width, int32_t rows) const {
        return With([&](LayoutCase& c) { c.planeWidth = width, c.planeRows = rows; });
    }
    LayoutCase NoClear() const {
        return With([](LayoutCase& c) { c.clear = false; });
    }

private:
    // Works on a copy, so the methods can be called on the temporary inside the table and chained
    // in any order.
    template <class F> LayoutCase With(F change) const {
        LayoutCase c = *this;
        change(c);
        return c;
    }
};

// The layout reads and writes globals, so the fixture saves the screen width, starts with an empty
// history and puts the globals it handles back into a known state afterwards.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedWidth_ = g_ScreenWidth;
        for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
    }
    void TearDown() override {
        g_ScreenWidth = savedWidth_;
        // Returns to the 32-pixel pitch, since a case may have left the 24-pixel one selected and
        // the setting outlives the test.
        SetTextGridMetrics(true);
        std::memset(g_Effects, 0, sizeof g_Effects);
        for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
    }
    void Run(const LayoutCase& c);

private:
    int32_t savedWidth_ = 0;
};

// Renders one case into a guarded plane, then builds the expected plane from the placed glyphs and
// compares it byte by byte. Marks, advances, the text buffer and, when listed, the requested codes
// are checked as well. Each call starts from fresh sentinels, a fresh source and a new plane, so
// cases do not depend on their order.
void TextLayoutTest::Run(const LayoutCase& c) {
    SCOPED_TRACE(c.name);
    g_ScreenWidth = c.screenWidth;
    // The flag stands for the 32-pixel pitch; false selects the 24-pixel one. It must agree with
    // the pitch used to place the expected glyphs.
    SetTextGridMetrics(c.pitch == 32);
    for (int32_t& advance : g_Backlog[0].cellX) advance = kUnsetAdvance;
    for (int32_t& mark : g_WaitMarks) mark = kUnsetMark;
    FakeSource source;

    const size_t planeBytes = size_t(c.planeWidth) * c.planeRows * 3;
    // The plane sits between two guard zones in one buffer, so a write just before or after it
    // lands in memory the test owns and can inspect.
    std::vector<uint8_t> buffer(kGuardBytes + planeBytes + kGuardBytes, kGuard);
    std::memset(&buffer[kGuardBytes], kPlaneFill, planeBytes);
    const GlyphPlane plane{&buffer[kGuardBytes], c.planeWidth, c.planeRows};
    // On the heap at its exact size, so a read past the end is a read past the allocation.
    std::vector<char> text(c.text.begin(), c.text.end());
    // The text is passed as a writable buffer because the layout may rewrite it: a full-width
    // space becomes /s in place, both being two bytes long.
    const int32_t cells = c.mode == Mode::Grid ? RenderMessageText(text.data(), text.size(), plane, c.clear, &source)
                                               : RenderMessageTextMeasured(text.data(), text.size(), plane, c.clear,
                                                                           c.mode == Mode::MeasuredRecording, &source);
    EXPECT_EQ(cells, c.cells);

    std::vector<uint8_t> expected(planeBytes, c.clear ? 0 : kPlaneFill);
    for (const Placed& p : c.glyphs) {
        // Find is used here and not RenderGlyph, so building the expectation adds nothing to
        // asked. The result is dereferenced unchecked; a case must not place the code that has no
        // glyph.
        const FakeGlyph& glyph = *source.Find(Code(p.character));
        for (uint32_t y = 0; y < glyph.h; ++y)
            for (uint32_t x = 0; x < glyph.w; ++x) {
                const uint8_t level = glyph.levels[y * glyph.w + x];
                const int64_t px = p.x + x, py = p.y + y;
                // Level 0 leaves the plane as it was and does not write zero. The bounds test
                // mirrors the clipping expected from the layout at all four edges.
                if (level == 0 || px < 0 || py < 0 || px >= c.planeWidth || py >= c.planeRows) continue;
                // The plane has three bytes per pixel and a glyph writes the same coverage to each
                // of them.
                std::memset(&expected[(size_t(py) * c.planeWidth + size_t(px)) * 3], kCoverage[level], 3);
            }
    }
    // Stops after five differences, since one misplaced glyph would otherwise report hundreds of
    // bytes.
    int mismatches = 0;
    for (size_t i = 0; i < planeBytes && mismatches < 5; ++i)
        if (plane.pixels[i] != expected[i]) {
            ++mismatches;
            ADD_FAILURE() << "pixel (" << (i / 3) % c.planeWidth << ", " << (i / 3) / c.planeWidth
                          << "): " << int(plane.pixels[i]) << ", expected " << int(expected[i]);
        }
    for (size_t i = 0; i < kGuardBytes; ++i) {
        ASSERT_EQ(buffer[i], kGuard) << "written before the plane";
        ASSERT_EQ(buffer[kGuardBytes + planeBytes + i], kGuard) << "written after the plane";
    }

    // Walks the whole array, not just the expected entries, so an extra mark fails too. The case
    // with eleven /w expects the first ten marks and no change from the last one.
    for (int i = 0; i < kWaitMarkCount; ++i)
        EXPECT_EQ(g_WaitMarks[i], i < int(c.marks.size()) ? c.marks[size_t(i)] : kUnsetMark) << "mark " << i;
    for (int i = 0; i < kRecordedCells; ++i)
        EXPECT_EQ(g_Backlog[0].cellX[i], i < int(c.advances.size()) ? c.advances[size_t(i)] : kUnsetAdvance)
            << "advance " << i;
    // Compares the whole buffer, terminator and anything behind it included; std::string keeps
    // embedded NULs when built from iterators.
    EXPECT_EQ(std::string(text.begin(), text.end()), c.textAfter.empty() ? c.text : c.textAfter);
    if (!c.asked.empty()) {
        EXPECT_EQ(source.asked, c.asked);
    }
}

// The Grid cases expect lines of 26 cells, hanging punctuation and the offset table. In the
// measured cases /r merely takes up one cell, with the advance 100, and nothing hangs.
TEST_F(TextLayoutTest, LaysOutTheGridTheCodesAndThePunctuationRules) {
    const std::string line = Repeat("あ", kCells); // fills line 0
    const std::vector<Placed> line0 = Row("あ", 0, kCells);
    const std::vector<Placed> line1 = Row("あ", kCells, kCells);
    const int32_t K = kNarrowK;
    const uint32_t a = Code("あ");
    std::vector<int32_t> tenMarks;
    tenMarks.reserve(10);
    for (int32_t i = 1; i <= 10; ++i) tenMarks.push_back(i);
    // The measured advance is the glyph width plus 3, so あ gives 16 + 3 = 19. After the 26 of the
    // full line come 、 with 9, /r with 100, 【 with 9 and い with 19, which makes 30 cells.
    std::vector<int32_t> measuredAdvances(kCells, int32_t(kWideW) + 3);
    for (int32_t advance : {9, 100, 9, 19}) measuredAdvances.push_back(advance);
    std::vector<Placed> pitch24;
    pitch24.reserve(kCells + 2);
    for (int32_t i = 0; i < kCells; ++i) pitch24.push_back(WideAt("あ", i, kWideK, 0, 24));
    pitch24.push_back({"、", 26 * 24 - 5, kAscent - kNarrowOriginY});
    pitch24.push_back(WideAt("い", 26, kWideK, 0, 24));

    // A hung character takes no cell: a full line, 、 and い return 27, the same as a full line and
    // い would. One that does not hang takes its cell, so a full line with 。」 returns 28. The count
    // also shows where a text was cut off, as in the raw cases, which return 1 because only あ is
    // reached.
    const LayoutCase cases[] = {
        {"/r first leaves line 0 empty", T("/rい"), Mode::Grid, 27, {Wide("い", 26)}},
        {"/r after a full line adds no empty line", T(line + "/rい"), Mode::Grid, 27, Join(line0, {Wide("い", 26)})},
        {"/r twice at the start", T("/r/rい"), Mode::Grid, 27, {Wide("い", 26)}},
        {"/r mid-line goes to the next line",
         T("あ/rい/rう"),
         Mode::Grid,
         53,
         {Wide("あ", 0), Wide("い", 26), Wide("う", 52)}},
        {"、 at a line start hangs at the end of the line before", T(line + "、い"), Mode::Grid, 27,
         Join(line0, {{"、", 26 * kPitch - 5, kAscent - kNarrowOriginY}, Wide("い", 26)})},
        {"、 first in a message hangs on line 0",
         T("、あ"),
         Mode::Grid,
         1,
         {{"、", 26 * kPitch - 5, kAscent - kNarrowOriginY}, Wide("あ", 0)}},
        {"。 before 」 does not hang, and 」 is then mid-line", T(line + "。」"), Mode::Grid, 28,
         Join(line0, {Narrow("。", 26, 0), Narrow("」", 27, K - 10)})},
        {"」 hangs before a character that is not punctuation", T(line + "」い"), Mode::Grid, 27,
         Join(line0, {Hung("」", 26, K - 10), Wide("い", 26)})},
        {"』 hangs even before punctuation", T(line + "』、"), Mode::Grid, 26,
         Join(line0, {Hung("』", 26, K - 10), Hung("、", 26, 0)})},
        {"？ at the start of line 2 hangs on line 1", T(line + line + "？い"), Mode::Grid, 53,
         Join(Join(line0, line1), {Hung("？", 52, 0), Wide("い", 52)})},
        // 、 hangs at 26 x 24 - 5; the /r after it finds a line just begun and adds no empty line.
        LayoutCase{"the 24-pixel pitch", T(line + "、/rい"), Mode::Grid, 27, pitch24}.Pitch(24),
        LayoutCase{"a full-width space is one blank cell, rewritten in place",
                   T("あ　い"),
                   Mode::Grid,
                   3,
                   {Wide("あ", 0), Wide("い", 2)}}
            .After(T("あ/sい")),
        {"/s is one blank cell", T("/sあ"), Mode::Grid, 2, {Wide("あ", 1)}},
        LayoutCase{"/w marks the cells before it, twice when repeated",
                   T("あ/w/wい/w"),
                   Mode::Grid,
                   2,
                   {Wide("あ", 0), Wide("い", 1)}}
            .Marks({1, 1, 2}),
        LayoutCase{"an 11th /w is not recorded", T(Repeat("あ/w", 10) + "い/w"), Mode::Grid, 11,
                   Join(Row("あ", 0, 10), {Wide("い", 10)})}
            .Marks(tenMarks),
        {"/ with any other letter is skipped", T("あ/xい"), Mode::Grid, 2, {Wide("あ", 0), Wide("い", 1)}},
        {"full-width glyphs are centred; ― is raised 3", T("漢―"), Mode::Grid, 2, {Wide("漢", 0), Wide("―", 1, -3)}},
        {"narrow glyphs by the offset table",
         T("【ア「『」』！（）・Ｉ“”１：ｉｊｆｌｒｔｋ"),
         Mode::Grid,
         22,
         {Narrow("【", 0, K + 16), Narrow("ア", 1, K),      Narrow("「", 2, K + 8),      Narrow("『", 3, K + 8),
          Narrow("」", 4, K - 10), Narrow("』", 5, K - 10), Narrow("！", 6, K),          Narrow("（", 7, K),
          Narrow("）", 8, K),      Narrow("・", 9, K + 1),  Narrow("Ｉ", 10, K + 3),     Narrow("“", 11, K + 3),
          Narrow("”", 12, K + 3),  Narrow("１", 13, K + 1), Narrow("：", 14, K + 2, -2), Narrow("ｉ", 15, K + 2),
          Narrow("ｊ", 16, K + 2), Narrow("ｆ", 17, K + 2), Narrow("ｌ", 18, K + 2),     Narrow("ｒ", 19, K + 2),
          Narrow("ｔ", 20, K + 2), Narrow("ｋ", 21, 0)}},
        {"２ and ７ move 14 more on an 800-wide screen",
         T("２７"),
         Mode::Grid,
         2,
         {Narrow("２", 0, 14), Narrow("７", 1, 14)}},
        LayoutCase{"２ and ７ on a 640-wide screen", T("２７"), Mode::Grid, 2, {Narrow("２", 0, 0), Narrow("７", 1, 0)}}
            .Screen(640),
        LayoutCase{"a code without a glyph keeps its cell", T("abあ"), Mode::Grid, 2, {Wide("あ", 1)}}.Asked(
            {kNoGlyphCode, a}),
        LayoutCase{"a single-byte character at the end of the buffer is not read",
                   Raw(fixtures::Sjis("あ") + "a"),
                   Mode::Grid,
                   1,
                   {Wide("あ", 0)}}
            .Asked({a}),
        LayoutCase{"a trailing / ends the text", Raw(fixtures::Sjis("あ") + "/"), Mode::Grid, 1, {Wide("あ", 0)}}.Asked(
            {a}),
        LayoutCase{"/ and a NUL end the text",
                   Raw(fixtures::Sjis("あ") + std::string("/\0", 2) + fixtures::Sjis("い")),
                   Mode::Grid,
                   1,
                   {Wide("あ", 0)}}
            .Asked({a}),
        LayoutCase{"a NUL as a pair's second byte ends the text",
                   Raw(fixtures::Sjis("あ") + std::string("a\0", 2) + fixtures::Sjis("い") + std::string(1, '\0')),
                   Mode::Grid,
                   1,
                   {Wide("あ", 0)}}
            .Asked({a}),
        LayoutCase{"without clear the plane keeps what level 0 does not cover",
                   T("あい"),
                   Mode::Grid,
                   2,
                   {Wide("あ", 0), Wide("い", 1)}}
            .NoClear(),
        // 40 x 19: ― pokes above the top (raised 3), い past the right edge and the bottom, the hung 、 is off it.
        LayoutCase{"clipping at a small plane's edges",
                   T("―い、"),
                   Mode::Grid,
                   3,
                   {Wide("―", 0, -3), Wide("い", 1), Narrow("、", 2, 0)}}
            .Plane(40, 19),
        LayoutCase{"clipping of a hung glyph",
                   T("、あ"),
                   Mode::Grid,
                   1,
                   {{"、", 26 * kPitch - 5, kAscent - kNarrowOriginY}, Wide("あ", 0)}}
            .Plane(40, 19),

        LayoutCase{"measured: a character, /r and a character take three cells",
                   T("あ/rい"),
                   Mode::MeasuredRecording,
                   3,
                   {WideAt("あ", 0, 0), WideAt("い", 2, 0)}}
            .Advances({19, 100, 19}),
        LayoutCase{
            "measured: the punctuation's offsets and advances",
            T("！ｉ「」あ/s"),
            Mode::MeasuredRecording,
            6,
            {Narrow("！", 0, 6), Narrow("ｉ", 1, 2), Narrow("「", 2, 24), Narrow("」", 3, 2), WideAt("あ", 4, 0)}}
            .Advances({6 + 3 + 4, 6 + 3 + 1, 6 + 3 + 14, 6 + 3, 16 + 3, 8}),
        LayoutCase{"measured without the flag: centred, and only /r records",
                   T("あ/r」/s"),
                   Mode::Measured,
                   4,
                   {Wide("あ", 0), Narrow("」", 2, K)}}
            .Advances({kUnsetAdvance, 100}),
        LayoutCase{"measured: no hanging, no table and no line move", T(line + "、/r【/wい"), Mode::MeasuredRecording,
                   30, Join(Row("あ", 0, kCells, 0), {Narrow("、", 26, 0), Narrow("【", 28, 0), WideAt("い", 29, 0)})}
            .Marks({29})
            .Advances(measuredAdvances),
    };
    for (const LayoutCase& c : cases) Run(c);
}

// Draws a single hand-made row so that each level can be read off directly, without going through
// kCoverage, which the other cases rely on.
TEST_F(TextLayoutTest, CoverageLevelsIncludingTheTwoExceptions) {
    FakeSource source;
    const uint32_t code = Code("亜");
    // One row at the baseline's ascent, so it lands on row 0; narrow, so d = 0 and it starts at column 0.
    source.glyphs[code] = FakeGlyph{7, 1, kAscent, {0, 1, 7, 8, 9, 15, 16}};
    // The plane is one pixel wider than the glyph. The bitmap row is padded to 8 bytes with level
    // 12, so if padding were drawn the last pixel would become 192 instead of keeping 0x5A.
    std::vector<uint8_t> pixels(8 * 3, 0x5A);
    std::string text = T("亜");
    SetTextGridMetrics(true);
    ASSERT_EQ(RenderMessageText(text.data(), text.size(), GlyphPlane{pixels.data(), 8, 1}, false, &source), 1);
    // The first pixel has level 0 and keeps the fill, because clear is false. Level 8 gives 160
    // where 16 x 8 would be 128, and level 16 gives 255 because 256 does not fit in a byte.
    const uint8_t expected[8] = {0x5A, 16, 112, 160, 144, 240, 255, 0x5A};
    for (int x = 0; x < 8; ++x)
        for (int b = 0; b < 3; ++b) EXPECT_EQ(pixels[size_t(x) * 3 + b], expected[x]) << "pixel " << x;
}

TEST_F(TextLayoutTest, TheGlyphMaskOverloadClearsExactlyThePlane) {
    ASSERT_TRUE(AllocateLayers());
    DestroyTextRenderer(); // no rasteriser: cells count, nothing is drawn
    std::memset(g_GlyphMask, 0x44, kGlyphPlaneBytes);
    std::string text = T("あい/rう");
    // あ and い take cells 0 and 1, /r moves on to cell 26 and う takes it, so 27 comes back although
    // no glyph can be drawn.
    EXPECT_EQ(RenderMessageText(text.data(), text.size(), true), 27);
    // The bytes from here up to kGlyphPlaneBytes are not part of the plane and must keep 0x44
    // after the clear.
    const size_t planeBytes = size_t(kGlyphMaskWidth) * kGlyphMaskRows * 3;
    for (size_t i = 0; i < planeBytes; ++i) ASSERT_EQ(g_GlyphMask[i], 0) << i;
    for (size_t i = planeBytes; i < kGlyphPlaneBytes; ++i) EXPECT_EQ(g_GlyphMask[i], 0x44) << i;
    FreeLayers();
}

// Runs the two stages in the order they depend on: the recording render leaves advances in record
// 0, and BuildCharOffsets then replaces them in the same array with x positions.
TEST_F(TextLayoutTest, OffsetsFollowTheMeasuredLayout) {
    FakeSource source;
    std::vector<uint8_t> pixels(size_t(kGlyphMaskWidth) * kGlyphMaskRows * 3);
    std::string text = T("あ/rい");
    ASSERT_EQ(RenderMessageTextMeasured(text.data(), text.size(),
                                        GlyphPlane{pixels.data(), kGlyphMaskWidth, kGlyphMaskRows}, true, true,
                                        &source),
              3);
    // The height of effect 6 is where BuildCharOffsets finds the number of cells, here the count
    // the render returned.
    g_Effects[6].height = 3;
    BuildCharOffsets();
    const int32_t x[] = {0, 19, 0}, line[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_Backlog[0].cellX[i], x[i]) << i;
        EXPECT_EQ(g_Backlog[0].cellLine[i], line[i]) << i;
    }
}

TEST_F(TextLayoutTest, OffsetsRunXAlongALineAndRestartItAtEachBreak) {
    struct Case {
        const char* name;
        int32_t count;
        std::vector<int32_t> advances, x, line;
    } cases[] = {
        {"breaks and advances", 7, {10, 20, 100, 5, 100, 100, 7}, {0, 10, 30, 0, 5, 0, 0}, {0, 0, 0, 1, 1, 2, 3}},
        {"only the counted cells", 2, {10, 20, 30}, {0, 10, 30}, {0, 0, -1}},
        {"a negative count changes nothing", -4, {10, 20}, {10, 20}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Since -1 is no valid line, it shows which cells BuildCharOffsets left alone, such as the
        // third one when the count is 2.
        for (int i = 0; i < kRecordedCells; ++i) g_Backlog[0].cellLine[i] = -1;
        for (size_t i = 0; i < c.advances.size(); ++i) g_Backlog[0].cellX[i] = c.advances[i];
        g_Effects[6].height = c.count;
        BuildCharOffsets();
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_EQ(g_Backlog[0].cellX[i], c.x[i]) << i;
            EXPECT_EQ(g_Backlog[0].cellLine[i], c.line[i]) << i;
        }
    }
}

// A count far above kRecordedCells must be cut to the array. Record 1 directly follows record 0 in
// g_Backlog, so it serves as the guard for an overrun.
TEST_F(TextLayoutTest, OffsetsStopAtTheRecordedCells) {
    for (int32_t& advance : g_Backlog[0].cellX) advance = 100;
    std::memset(&g_Backlog[1], 0xA5, sizeof(BacklogRecord));
    g_Effects[6].height = 100000;
    BuildCharOffsets();
    for (int i = 0; i < kRecordedCells; ++i) {
        ASSERT_EQ(g_Backlog[0].cellX[i], 0) << i;
        // Each advance is a break, so each cell is alone on its line: x is 0 and the line number
        // equals the index.
        ASSERT_EQ(g_Backlog[0].cellLine[i], i) << i;
    }
    const auto* next = reinterpret_cast<const uint8_t*>(&g_Backlog[1]);
    for (size_t i = 0; i < sizeof(BacklogRecord); ++i) ASSERT_EQ(next[i], 0xA5) << "record 1 byte " << i;
}

bool AllBytes(const BacklogRecord& record, uint8_t value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        if (bytes[i] != value) return false;
    return true;
}

TEST_F(TextLayoutTest, APushWithTheHistoryFullDropsTheOldestAndKeepsTheParkingRecords) {
    // Fills record i with the byte i + 1, so after the push the content of a record tells where it
    // came from.
    for (int i = 0; i < kBacklogRecordCount; ++i) std::memset(&g_Backlog[i], i + 1, sizeof(BacklogRecord));
    PushBacklog();
    EXPECT_TRUE(AllBytes(g_Backlog[0], 0));
    // Record j now holds what record j - 1 held; record 64's own content (byte 65) is gone.
    for (int j = 1; j <= 64; ++j) EXPECT_TRUE(AllBytes(g_Backlog[j], uint8_t(j))) << "record " << j;
    // The records from 65 up are outside the shift and keep their own bytes.
    for (int j = 65; j < kBacklogRecordCount; ++j) EXPECT_TRUE(AllBytes(g_Backlog[j], uint8_t(j + 1))) << j;

    ClearBacklog();
    // Unlike the push, the clear reaches the records beyond 64 as well.
    for (int j = 0; j < kBacklogRecordCount; ++j) EXPECT_TRUE(AllBytes(g_Backlog[j], 0)) << "record " << j;
}

// The colour fill reaches every pixel of the plane, in blue, green, red order, and nothing past it.
TEST(GlyphPlaneColour, FillsEveryPixelOfThePlane) {
    const size_t bytes = size_t(kGlyphMaskWidth) * kGlyphMaskRows * 3;
    // One spare pixel behind the plane shows whether the fill runs past the end.
    std::vector<uint8_t> plane(bytes + 3, 0xEE);
    FillGlyphPlaneColour(plane.data(), 0x11, 0x22, 0x33);
    const uint8_t colour[3] = {0x11, 0x22, 0x33};
    // Wrong bytes are counted and reported once, which keeps a bad fill from producing a message
    // for each byte.
    size_t wrong = 0;
    for (size_t i = 0; i < bytes; ++i)
        if (plane[i] != colour[i % 3]) ++wrong;
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(plane[bytes], 0xEE);
    EXPECT_EQ(plane[bytes + 2], 0xEE);
}

} // namespace
