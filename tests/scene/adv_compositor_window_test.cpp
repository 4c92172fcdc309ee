// The adventure compositor's message window: alphas, body, side menu, buttons, notice, free part and name.
#include "adv_compositor_fixture.h"

namespace compositor_test {
namespace {

// Checks the compositor's message window and what is drawn with it: body, side menu, buttons, save
// notice, free part and name plate. Each test fills the global effect, layout and part records,
// draws the expected result into a snapshot of the frame, runs Compose() and compares the two.
// Compose() also writes back into some records, such as the window's level, so several tests check
// those afterwards and set them anew for each case. Where pictures overlap, the order of the
// expected calls is the drawing order under test.
Picture Parts() { return LayerPicture(g_PartsImage, g_PartsMask); }

// Starts from an all-zero record, so open, countOrState and the hover fields are off unless the
// caller sets them; enabled is 1 because a button without it is the special case.
WindowButton Button(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) {
    WindowButton b{};
    b.x = x, b.y = y, b.width = w, b.height = h, b.srcX = sx, b.srcY = sy, b.enabled = 1;
    return b;
}

// The offsets move only the source rectangle: a button changes its look by taking another part of
// the parts picture while its place on screen stays put.
void ExpectButton(Frame& f, const WindowButton& b, int32_t alpha, int32_t dx = 0, int32_t dy = 0) {
    Rect(f, Parts(), b.x, b.y, b.width, b.height, b.srcX + dx, b.srcY + dy, alpha, 1);
}

TEST_F(CompositorTest, ShownWindowTakesTheWindowColourAlphaForItsBody) {
    // An ordinary height, an empty window and one taller than the screen. The last must stop at
    // 600 rows, or 1000 x 2400 bytes would run past the end of the frame.
    for (int32_t rows : {166, 0, 1000}) {
        g_Effects[5].kind = kKindShown;
        // Set again on each pass because Compose() replaces it: a shown window ignores its stored
        // level and takes kWindowAlpha, which the last check confirms.
        g_Effects[5].level = 40;
        g_Effects[5].height = rows;
        Pattern(g_FrameBuffer, kFrameBytes, 3);
        Frame expected = Snapshot(g_FrameBuffer);
        // The first rows x 800 pixels of the buffer: the bottom rows of both pictures; at most the whole frame.
        MaskedAll(expected, g_PartsImage, g_PartsMask, kWindowAlpha, size_t(std::min(rows, 600)) * 2400);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << rows << " rows";
        EXPECT_EQ(g_Effects[5].level, kWindowAlpha);
    }
}

TEST_F(CompositorTest, WindowIsNotDrawnWhenHidden) {
    g_Effects[5].kind = kKindShown;
    g_Effects[5].height = 166;
    // Everything else asks for a visible window, so an unchanged frame can be put down to the
    // mode.
    g_GameMode = 5;
    const Frame before = Snapshot(g_FrameBuffer);
    Compose();
    EXPECT_TRUE(SameFrame(before, g_FrameBuffer));
}

TEST_F(CompositorTest, FadingWindowIsLoweredForGoodWhileItsButtonsKeepTheLevelBefore) {
    struct Case {
        const char* what;
        int32_t level, partsAlpha, bodyAlpha;
    } cases[] = {
        {"below the window alpha: both at the level", 120, 120, 120},
        {"above it (a level from a save): parts clamped to 256, body lowered", 300, 256, kWindowAlpha},
    };
    // Lies inside the body's bottom 166 rows (screen rows 434 to 599), so the test also fixes that
    // buttons are drawn over the body.
    const WindowButton option = Button(600, 500, 64, 26, 200, 40);
    g_WindowLayout[6] = option;
    g_Effects[16].kind = kKindShown;
    for (const Case& c : cases) {
        g_Effects[5].kind = kKindFadeIn;
        // The buttons take the level before it is lowered to the window alpha. A level of 300
        // therefore gives them 256, while the body and the stored level end at kWindowAlpha.
        g_Effects[5].level = c.level;
        g_Effects[5].height = 166;
        Pattern(g_FrameBuffer, kFrameBytes, 4);
        Frame expected = Snapshot(g_FrameBuffer);
        MaskedAll(expected, g_PartsImage, g_PartsMask, c.bodyAlpha, 166 * 2400);
        ExpectButton(expected, option, c.partsAlpha);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
        EXPECT_EQ(g_Effects[5].level, std::min(c.level, kWindowAlpha)) << c.what;
    }
}

TEST_F(CompositorTest, WindowPictureBodyIgnoresTheWindowColour) {
    Frame image(kFrameBytes + 3), mask(kFrameBytes + 3);
    Pattern(image.data(), image.size(), 70);
    MaskPattern(mask.data(), mask.size(), 71);
    g_WindowImage = image.data();
    g_WindowMask = mask.data();
    // Source row 419 differs from screen row 420 on purpose, so swapping the two, or using one for
    // both, would shift the picture.
    const WindowButton body = Button(16, 420, 768, 170, 16, 419);
    g_WindowLayout[0] = body;
    for (int32_t kind : {kKindShown, kKindFadeOut}) {
        g_Effects[5].kind = kind;
        // Tells the two kinds apart: a shown window picture is drawn at 255 whatever the level
        // says, a fading one at exactly 77. Neither takes kWindowAlpha as the plain body does.
        g_Effects[5].level = 77;
        Pattern(g_FrameBuffer, kFrameBytes, 6);
        Frame expected = Snapshot(g_FrameBuffer);
        Rect(expected, LayerPicture(image.data(), mask.data()), 16, 420, 768, 170, 16, 419,
             kind == kKindShown ? 255 : 77, 1);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << "kind " << kind;
    }
}

TEST_F(CompositorTest, SideMenuSubWindowAndLock) {
    g_Effects[5].kind = kKindShown;
    const WindowButton sub = Button(0, 300, 128, 40, 0, 10);
    WindowButton side = Button(700, 100, 96, 200, 600, 100);
    side.enabled = 0; // not tested: only open and the panel flag count
    side.open = 1;
    side.countOrState = 1;
    // Lies within the side menu's rectangle and so has to be drawn after it.
    const WindowButton parts = Button(704, 120, 64, 30, 500, 0);
    WindowButton lock = Button(720, 60, 32, 20, 300, 300);
    lock.countOrState = 1;
    g_WindowLayout[1] = sub;
    g_WindowLayout[17] = side;
    g_WindowLayout[18] = parts;
    g_WindowLayout[19] = lock;
    Frame expected = Snapshot(g_FrameBuffer);
    ExpectButton(expected, sub, 255);
    ExpectButton(expected, side, 255);
    ExpectButton(expected, parts, 255);
    // A set countOrState moves the lock's source 32 pixels to the right, which is the width of the
    // lock itself.
    ExpectButton(expected, lock, 255, 32);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));

