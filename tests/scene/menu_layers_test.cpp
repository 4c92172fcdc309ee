// The menu layers of the adventure scene, frame by frame against a reference of the blits they are made of.
#include "archive/system_files.h"
#include "scene/adv_compositor_fixture.h"
#include "scene/choice_state.h"
#include "scene/menu_state.h"
#include "script/flags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace compositor_test;

// Runs before and after each test: a record left over from another test could be drawn as well, so
// a test sets only the records it needs and relies on zero for the others.
void ClearMenus() {
    std::memset(g_MenuItems, 0, sizeof g_MenuItems);
    std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
    std::memset(g_ObjectMoves, 0, sizeof g_ObjectMoves);
    std::memset(g_LinkRecords, 0, sizeof g_LinkRecords);
    std::memset(g_TitleAnimes, 0, sizeof g_TitleAnimes);
    std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
    g_ChoiceTimer = ChoiceTimer{};
    g_MovieLoopFlag = 0;
}

// A test fills menu records, composes a frame and builds the same picture from base_ with the
// reference blits. The order of those blits is part of the expectation wherever rectangles
// overlap.
class MenuLayersTest : public CompositorTest {
protected:
    void SetUp() override {
        CompositorTest::SetUp();
        ClearMenus();
        Pattern(g_MenuPartsImage, kFrameBytes, 40);
        Pattern(g_GlyphCanvas, kGlyphPlaneBytes, 41);
        base_ = Snapshot(g_FrameBuffer);
    }
    void TearDown() override {
        ClearMenus();
        CompositorTest::TearDown();
    }
    // Each frame starts from the same picture: with the background's record off the frame keeps what it had.
    void ComposeFromBase() {
        // Only the picture goes back to its start. The records keep their state, so calls in a row
        // step an animation one frame at a time.
        std::memcpy(g_FrameBuffer, base_.data(), kFrameBytes);
        Compose();
    }
    static Picture Parts() { return LayerPicture(g_PartsImage, g_PartsMask); }
    static void PartsRect(Frame& f, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
                          int32_t alpha = 255) {
        Rect(f, Parts(), x, y, w, h, sx, sy, alpha, 0);
    }
    // k0 = -1: one row more, from the row above.
    static void PartsRectFromAbove(Frame& f, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
                                   int32_t alpha = 255) {
        // With a height of 24, Rect covers rows -1 to 23 of both source and target, 25 in all.
        Rect(f, Parts(), x, y, w, h + 1, sx, sy, alpha, -1);
    }
    // One glyph strip: 32-pixel cells of mask band row `bandRow` of the scratch layer onto screen row `row`.
    static void BandRow(Frame& f, int32_t bandRow, int cells, const uint8_t* colour, int32_t row, int32_t x,
                        int32_t pitch) {
        for (int c = 0; c < cells; ++c)
            GlyphRow(f, 599 - row, x + pitch * c, colour, CanvasPixel(g_ScratchLayer, bandRow, 32 * c), 32, 255);
    }
    Frame base_;
};

TEST_F(MenuLayersTest, NumberObjectsDropLeadingZeros) {
    g_GameMode = 2;
    g_Effects[9].kind = 1;
    // A kind 2 object shows its value in a field of three places, with the digits at x, x + width
    // / 2 + 6 and x + width + 12: here 100, 114 and 128. The value is set flush right, so 7 stands
    // alone at 128, while 100 keeps its inner zeros. Digit d comes from source x 16 * d.
    struct Case {
        int32_t value;
        std::vector<std::pair<int32_t, int32_t>> digits; // x, digit
    } cases[] = {
        {7, {{100 + 16 + 12, 7}}},
        {10, {{100 + 8 + 6, 1}, {128, 0}}},
        {100, {{100, 1}, {114, 0}, {128, 0}}},
        {999, {{100, 9}, {114, 9}, {128, 9}}},
    };
    for (const Case& c : cases) {
        g_MenuObjects[3] = PartRecord{100, 50, 16, 16, 0, 200, 0, 0, 2, c.value, 0, 0};
        ComposeFromBase();
        Frame f = base_;
        for (auto [x, digit] : c.digits) PartsRect(f, x, 50, 16, 16, 16 * digit, 200);
        EXPECT_TRUE(SameFrame(f, g_FrameBuffer)) << c.value;
    }
    g_Effects[9].kind = 0;
    ComposeFromBase();
    EXPECT_TRUE(SameFrame(base_, g_FrameBuffer)) << "without record 9 the objects are not drawn";
}

