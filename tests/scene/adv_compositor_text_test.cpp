// The adventure compositor's text: message cells from the glyph planes, the click-wait icon and the caption.
#include "adv_compositor_fixture.h"

#include <algorithm>
#include <functional>

namespace compositor_test {
namespace {

// Checks the adventure compositor by painting the expected picture into a snapshot of the frame
// and comparing it with what Compose() leaves in g_FrameBuffer. Compose() takes its input from
// global state: record 6 holds the text, 5 the window, 7 the click mark and 31 the caption. Each
// check therefore sets the globals first, takes the snapshot before Compose() overwrites the
// buffer, and draws its expectation with the Expect helpers. Those restate the drawing rules cell
// by cell in terms of GlyphRow and Rect.
Picture Parts() { return LayerPicture(g_PartsImage, g_PartsMask); }

// The message text by its definition: per cell the shadow rows (parts row 31 from column 736 as the colour),
// then the glyph rows one buffer row higher and one pixel to the left.
void ExpectText(Frame& f, bool shadow) {
    const EffectRecord& text = g_Effects[6];
    // One pointer serves all 32 shadow rows, so the colour does not vary from row to row. The
    // widest cell takes 64 pixels, and 736 + 64 ends exactly at the picture's right edge of 800.
    const uint8_t* shadowColour = g_PartsImage + PixelAt(800, 600, 736, 31);
    // The canvas holds 5 lines of 26 cells, hence the cap of 130; a zero or negative count draws
    // nothing. Cells must go in rising order: they are 32 pixels wide but only 24 apart, so each
    // one paints over the last 8 columns of its left neighbour, glyph included.
    for (int32_t j = 0; j < std::min(text.rate, 130); ++j) {
        const int32_t c = j % 26, line = j / 26, pixels = c == 25 ? 64 : 32;
        const int64_t x = int64_t(text.x) + 24 * c;
        // Buffer rows count from the bottom, so the glyph's extra row up and pixel left make the
        // shadow peep out below and to the right. Within a cell the shadow has to come first or it
        // would cover the glyph.
        if (shadow)
            for (int32_t r = 32; r >= 1; --r)
                GlyphRow(f, int64_t(text.y) + r - 32 * line, x, shadowColour,
                         CanvasPixel(g_GlyphMask, line * 32 + 32 - r, c * 32), pixels, text.level);
        for (int32_t r = 32; r >= 1; --r)
            GlyphRow(f, int64_t(text.y) + 1 + r - 32 * line, x - 1,
                     CanvasPixel(g_GlyphCanvas, line * 32 + 32 - r, c * 32),
                     CanvasPixel(g_GlyphMask, line * 32 + 32 - r, c * 32), pixels, text.level);
    }
}

// Fills just the fields the message text is drawn from; rate carries the number of revealed cells.
// The other fields of record 6 keep what they had, so callers that loop over cases reset the scene
// first.
void ShowText(int32_t x, int32_t y, int32_t cells, int32_t level) {
    g_Effects[6].kind = kKindShown;
    g_Effects[6].x = x;
    g_Effects[6].y = y;
    g_Effects[6].rate = cells;
    g_Effects[6].level = level;
}

TEST_F(CompositorTest, MessageCellsWithAndWithoutTheirShadow) {
    struct Case {
        const char* what;
        uint8_t fontShadow;
        bool ctrl, shadowDrawn;
        // With x 180 the wide last column starts at 180 + 600 - 1 = 779 and runs past 800, and
        // with y 88 the fifth line reaches down to buffer row 88 + 2 - 128 = -38. With y 590 the
        // first line's glyph rows run from 592 to 623, partly above the top row 599.
        int32_t x, y, cells;
    } cases[] = {
        {"shadow off", 0, false, false, 101, 88, 30},
        {"shadow on", 1, false, true, 101, 88, 30},
        {"shadow on, Ctrl held: gone at once", 1, true, false, 101, 88, 30},
        {"a whole line with its wide last column", 1, false, true, 40, 300, 26},
        {"more cells than the canvas holds, below the frame's bottom and past its right edge", 1, false, true, 180, 88,
         400},
        {"off the left and the top", 1, false, true, -30, 590, 60},
    };
    for (const Case& c : cases) {
        ResetScene();
        g_FontShadow = c.fontShadow;
        // Set for both values in each case, so a key held down in one case cannot carry over into
        // the next.
        platform::headless::SetKeyDown(platform::Key::Ctrl, c.ctrl);
        ShowText(c.x, c.y, c.cells, 230);
        // A patterned background makes a cell at the wrong place or blended at the wrong level
        // show up, which a flat one could hide.
        Pattern(g_FrameBuffer, kFrameBytes, 40);
        Frame expected = Snapshot(g_FrameBuffer);
        ExpectText(expected, c.shadowDrawn);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
}

TEST_F(CompositorTest, FirstLineAtTheDefaultOriginCoversRows478To509) {
    // One cell of full coverage and a flat colour, drawn at 256: exactly its 32 x 32 pixels change (mask 255 is
    // not an exact copy).
    std::memset(g_GlyphMask, 0, kGlyphPlaneBytes);
    std::memset(g_GlyphCanvas, 0xC8, kGlyphPlaneBytes);
    // A mask row is 880 pixels of 3 bytes; 32 bytes x 3 in each of the first 32 rows open up the
    // first cell and leave the rest of the plane at zero coverage.
    for (int32_t row = 0; row < 32; ++row) std::memset(g_GlyphMask + size_t(row) * 880 * 3, 255, 32 * 3);
    std::memset(g_FrameBuffer, 0x11, kFrameBytes);
    ShowText(101, 88, 1, 256);
    Compose();
    // The blend weight is the mask's 255 although the record's level is 256, so the lit value
    // comes from Step and not straight from 0xC8.
    const uint8_t lit = Step(0x11, 0xC8, 255);
    // The scan goes 8 to 10 pixels beyond the cell on each side, so a cell shifted by one pixel
    // fails twice: at the edge it left and at the edge it entered.
    for (int32_t y = 470; y < 520; ++y)
        for (int32_t x = 90; x < 140; ++x) {
            // From y 88 the glyph fills buffer rows 90 to 121 counted from the bottom, which are
            // screen rows 599 - 121 = 478 to 599 - 90 = 509. From x 101, one pixel to the left, it
            // fills columns 100 to 131.
            const bool inside = y >= 478 && y <= 509 && x >= 100 && x <= 131;
            ASSERT_EQ(g_FrameBuffer[PixelAt(800, 600, x, y)], inside ? lit : 0x11) << "(" << x << ", " << y << ")";
        }
}

TEST_F(CompositorTest, MessageTextNeedsItsRecordTheWindowModeAndNoCaption) {
    struct Case {
        const char* what;
        void (*setUp)();
    } cases[] = {
        {"no cells revealed", [] { g_Effects[6].rate = 0; }},
        {"a negative count", [] { g_Effects[6].rate = -3; }},
        {"record 6 off", [] { g_Effects[6].kind = 0; }},
        {"window hidden", [] { g_GameMode = 5; }},
    };
    for (const Case& c : cases) {
        ResetScene();
        ShowText(101, 88, 20, 255);
        // Runs after ShowText, so each case starts from a text of 20 cells and takes away a single
        // condition.
        c.setUp();
        const Frame before = Snapshot(g_FrameBuffer);
        Compose();
        EXPECT_TRUE(SameFrame(before, g_FrameBuffer)) << c.what;
    }
}

// Place and size are fixed and only the source column varies: cells lie 32 pixels apart, with the
// auto set starting at column 128 and the history set at 256.
void ExpectIcon(Frame& f, int32_t sourceX) { Rect(f, Parts(), 706, 540, 32, 32, sourceX, 300, 255, 0); }

// A cell lasts 100 ms and four cells make a round: 399 ms gives cell 3, 400 ms is back at cell 0.
TEST_F(CompositorTest, ClickWaitIconFrameFollowsTheClock) {
    struct Case {
        uint32_t start, now;
        bool autoOn;
        int32_t cell;
    } cases[] = {
        {kT0, kT0, false, 0},       {kT0, kT0 + 100, false, 1},
        {kT0, kT0 + 399, false, 3}, {kT0, kT0 + 400, false, 0},
        {kT0, kT0 + 250, true, 2},  {0xFFFFFFF0u, 0xB0u, false, 1}, // across the clock's wrap: 192 ms
    };
    for (const Case& c : cases) {
        ResetScene();
        g_Effects[5].kind = kKindShown;
        g_Effects[7].kind = kKindShown;
        // The record keeps the start time as a signed number, so the elapsed time has to be taken
        // unsigned. From 0xFFFFFFF0 to 0xB0 that gives 0xC0 = 192 ms, cell 1.
        g_Effects[7].param = int32_t(c.start);
        g_ClickWait = 1;
        g_AutoActive = c.autoOn ? 1 : 0;
        platform::headless::SetClock(c.now);
        Frame expected = Snapshot(g_FrameBuffer);
        // With auto on, 250 ms is cell 2 and the source column is 64 + 128 = 192.
        ExpectIcon(expected, c.cell * 32 + (c.autoOn ? 128 : 0));
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << "at " << c.now - c.start << " ms";
    }
}

TEST_F(CompositorTest, ClickWaitIconOnlyWhileWaitingInTheMessageModes) {
    struct Case {
        const char* what;
        int32_t mode, clickWait, markKind, windowKind;
        bool drawn;
    } cases[] = {
        {"mode 1", 1, 1, 1, 1, true},
        {"mode 12", 12, 1, 1, 1, true},
        {"no click awaited", 0, 0, 1, 1, false},
        {"a menu mode", 2, 1, 1, 1, false},
        {"the mark off", 0, 1, 0, 1, false},
        {"no window", 0, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        ResetScene();
        g_GameMode = c.mode;
        g_ClickWait = c.clickWait;
        g_Effects[7].kind = c.markKind;
        // A start 120 ms before kT0 selects the second cell, hence source column 32 below. A
        // nonzero cell also proves that the start time is read.
        g_Effects[7].param = int32_t(kT0 - 120);
        g_Effects[5].kind = c.windowKind;
        Frame expected = Snapshot(g_FrameBuffer);
        if (c.drawn) ExpectIcon(expected, 32);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
}

TEST_F(CompositorTest, HistoryIconInTheInWindowHistory) {
    g_GameMode = 6;
    // 330 ms is cell 3, so the source column is 96 + 256 = 352.
    g_Effects[7].param = int32_t(kT0 - 330);
    Frame expected = Snapshot(g_FrameBuffer);
    ExpectIcon(expected, 3 * 32 + 256);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
}

TEST_F(CompositorTest, LayoutIconCountsFramesAndIsAlwaysShown) {
    WindowButton& icon = g_WindowLayout[14];
    icon.x = 700, icon.y = 520, icon.width = 40, icon.height = 40, icon.srcX = 0, icon.srcY = 320;
    icon.hoverSrcX = 3; // frames per cell
    icon.countOrState = 4;
    icon.enabled = 1;
    g_Effects[5].kind = kKindShown;
    g_Effects[7].kind = kKindShown;
    // The counter goes up before it is divided: frame f shows cell ((f + 1) / 3) % 4. That is why
    // the first cell lasts two frames and the others three; frame 11 gives 12 / 3 = 4 and starts
    // over at 0.
    const int32_t cells[] = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0};
    // Taken once, outside the loop: the frame buffer is not repainted between frames, so the
    // expectation has to pile up the same blends.
    Frame expected = Snapshot(g_FrameBuffer);
    for (int32_t frame = 0; frame < int32_t(std::size(cells)); ++frame) {
        Rect(expected, Parts(), 700, 520, 40, 40, 40 * cells[frame], 320, 255, 0);
        Compose();
        ASSERT_TRUE(SameFrame(expected, g_FrameBuffer)) << "frame " << frame;
        EXPECT_EQ(icon.cell, cells[frame]) << "frame " << frame;
    }
}

// A caption cell by its definition: rows counted from 600 - y, the caption's own pitches, one pixel left.
void ExpectCaptionCell(Frame& f, int32_t j, int32_t alpha) {
    const EffectRecord& text = g_Effects[6];
    const EffectRecord& caption = g_Effects[31];
    const int32_t c = j % 26, line = j / 26;
    for (int32_t r = 32; r >= 1; --r)
        GlyphRow(f, 600 - text.y + r - line * caption.height, text.x + c * caption.width - 1,
                 CanvasPixel(g_GlyphCanvas, line * 32 + 32 - r, c * 32),
                 CanvasPixel(g_GlyphMask, line * 32 + 32 - r, c * 32), c == 25 ? 64 : 32, alpha);
}

TEST_F(CompositorTest, CaptionRevealKinds) {
    // All four values differ, so a count or level read from the wrong field changes the picture.
    constexpr int32_t kRevealed = 30, kCells = 45, kLevel = 200, kPartial = 90;
    struct Case {
        const char* what;
        int32_t kind, rate;
        std::function<void(Frame&)> expect;
    } cases[] = {
        {"0x20: the cells not yet revealed again, at the level", 0x20, 0,
         [](Frame& f) {
             for (int32_t j = kRevealed; j < kCells; ++j) ExpectCaptionCell(f, j, kLevel);
         }},
        {"0x80 at rate 12: revealed cells 21 a step dimmer going back, the rest at the level", 0x80, 12,
         [](Frame& f) {
             // The step is 255 / 12 = 21 in whole numbers. Cell 29 gets 255 - 21 = 234, cell 18
             // gets 3, and cell 17 would get -18 and is held at 0.
             for (int32_t j = 0; j < kRevealed; ++j)
                 ExpectCaptionCell(f, j, std::clamp(255 - (kRevealed - j) * 21, 0, 255));
             for (int32_t j = kRevealed; j < kCells; ++j) ExpectCaptionCell(f, j, kLevel);
         }},
        {"0x80 at rate 0: a step of 0", 0x80, 0,
         [](Frame& f) {
             // Rate 0 must not be divided by; a step of 0 leaves the revealed cells at full 255.
             for (int32_t j = 0; j < kRevealed; ++j) ExpectCaptionCell(f, j, 255);
             for (int32_t j = kRevealed; j < kCells; ++j) ExpectCaptionCell(f, j, kLevel);
         }},
        {"0x80 at rate 300: a step of 0", 0x80, 300,
         [](Frame& f) {
             // Here the step is 0 by whole-number division, 255 / 300, with the same result as
             // rate 0.
             for (int32_t j = 0; j < kRevealed; ++j) ExpectCaptionCell(f, j, 255);
             for (int32_t j = kRevealed; j < kCells; ++j) ExpectCaptionCell(f, j, kLevel);
         }},
        {"0x100: the cell fading out at the partial level, the rest at 255", 0x100, 0,
         [](Frame& f) {
             // Only cell 30, the first one not counted as revealed, takes the partial level; the
             // record's level of 200 plays no part.
             for (int32_t j = kRevealed; j < kCells; ++j) ExpectCaptionCell(f, j, j == kRevealed ? kPartial : 255);
         }},
        {"0x200: the cell fading in at the partial level, those before at 255", 0x200, 0,
         [](Frame& f) {
             // The newest revealed cell is number 29, one below the count.
             for (int32_t j = 0; j < kRevealed; ++j) ExpectCaptionCell(f, j, j == kRevealed - 1 ? kPartial : 255);
         }},
        {"another kind: the revealed cells at the level", 0x10, 0,
         [](Frame& f) {
             for (int32_t j = 0; j < kRevealed; ++j) ExpectCaptionCell(f, j, kLevel);
         }},
        {"0x20 with 0x200: the first bit in the table's order wins", 0x220, 0,
         [](Frame& f) {
             for (int32_t j = kRevealed; j < kCells; ++j) ExpectCaptionCell(f, j, kLevel);
         }},
    };
    for (const Case& c : cases) {
        // Both records are cleared in each case because this loop does not reset the whole scene.
        g_Effects[31] = EffectRecord{};
        g_Effects[31].kind = kKindShown;
        g_Effects[31].width = 28;
        g_Effects[31].height = 36;
        g_Effects[31].rate = c.rate;
        g_Effects[6] = EffectRecord{};
        g_Effects[6].x = 60;
        g_Effects[6].y = 430;
        // For a caption, record 6 uses its size fields differently: width is the partial level and
        // height the total number of cells. The cell pitches come from record 31 instead.
        g_Effects[6].width = kPartial;
        g_Effects[6].height = kCells;
        g_Effects[6].level = kLevel;
        g_Effects[6].kind = c.kind;
        g_Effects[6].rate = kRevealed;
        Pattern(g_FrameBuffer, kFrameBytes, 50);
        Frame expected = Snapshot(g_FrameBuffer);
        c.expect(expected);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
}

TEST_F(CompositorTest, CaptionCellsBeyondTheCanvasAreNotDrawn) {
    g_Effects[31].kind = kKindShown;
    g_Effects[31].width = 24;
    g_Effects[31].height = 32;
    // In field order: x 0, y 560, level 255, kind 0x10 and a million revealed cells. Column 0
    // starts at x -1 and the lower lines fall below the frame, so clipping is covered as well.
    g_Effects[6] = EffectRecord{0, 560, 0, 0, 0, 0, 255, 0, 0x10, 1000000};
    Frame expected = Snapshot(g_FrameBuffer);
    // Without the limit of 130 cells, the sixth line and those after it would be read from beyond
    // the glyph planes.
    for (int32_t j = 0; j < 130; ++j) ExpectCaptionCell(expected, j, 255);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
}

} // namespace
} // namespace compositor_test