    // Closing the menu removes only layout entry 17. Entry 18 is still drawn, and the lock goes
    // back to its unshifted source.
    g_WindowLayout[17].open = 0;
    g_WindowLayout[19].countOrState = 0;
    // A fresh background is needed, as the frame still shows the open menu from the first half.
    Pattern(g_FrameBuffer, kFrameBytes, 7);
    expected = Snapshot(g_FrameBuffer);
    ExpectButton(expected, sub, 255);
    ExpectButton(expected, parts, 255);
    ExpectButton(expected, lock, 255);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << "side menu closed, lock free";
}

TEST_F(CompositorTest, ButtonsShowTheLookOfTheirState) {
    struct Case {
        const char* what;
        int layout;
        void (*setUp)();
        int32_t dx, dy;
    } cases[] = {
        {"VOICE without a voice", 9, [] {}, 0, 0},
        {"VOICE with a voice: 26 rows down", 9, [] { g_Backlog[0].voiceNumber = 12; }, 0, 26},
        {"VOICE with a voice and a window picture: its height down", 9,
         [] {
             // With a window picture the second look lies one button height down, 24 rows here,
             // instead of the fixed 26.
             g_Backlog[0].voiceNumber = 12;
             g_WindowPictureRecord.kind = 1;
         },
         0, 24},
        {"ERASE at rest", 7, [] {}, 0, 0},
        {"ERASE while a click is awaited", 7, [] { g_ClickWait = 1; }, 0, 26},
        {"ERASE in a choice mode", 7, [] { g_GameMode = 34; }, 0, 26},
        {"ERASE with a window picture stays", 7,
         [] {
             // The awaited click alone would move the source 26 rows down; the window picture
             // cancels that.
             g_ClickWait = 1;
             g_WindowPictureRecord.kind = 1;
         },
         0, 0},
        {"AUTO while auto runs: 68 pixels right", 10, [] { g_AutoActive = 1; }, 68, 0},
        {"AUTO with a window picture stays", 10,
         [] {
             // Likewise for AUTO: with a window picture the 68 pixel shift is dropped although
             // auto is running.
             g_AutoActive = 1;
             g_WindowPictureRecord.kind = 1;
         },
         0, 0},
        {"SKIP while skipping", 11, [] { g_SkipActive = 1; }, 68, 0},
        {"SKIP at rest", 11, [] { g_AutoActive = 1; }, 0, 0},
        {"QSAVE with the save buttons shown", 4, [] { g_Effects[16].param = 255; }, 0, 0},
        {"LOAD with the save buttons shown", 3, [] { g_Effects[16].param = 1; }, 0, 0},
        {"OPTION", 6, [] {}, 0, 0},
        {"LOG", 12, [] {}, 0, 0},
        {"EXIT", 8, [] {}, 0, 0},
    };
    // The size of 64 x 24 matches neither fixed step, 68 across or 26 down, so a step wrongly
    // derived from the button's size would show.
    const WindowButton button = Button(520, 552, 64, 24, 96, 60);
    for (const Case& c : cases) {
        ResetScene();
        g_Effects[5].kind = kKindShown;
        g_Effects[16].kind = kKindShown;
        // The same button goes into a different slot each time, so only the slot number decides
        // which rule applies.
        g_WindowLayout[c.layout] = button;
        // Has to follow ResetScene and the common settings, since some cases change record 16 or
        // the mode on top of them.
        c.setUp();
        Pattern(g_FrameBuffer, kFrameBytes, 11);
        Frame expected = Snapshot(g_FrameBuffer);
        ExpectButton(expected, button, 255, c.dx, c.dy);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
}

TEST_F(CompositorTest, ButtonsNeedTheirRecordAndSaveButtonsTheirParameter) {
    g_Effects[5].kind = kKindShown;
    // The slots come out at x 260, 340, 420 and 500. At 64 pixels wide they do not overlap, so the
    // order of the expected calls below does not matter.
    for (int layout : {2, 3, 4, 5}) g_WindowLayout[layout] = Button(100 + 80 * layout, 560, 64, 24, 8 * layout, 60);
    // One snapshot serves all three steps because the first two must leave the frame untouched.
    const Frame before = Snapshot(g_FrameBuffer);
    g_Effects[16].kind = kKindShown;
    Compose();
    EXPECT_TRUE(SameFrame(before, g_FrameBuffer)) << "save buttons without record 16's parameter";
    g_Effects[16].kind = 0;
    g_Effects[16].param = 1;
    Compose();
    EXPECT_TRUE(SameFrame(before, g_FrameBuffer)) << "no buttons without record 16 or a window picture";
    // Record 16 is still off here and its parameter still 1: the window picture stands in for the
    // record's kind.
    g_WindowPictureRecord.kind = 1;
    Frame expected = before;
    for (int layout : {4, 5, 2, 3}) ExpectButton(expected, g_WindowLayout[layout], 255);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << "a window picture shows them";
}

TEST_F(CompositorTest, StripWindowPartsAndLayoutRectangle) {
    g_Effects[5].kind = kKindFadeIn;
    // A fading window hands its level to the strip, the window parts and the layout rectangle
    // alike, so 200 is expected for all of them although records 17 and 18 have level 0.
    g_Effects[5].level = 200;
    g_Effects[16].kind = kKindShown;
    g_Effects[18] = EffectRecord{40, 0, 16, 0, 320, 20, 0, 0, kKindShown, 0};
    g_Effects[17] = EffectRecord{500, 30, 8, 64, 96, 40, 0, 0, kKindShown, 0};
    g_WindowParts[2] = Button(10, 10, 40, 16, 700, 500);
    g_WindowParts[5] = Button(300, 200, 128, 8, 0, 590);
    // Covers the whole screen, so if enabled were ignored the comparison could not miss it.
    g_WindowParts[6] = Button(0, 0, 800, 600, 0, 0);
    g_WindowParts[6].enabled = 0;
    Frame expected = Snapshot(g_FrameBuffer);
    // The strip: parts rows 172 + k onto screen rows 574 + k, k = 1 .. height.
    Rect(expected, Parts(), 40, 574, 320, 20, 16, 172, 200, 1);
    ExpectButton(expected, g_WindowParts[2], 200);
    ExpectButton(expected, g_WindowParts[5], 200);
    Rect(expected, Parts(), 500, 30, 96, 40, 8, 64, 200, 1);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
}

TEST_F(CompositorTest, QuickSaveNoticeFadesOutOver32Frames) {
    g_Effects[5].kind = kKindShown;
    g_Effects[16].kind = kKindShown;
    // Record 25 gives only the place and the source; the notice's size of 128 x 23 is fixed, as
    // the record's own width and height are 0.
    g_Effects[25] = EffectRecord{600, 400, 0, 270, 0, 0, 0, 0, kKindShown, 0};
    g_Effects[26].kind = kKindShown;
    g_Effects[26].level = 128;
    Frame expected = Snapshot(g_FrameBuffer);
    // Two frames more than the fade takes, to see that nothing more is drawn once it has ended.
    for (int32_t frame = 0; frame < 34; ++frame) {
        const int32_t level = 128 - 4 * frame;
        // The notice is drawn 30 above its level: 158 in frame 0 and 4 + 30 = 34 in frame 31, so
        // it vanishes from a faint picture and not from zero. The expectation piles up because the
        // frame is not repainted.
        if (frame < 32) Rect(expected, Parts(), 600, 400, 128, 23, 0, 270, level + 30, 0);
        Compose();
        ASSERT_TRUE(SameFrame(expected, g_FrameBuffer)) << "frame " << frame;
        // In frame 31 the level drops from 4 to 0, and the record is switched off in that same
        // frame.
        EXPECT_EQ(g_Effects[26].kind, frame < 31 ? kKindShown : 0) << "frame " << frame;
        if (frame < 32) {
            EXPECT_EQ(g_Effects[26].level, level - 4) << "frame " << frame;
        }
    }
}

TEST_F(CompositorTest, QuickSaveNoticeAboveHalfIsOpaque) {
    g_Effects[5].kind = kKindShown;
    g_Effects[16].kind = kKindShown;
    // The position record has kind 0 here, so only record 26 decides whether the notice shows. The
    // place hangs over the left and bottom edges to test clipping.
    g_Effects[25] = EffectRecord{-40, 590, 0, 270, 0, 0, 0, 0, 0, 0};
    g_Effects[26].kind = kKindShown;
    // One above 128, the highest level at which the notice is drawn at level + 30; beyond it the
    // alpha is 255. The level still falls by 4 a frame.
    g_Effects[26].level = 129;
    Frame expected = Snapshot(g_FrameBuffer);
    Rect(expected, Parts(), -40, 590, 128, 23, 0, 270, 255, 0);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
    EXPECT_EQ(g_Effects[26].level, 125);
}

TEST_F(CompositorTest, FreePartFromItsOwnPicture) {
    constexpr int32_t kWidth = 48, kHeight = 20;
    ASSERT_TRUE(AllocateFreeSpace(kWidth, kHeight));
    const size_t bytes = size_t(kWidth) * kHeight * 3;
    Pattern(g_FreeSpaceImage, bytes, 80);
    MaskPattern(g_FreeSpaceMask, bytes, 81);
    // The expectation is drawn from copies, so it does not depend on the live planes that
    // Compose() works with.
    const Frame image(g_FreeSpaceImage, g_FreeSpaceImage + bytes), mask(g_FreeSpaceMask, g_FreeSpaceMask + bytes);
    // Starting at source column 8 and row 4 of a 48 x 20 picture leaves 40 columns and 16 rows to
    // draw, although the record asks for the full size.
    g_FreeParts = FreePartsRecord{300, 590, 8, 4, kWidth, kHeight, 170, 3, 1, 0};
    g_Effects[5].kind = kKindShown;
    Frame expected = Snapshot(g_FrameBuffer);
    // Rows and columns past the picture's own size are cut off, as are those below the screen.
    Rect(expected, Picture{image.data(), mask.data(), kWidth, kHeight}, 300, 590, kWidth, kHeight, 8, 4, 170, 0);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
    // Clearing the flags alone must hide the part; its place, size and picture stay valid.
    g_FreeParts.flags = 0;
    Pattern(g_FrameBuffer, kFrameBytes, 82);
    const Frame before = Snapshot(g_FrameBuffer);
    Compose();
    EXPECT_TRUE(SameFrame(before, g_FrameBuffer)) << "hidden";
}

TEST_F(CompositorTest, PlainNameWindowAtTheWindowLevel) {
    // The record's own level of 255 is not what the plate is drawn with: the fading case expects
    // the window's 90.
    g_Effects[8] = EffectRecord{9, 435, 272, 34, 136, 34, 255, 2, kKindShown, 0};
    struct Case {
        const char* what;
        int32_t mode, windowKind, windowLevel, param, historyName, alpha;
    } cases[] = {
        {"a shown window: 255", 0, kKindShown, 0, 2, 0, 255},
        {"a fading window: its level", 0, kKindFadeIn, 90, 2, 0, 90},
        {"no name window", 0, kKindShown, 0, 0, 0, -1},
        {"history view: the record at the cursor decides", 6, kKindShown, 0, 0, 4, 255},
        {"history view without a name", 6, kKindShown, 0, 2, 0, -1},
        {"window hidden", 5, kKindShown, 0, 2, 0, -1},
    };
    for (const Case& c : cases) {
        g_GameMode = c.mode;
        g_Effects[5].kind = c.windowKind;
        g_Effects[5].level = c.windowLevel;
        // No body rows, so the name plate is tested without the window behind it.
        g_Effects[5].height = 0;
        g_Effects[8].param = c.param;
        // In the history view this entry replaces the record's param as the test for a name. It
        // decides only whether the plate is drawn: name 4 still uses the source at 272, 34.
        g_Backlog[0].nameWindow = c.historyName;
        Pattern(g_FrameBuffer, kFrameBytes, 12);
        Frame expected = Snapshot(g_FrameBuffer);
        // An alpha of -1 marks the cases in which no plate is expected.
        if (c.alpha >= 0) Rect(expected, Parts(), 9, 435, 136, 34, 272, 34, c.alpha, 0);
        // The history view also shows its icon, here in its first cell.
        g_Effects[7].param = int32_t(kT0);
        if (c.mode == 6) Rect(expected, Parts(), 706, 540, 32, 32, 256, 300, 255, 0);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
}

TEST_F(CompositorTest, NameTemplateCellAndItsPlace) {
    const Picture plate = LayerPicture(g_NameTemplateImage, g_NameTemplateMask);
    struct Case {
        const char* what;
        int32_t cursorName, recentName, mode, clickWait;
        bool namePosition, drawn;
        int32_t x, width, name;
    } cases[] = {
        {"the current speaker: width 256, x 0 without a name position", 5, 0, 0, 1, false, true, 0, 256, 5},
        {"the current speaker at the layout's name position", 7, 0, 0, 1, true, true, 40, 256, 7},
        {"no speaker, the last one shown at the name position", 0, 2, 2, 1, true, true, 40, 136, 2},
        {"no speaker and no name position, waiting: nothing", 0, 2, 2, 1, false, false, 40, 136, 0},
        {"no speaker in mode 27: the last one at x 0", 0, 3, 27, 1, false, true, 0, 256, 3},
        {"no speaker in mode 1 with no click awaited: the last one at x 0", 0, 4, 1, 0, false, true, 0, 256, 4},
    };
    g_NameTemplateOn = 1;
    for (const Case& c : cases) {
        ResetScene();
        g_NameTemplateOn = 1;
        g_GameMode = c.mode;
        g_ClickWait = c.clickWait;
        // The window itself is not drawn (the window step would have lowered the level first): the template
        // takes the level as it was, and the record is lowered after.
        g_Effects[5].kind = 0;
        g_Effects[5].level = 300;
        // The starting x 40 and width 136 are what the results are measured against: the case that
        // draws nothing must leave both unchanged.
        g_Effects[8] = EffectRecord{40, 430, 0, 0, 136, 34, 180, 1, kKindShown, 0};
        g_WindowLayout[16].enabled = c.namePosition ? 1 : 0;
        g_Backlog[0].nameWindow = c.cursorName;
        g_Backlog[1].nameWindow = c.recentName;
        Pattern(g_FrameBuffer, kFrameBytes, 13);
        Frame expected = Snapshot(g_FrameBuffer);
        // Names count from 1, three to a row of 256 pixel cells, and the sheet's first row is kept
        // for the empty plate. Name 5 gives 4 % 3 = 1 and 4 / 3 + 1 = 2, so the source is 256, 64;
        // name 7 gives 0, 96. For name 0 the result has no meaning and is not used.
        const int32_t sx = ((c.name - 1) % 3) * 256, sy = ((c.name - 1) / 3 + 1) * 32;
        if (c.drawn) {
            // The empty plate goes down first at full 256 and at full width. The name cell follows
            // at record 8's level of 180, narrower only when an earlier speaker is shown at the
            // name position.
            Rect(expected, plate, c.x, 430, 256, 33, 0, 0, 256, 0);
            Rect(expected, plate, c.x, 430, c.width, 33, sx, sy, 180, 0);
        }
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
        // The chosen place, width and source are stored back into record 8, so a later frame
        // starts from these values and not from the original ones.
        EXPECT_EQ(g_Effects[8].x, c.x) << c.what;
        EXPECT_EQ(g_Effects[8].width, c.width) << c.what;
        if (c.drawn) {
            EXPECT_EQ(g_Effects[8].srcX, sx) << c.what;
            EXPECT_EQ(g_Effects[8].srcY, sy) << c.what;
        }
        EXPECT_EQ(g_Effects[5].level, kWindowAlpha) << c.what;
    }
}

} // namespace
} // namespace compositor_test