struct Drawn {
    int32_t x, y, w, h, sx, sy, alpha;
};

// Frame by frame, the move record's rectangle while it slides (none while it lies off the screen), then the
// object itself once it stands in its place.
TEST_F(MenuLayersTest, EachSlideRunsToItsPlaceAndMovesOffTheScreenToo) {
    const Drawn none{0, 0, 0, 0, 0, 0, 0};
    // The object's last field picks the direction, 0 to 5. A slide draws and then steps 8 pixels:
    // from the right the edge goes 808, 800, 792, so the third frame shows the first 8 columns.
    // From the left it enters with its right half, 8 columns from source x 64 + 8 = 72. The fading
    // object gains 15 of opacity a frame, from 210 to 225, 240 and 255, and moves by 2 pixels from
    // the frame that reaches 255.
    struct Case {
        const char* why;
        PartRecord object;
        ObjectMoveRecord move;
        std::vector<Drawn> frames;
    } cases[] = {
        {"from the right",
         {760, 100, 16, 16, 0, 0, 0, 0, 4, 0, 0, 0},
         {808, 100, 0, 16, 0, 0, 0, 0, 4, 1, 0, 8},
         {none,
          none,
          {792, 100, 8, 16, 0, 0, 255},
          {784, 100, 16, 16, 0, 0, 255},
          {776, 100, 16, 16, 0, 0, 255},
          {768, 100, 16, 16, 0, 0, 255},
          {760, 100, 16, 16, 0, 0, 255}}},
        {"from the left",
         {16, 100, 16, 16, 64, 0, 0, 0, 4, 0, 0, 1},
         {-8, 100, 0, 16, 80, 0, 0, 0, 4, 1, 0, 8},
         {none,
          none,
          {0, 100, 8, 16, 72, 0, 255},
          {0, 100, 16, 16, 64, 0, 255},
          {8, 100, 16, 16, 64, 0, 255},
          {16, 100, 16, 16, 64, 0, 255}}},
        {"from the top",
         {100, 16, 16, 16, 0, 64, 0, 0, 4, 0, 0, 2},
         {100, -8, 16, 0, 0, 80, 0, 0, 4, 1, 0, 8},
         {none,
          none,
          {100, 0, 16, 8, 0, 72, 255},
          {100, 0, 16, 16, 0, 64, 255},
          {100, 8, 16, 16, 0, 64, 255},
          {100, 16, 16, 16, 0, 64, 255}}},
        {"from the bottom",
         {100, 568, 16, 16, 0, 0, 0, 0, 4, 0, 0, 3},
         {100, 600, 16, 0, 0, 0, 0, 0, 4, 1, 0, 8},
         {none,
          {100, 592, 16, 8, 0, 0, 255},
          {100, 584, 16, 16, 0, 0, 255},
          {100, 576, 16, 16, 0, 0, 255},
          {100, 568, 16, 16, 0, 0, 255}}},
        {"drifting left, fading in after its delay",
         {100, 100, 16, 16, 0, 0, 0, 0, 4, 0, 0, 4},
         {104, 100, 16, 16, 0, 0, 0, 0, 4, 1, 0, 210},
         {{104, 100, 16, 16, 0, 0, 225},
          {104, 100, 16, 16, 0, 0, 240},
          {102, 100, 16, 16, 0, 0, 255},
          {100, 100, 16, 16, 0, 0, 255}}},
        {"drifting right, opaque",
         {100, 100, 16, 16, 0, 0, 0, 0, 4, 0, 0, 5},
         {96, 100, 16, 16, 0, 0, 0, 0, 4, 0, 0, 0},
         {{96, 100, 16, 16, 0, 0, 255}, {98, 100, 16, 16, 0, 0, 255}, {100, 100, 16, 16, 0, 0, 255}}},
    };
    g_GameMode = 2;
    g_Effects[9].kind = 1;
    for (const Case& c : cases) {
        g_MenuObjects[5] = c.object;
        g_ObjectMoves[5] = c.move;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // The object turns from kind 4 to kind 1 during the compose that draws the last
            // sliding step, so the kind is checked before composing: it must already be 1 when the
            // resting frame is drawn.
            const bool placed = i + 1 == c.frames.size();
            ASSERT_EQ(g_MenuObjects[5].kind, placed ? 1 : 4) << c.why << " frame " << i;
            ComposeFromBase();
            Frame f = base_;
            const Drawn& d = c.frames[i];
            if (d.w != 0) PartsRect(f, d.x, d.y, d.w, d.h, d.sx, d.sy, d.alpha);
            EXPECT_TRUE(SameFrame(f, g_FrameBuffer)) << c.why << " frame " << i;
        }
    }
}

TEST_F(MenuLayersTest, TheTitleListShowsSlotsAndTheHoveredSlotsThumbnailAndDate) {
    g_GameMode = 4;
    g_Effects[9].kind = 1;
    const int32_t targets[3] = {0, 3, 9};
    for (int s = 0; s < 3; ++s)
        g_MenuItems[s] = MenuItemRecord{48, 120 + 40 * s, 435, 20, 0, 0, 400, 0, 1, targets[s], 0, 1};
    g_MenuItems[15] = MenuItemRecord{600, 500, 64, 24, 200, 560, 64, 0, 2, 7, 0, 0};
    g_MenuObjects[0] = PartRecord{20, 40, 200, 30, 0, 400, 0, 0, 1, 0, 0, 0};
    g_Effects[7] = EffectRecord{44, 156, 240, 520, 440, 32, 255, 1, 1, 1};
    // The height field is read as the number of date cells: a full line of 26 and two more on a
    // second line.
    g_Effects[6].height = 28;
    ComposeFromBase();

    Frame f = base_;
    PartsRect(f, 44, 156, 440, 32, 240, 520);
    // The thumbnail is 256 by 192 at three bytes per pixel, and its rows run upward: source row 0
    // lands on screen row 319 and row 191 on 128. It is blended without a mask.
    for (int k = 0; k < 192; ++k)
        for (int i = 0; i < 256 * 3; ++i) {
            uint8_t& to = f[PixelAt(800, 600, 518, 319 - k) + size_t(i)];
            to = Step(to, g_MenuPartsImage[size_t(k) * 768 + size_t(i)], 255);
        }
    for (int j = 0; j < 28; ++j) {
        const int c = j % 26, line = j / 26, pixels = c == 25 ? 48 : 32;
        for (int r = 0; r <= 32; ++r)
            GlyphRow(f, 599 - (337 + 35 * line + r), 540 + 19 * c, g_GlyphCanvas,
                     CanvasPixel(g_GlyphMask, 32 * line + r, 32 * c), pixels, 255);
    }
    PartsRect(f, 600, 500, 64, 24, 200 + 64, 560);
    // The three slots' titles (18 cells of their band) and numbers (target + 1), and object 0 over them.
    const auto slotsAndFrame = [&](Frame& frame) {
        const uint8_t* titleColour = g_PartsImage + PixelAt(800, 600, 416, 552);
        for (int s = 0; s < 3; ++s) {
            const MenuItemRecord& item = g_MenuItems[s];
            for (int r = 0; r < 32; ++r) BandRow(frame, 32 * s + r, 18, titleColour, item.y + r - 1, item.x, 24);
            const int n = targets[s] + 1;
            // A two-digit number puts its tens at x 16 and its units at 30, while a single digit
            // stands between them at 25. Target 9 gives 10: tens from source x 656, units from
            // 640.
            if (n >= 10) PartsRect(frame, 16, item.y + 4, 16, 16, 640 + 16 * (n / 10), 584);
            PartsRect(frame, n >= 10 ? 30 : 25, item.y + 4, 16, 16, 640 + 16 * (n % 10), 584);
        }
        PartsRectFromAbove(frame, 20, 40, 200, 30, 0, 400);
    };
    slotsAndFrame(f);
    EXPECT_TRUE(SameFrame(f, g_FrameBuffer));

    // Off the slots (record 7's counter 15: the first title item) there is no thumbnail and no date.
    g_Effects[7] = EffectRecord{600, 450, 0, 0, 64, 24, 255, 20, 1, 15};
    g_MenuItems[15].kind = 0;
    ComposeFromBase();
    Frame g = base_;
    PartsRect(g, 600, 450, 64, 24, 0, 0);
    slotsAndFrame(g);
    EXPECT_TRUE(SameFrame(g, g_FrameBuffer));
}

TEST_F(MenuLayersTest, TheHoveredItemsCounterReadsRightToLeft) {
    g_GameMode = 2;
    g_Effects[7] = EffectRecord{100, 100, 0, 0, 64, 24, 255, 0, 1, 5};
    // The counter is drawn from its right end: 12, then cell 10 between the numbers, then 3. Tens
    // sit 9 pixels left of their units; the separating cell sits 8 left of a tens digit but 10
    // left of a lone digit, as 391 to 383 and 300 to 290 show.
    g_LinkRecords[5] = LinkRecord{400, 50, 8, 10, 0, 200, 0, 0, 16, 12, 0, 3};
    g_LinkRecords[6] = LinkRecord{300, 50, 8, 10, 0, 200, 0, 0, 16, 9, 0, 14};
    // Filled in like the others, so its absence from the picture is down to the index 31 and not
    // to an empty record.
    g_LinkRecords[31] = LinkRecord{200, 50, 8, 10, 0, 200, 0, 0, 16, 1, 0, 1};
    struct Case {
        int32_t hovered;
        std::vector<std::pair<int32_t, int32_t>> cells; // x, cell
    } cases[] = {
        {5, {{400, 2}, {391, 1}, {383, 10}, {375, 3}}},
        {6, {{300, 9}, {290, 10}, {282, 4}, {273, 1}}},
        {31, {}},
    };
    for (const Case& c : cases) {
        g_Effects[7].rate = c.hovered;
        ComposeFromBase();
        Frame f = base_;
        PartsRect(f, 100, 100, 64, 24, 0, 0);
        for (auto [x, cell] : c.cells) PartsRect(f, x, 50, 8, 10, 8 * cell, 200);
        EXPECT_TRUE(SameFrame(f, g_FrameBuffer)) << "item " << c.hovered << (c.hovered == 31 ? ": never drawn" : "");
    }
}

TEST_F(MenuLayersTest, TheAnimatedHighlightLoopsOrPlaysOnceAndOpensTheGate) {
    g_GameMode = 19;
    g_Effects[7] = EffectRecord{0, 0, 0, 0, 0, 0, 255, 0, 1, 0};
    // Three cells, two to a row: cell c from (16 (c mod 2), 400 + 16 (c div 2)); each shows for two frames.
    g_Effects[28] = EffectRecord{200, 300, 0, 400, 16, 16, 0, 2, 0x01, 3};
    // After cell 2 the loop returns to cell 0. Cell 2 opens the second row of cells: source x 16 *
    // (2 % 2) = 0, source y 400 + 16 = 416.
    const int32_t loopCells[] = {0, 0, 1, 1, 2, 2, 0, 0};
    for (int32_t cell : loopCells) {
        ComposeFromBase();
        Frame f = base_;
        PartsRect(f, 200, 300, 16, 16, 16 * (cell % 2), 400 + 16 * (cell / 2));
        EXPECT_TRUE(SameFrame(f, g_FrameBuffer)) << "cell " << cell;
    }
    g_Effects[28] = EffectRecord{200, 300, 0, 400, 16, 16, 0, 2, 0x10, 2};
    g_ScriptRunnable = 0;
    const struct {
        int32_t cell, kindAfter;
        uint8_t gateAfter;
    } once[] = {{0, 0x10, 0}, {0, 0x10, 0}, {1, 0x10, 0}, {1, 0x20, 0}, {0, 0x40, 1}, {0, 0x40, 1}};
    // Kind 0x10 plays two cells for two frames each. The fourth frame ends the last cell and
    // leaves kind 0x20; the fifth goes back to cell 0, sets 0x40 and opens the gate, and the sixth
    // changes nothing more.
    for (const auto& step : once) {
        ComposeFromBase();
        Frame f = base_;
        PartsRect(f, 200, 300, 16, 16, 16 * step.cell, 400);
        EXPECT_TRUE(SameFrame(f, g_FrameBuffer));
        EXPECT_EQ(g_Effects[28].kind, step.kindAfter);
        EXPECT_EQ(g_ScriptRunnable, step.gateAfter);
    }
}

TEST_F(MenuLayersTest, TheUnlockGatedMenuShowsLockedItemsByTheCellToTheRight) {
    g_GameMode = 17;
    // The last two fields of an item are its row and column in this table. Item 4 points at
    // [1][6], which is set, so it is missing from the expected picture; item 3 points at [1][5]
    // and is drawn from source x 128 + 64 = 192.
    g_UnlockFlags[1][6] = 1;
    g_MenuItems[3] = MenuItemRecord{100, 100, 64, 24, 0, 0, 128, 40, 2, 0, 1, 5};
    g_MenuItems[4] = MenuItemRecord{100, 140, 64, 24, 0, 0, 128, 40, 2, 0, 1, 6};
    g_MenuItems[5] = MenuItemRecord{100, 180, 64, 24, 0, 0, 128, 40, 2, 0, 3, 0};
    g_MenuObjects[2] = PartRecord{300, 0, 32, 20, 0, 300, 0, 0, 1, 0, 0, 0};
    g_MenuObjects[6] = PartRecord{300, 100, 8, 16, 0, 320, 0, 0, 2, 4, 0, 0};
    ComposeFromBase();
    Frame f = base_;
    PartsRectFromAbove(f, 100, 100, 64, 24, 128 + 64, 40);
    PartsRectFromAbove(f, 100, 180, 64, 24, 128 + 64, 40); // an unlock row outside the table counts as locked
    PartsRectFromAbove(f, 300, 0, 32, 20, 0, 300);
    // A number takes no extra row from above. With width 8 its units digit stands at 300 + 8 + 12
    // = 320.
    PartsRect(f, 300 + 8 + 12, 100, 8, 16, 4 * 8, 320);
    EXPECT_TRUE(SameFrame(f, g_FrameBuffer));
}

TEST_F(MenuLayersTest, TitleAnimationsWalkTheirSegmentsAndRest) {
    g_Effects[29].kind = 1;
    TitleAnimeRecord& title = g_TitleAnimes[1];
    title.segmentCount = 2;
    title.restFrames = 2;
    title.state = 1;
    title.cells = 2;
    title.cellWidth = 16;
    title.segments[0] = TitleAnimeSegment{2, 100, 100, 16, 16, 0, 500, 8, 0};
    title.segments[1] = TitleAnimeSegment{1, 300, 300, 16, 16, 32, 540, 0, 0};
    // Segment 0 lasts two frames and moves 8 pixels to the right, segment 1 lasts one, then two
    // frames draw nothing. The picture cell is not reset with the position: the last frame is back
    // at (100, 100) but takes source x 16, the second cell.
    const Drawn frames[] = {
        {100, 100, 16, 16, 0, 500, 255}, {108, 100, 16, 16, 0, 500, 255}, {300, 300, 16, 16, 48, 540, 255},
        {0, 0, 0, 0, 0, 0, 0},           {0, 0, 0, 0, 0, 0, 0},           {100, 100, 16, 16, 16, 500, 255}};
    for (const Drawn& d : frames) {
        ComposeFromBase();
        Frame f = base_;
        if (d.w != 0) PartsRect(f, d.x, d.y, d.w, d.h, d.sx, d.sy);
        EXPECT_TRUE(SameFrame(f, g_FrameBuffer)) << d.x;
    }
    g_Effects[29].kind = 0;
    ComposeFromBase();
    EXPECT_TRUE(SameFrame(base_, g_FrameBuffer)) << "off while record 29 is off";
}

TEST_F(MenuLayersTest, ButtonChoicesDrawTheirTextsAndTheGaugeGrowsThenShakes) {
    g_GameMode = 10;
    g_Effects[22] = EffectRecord{0, 0, 0, 0, 0, 0, 2, 1, 1, 2};
    for (int k = 0; k < 3; ++k) g_MenuObjects[k] = PartRecord{64, 300 + 56 * k, 664, 48, 0, 48 * k, 0, 0, 1, 0, 0, 0};
    g_MenuObjects[4] = PartRecord{600, 200, 64, 20, 0, 560, 0, 3, 1, 128, 0, 0};
    // The fill starts at height 8 and gains 8 a frame: 8, 16, then 20, where the height of object
    // 4 stops it. Once full it stands 3 rows too low in one frame and 3 too high in the next.
    g_MenuObjects[5] = PartRecord{600, 200, 64, 8, 64, 560, 0, 0, 1, 0, 0, 0};
    g_Effects[7] = EffectRecord{64, 300, 76, 0, 664, 48, 255, 0, 1, 0};
    const uint8_t* textColour = g_PartsImage + PixelAt(800, 600, 768, 127);
    const struct { int32_t fillY, fillHeight; } frames[] = {{200, 8}, {200, 16}, {203, 20}, {197, 20}};
    for (const auto& step : frames) {
        ComposeFromBase();
        Frame f = base_;
        for (int k = 0; k < 3; ++k) {
            PartsRect(f, 64, 300 + 56 * k, 664, 48, 0, 48 * k);
            // Two buttons carry text although three are drawn. Mask row 0 is left out, so the
            // first text row falls 12 below the button's top.
            if (k < 2)
                for (int r = 1; r < 32; ++r) BandRow(f, 32 * k + r, 26, textColour, 300 + 56 * k + 11 + r, 182, 24);
        }
        // The gauge's frame takes its opacity, 128, from the object's tenth field, while the fill
        // is opaque. The rectangle at x 643 overlaps both, so it has to follow them, and the
        // highlight goes on last.
        PartsRect(f, 600, 200, 64, 20, 0, 560, 128);
        PartsRect(f, 600, step.fillY, 64, step.fillHeight, 64, 560);
        PartsRect(f, 643, 200, 112, 32, 643, 560 - 32, 128);
        for (int i = 0; i < 3; ++i) PartsRect(f, 627 - 16 * i, 406, 16, 20, 400, 300);
        PartsRect(f, 64, 300, 664, 48, 76, 0);
        EXPECT_TRUE(SameFrame(f, g_FrameBuffer)) << step.fillY << " " << step.fillHeight;
    }
}

TEST_F(MenuLayersTest, TheCountdownGaugeMovesWithTheTimeAndRestsAtTheEnd) {
    struct Case {
        int32_t state, gaugeStep;
        uint32_t elapsed;
        Drawn cell;
    } cases[] = {
        {1, 10, 1234, {251, 358, 24, 24, 96, 350, 255}},
        {1, 10, 1350, {263, 358, 24, 24, 96 + 24, 350, 255}},
        {1, 0, 1234, {616, 358, 24, 24, 96, 350, 255}},
        {2, 3, 0, {776, 358, 24, 24, 96 + 72, 350, 255}},
    };
    for (const Case& c : cases) {
        // The start time lies elapsed before kT0. At step 10 the cell stands at 128 + elapsed /
        // 10, so 1234 gives 251 and 1350 gives 263. In state 2 it rests at 776, where its 24
        // pixels end at the frame's right edge.
        g_ChoiceTimer = ChoiceTimer{kT0 - c.elapsed, 5000, c.gaugeStep, c.state};
        ComposeFromBase();
        Frame f = base_;
        PartsRect(f, c.cell.x, c.cell.y, c.cell.w, c.cell.h, c.cell.sx, c.cell.sy);
        EXPECT_TRUE(SameFrame(f, g_FrameBuffer)) << c.state << " " << c.elapsed;
    }
}

TEST_F(MenuLayersTest, TheMovieMenuDrawsAtItsLevelWithTheLoopToggle) {
    g_GameMode = 40;
    // Level 160 of record 9 applies to the object, the toggle and the highlight alike, although
    // record 7 itself has level 0.
    g_Effects[9] = EffectRecord{0, 0, 0, 0, 0, 0, 160, 0, 1, 0};
    g_MenuObjects[1] = PartRecord{10, 10, 32, 16, 0, 100, 0, 0, 1, 0, 0, 0};
    g_MenuObjects[18] = PartRecord{10, 50, 32, 16, 0, 100, 0, 0, 1, 0, 0, 0}; // past the first 18
    // Both items lie at the same place, and the loop flag chooses between them: 18 when it is 0,
    // 19 when it is 1.
    g_MenuItems[18] = MenuItemRecord{500, 500, 64, 24, 0, 120, 0, 0, 2, 0, 0, 0};
    g_MenuItems[19] = MenuItemRecord{500, 500, 64, 24, 64, 120, 0, 0, 4, 0, 0, 0};
    g_Effects[7] = EffectRecord{500, 500, 128, 120, 64, 24, 0, 0, 1, 0};
    for (uint8_t loop : {0, 1}) {
        g_MovieLoopFlag = loop;
        ComposeFromBase();
        Frame f = base_;
        PartsRectFromAbove(f, 10, 10, 32, 16, 0, 100, 160);
        PartsRectFromAbove(f, 500, 500, 64, 24, loop != 0 ? 64 : 0, 120, 160);
        PartsRect(f, 500, 500, 64, 24, 128, 120, 160);
        EXPECT_TRUE(SameFrame(f, g_FrameBuffer)) << int(loop);
    }
}

TEST_F(MenuLayersTest, MenusThirtyToThirtyTwoTakeNumberCellsFromTheCharacterPictures) {
    g_GameMode = 31;
    g_MenuObjects[0] = PartRecord{10, 10, 32, 16, 0, 100, 0, 0, 1, 0, 0, 0};
    // In this mode a kind 2 object is not split into digits: its whole 32 by 16 rectangle is taken
    // from a character picture, blended through that picture's own mask.
    g_MenuObjects[1] = PartRecord{100, 10, 32, 16, 40, 100, 0, 0, 2, 0, 0, 0};
    g_MenuObjects[2] = PartRecord{200, 10, 32, 16, 80, 100, 0, 0, 3, 0, 0, 1};
    ComposeFromBase();
    Frame f = base_;
    PartsRect(f, 10, 10, 32, 16, 0, 100);
    Rect(f, LayerPicture(g_CharacterImage0, g_CharacterMask0), 100, 10, 32, 16, 40, 100, 255, 0);
    Rect(f, LayerPicture(g_CharacterImage1, g_CharacterMask1), 200, 10, 32, 16, 80, 100, 255, 0);
    EXPECT_TRUE(SameFrame(f, g_FrameBuffer));
}

} // namespace
