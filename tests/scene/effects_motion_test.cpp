// The slide styles and the jitter of the classic picture, and the object parts' fades and move.
#include "common/rand15.h"
#include "scene/effect_fixture.h"

namespace {

using namespace effect_test;

// Steps until the effect ends (at most `limit` frames); the number of frames it took, or -1.
int32_t FramesUntilEnd(int32_t limit) {
    // The check follows the step and counting starts at 1, so the frame in which the effect ends
    // is counted too. Each step, the last one included, has to return 1; kinds that return 2 when
    // they end do not fit this helper.
    for (int32_t frame = 1; frame <= limit; ++frame) {
        EXPECT_EQ(StepActiveEffect(), 1) << frame;
        if (g_ActiveEffect == 0) return frame;
    }
    return -1;
}

// The six placement fields of record 3.
struct Place {
    int32_t x, y, srcX, srcY, width, height;
};

// Styles 2 and 3 run past the full size: eight steps of 40 take the height from 0 to 320 and the
// moving edge from 300 to -20. Styles 8 and 10 also end at height 320, but their positions stop at
// 0. Style 4, the jitter, has tests of its own.
struct SlideCase {
    int32_t style;
    Place start;
    int32_t frames; // until the end
    Place finish;
};

// d = 40, full size 400 x 300.
const SlideCase kSlides[] = {
    {0, {0, 0, 400, 0, 0, 300}, 10, {0, 0, 0, 0, 400, 300}},
    {1, {400, 0, 0, 0, 0, 300}, 10, {0, 0, 0, 0, 400, 300}},
    {2, {0, 0, 0, 300, 400, 0}, 8, {0, 0, 0, -20, 400, 320}},
    {3, {0, 300, 0, 0, 400, 0}, 8, {0, -20, 0, 0, 400, 320}},
    {5, {0, 0, 0, 0, 0, 300}, 10, {0, 0, 0, 0, 640, 300}},
    {6, {400, 0, 400, 0, 0, 300}, 10, {0, 0, 0, 0, 400, 300}},
    {7, {0, 0, 0, 0, 400, 0}, 8, {0, 0, 0, 0, 400, 480}},
    {8, {0, 300, 0, 300, 400, 0}, 8, {0, 0, 0, 0, 400, 320}},
    {9, {200, 0, 200, 0, 0, 300}, 10, {0, 0, 0, 0, 400, 300}},
    {10, {0, 150, 0, 150, 400, 0}, 8, {0, 0, 0, 0, 400, 320}},
};

void StartSlide(int32_t style, const Place& place) {
    g_Effects[3] =
        EffectRecord{place.x, place.y, place.srcX, place.srcY, place.width, place.height, 255, 0, kKindShown, 0};
    // Record 4 drives the picture in record 3. Its rate holds the distance per frame, its level
    // the style number until the end sets it to 255, and its width and height the full size to
    // reach.
    Start(4, kKindSlideStyle, 40, style);
    g_Effects[4].width = 400;
    g_Effects[4].height = 300;
}

void ExpectPlacement(const Place& expected) {
    const EffectRecord& picture = g_Effects[3];
    EXPECT_EQ(picture.x, expected.x);
    EXPECT_EQ(picture.y, expected.y);
    EXPECT_EQ(picture.srcX, expected.srcX);
    EXPECT_EQ(picture.srcY, expected.srcY);
    EXPECT_EQ(picture.width, expected.width);
    EXPECT_EQ(picture.height, expected.height);
}

TEST_F(EffectTest, EachSlideStyleEndsAtItsFullSize) {
    for (const SlideCase& c : kSlides) {
        SCOPED_TRACE(c.style);
        ResetScene();
        StartSlide(c.style, c.start);
        EXPECT_EQ(FramesUntilEnd(100), c.frames);
        ExpectPlacement(c.finish);
        EXPECT_EQ(g_Effects[4].level, 255);
        EXPECT_EQ(g_Effects[4].kind, kKindShown);
        EXPECT_EQ(g_ScriptRunnable, 1);
    }
}

TEST_F(EffectTest, ASlideStyleAboveTenDoesNothing) {
    StartSlide(11, Place{1, 2, 3, 4, 5, 6});
    // The -1 means that all 20 steps returned 1 and record 4 was still active after the last, so
    // the script stays held.
    EXPECT_EQ(FramesUntilEnd(20), -1);
    ExpectPlacement(Place{1, 2, 3, 4, 5, 6});
    EXPECT_EQ(g_ActiveEffect, 4);
}

TEST_F(EffectTest, SlideStylesStepOnlyWhileRecordFourIsActive) {
    StartSlide(0, Place{0, 0, 400, 0, 0, 300});
    // The same kind on record 3 is stepped over: the width stays 0, where style 0 on record 4
    // would have widened it.
    g_Effects[3].kind = kKindSlideStyle;
    g_ActiveEffect = 3;
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(g_Effects[3].width, 0);
}

// The engine's generator, written out: the jitter's draws.
struct ReferenceRand {
    uint32_t state;
    int32_t Next() {
        // The product wraps modulo 2^32, which the unsigned type guarantees. The draw is bits 16
        // to 30 of the state, so it runs from 0 to 32767.
        state = state * 214013u + 2531011u;
        return int32_t((state >> 16) & 0x7FFF);
    }
};

// Where grid position r (1 to 9) puts the picture for offset d and full size 400 x 300.
Place GridPlace(int32_t r, int32_t d) {
    const int32_t column = (r - 1) % 3; // 0 left, 1 middle, 2 right
    const int32_t row = (r - 1) / 3;    // 0 top, 1 middle, 2 bottom
    Place place{};
    // For r = 1 and d = 40 this gives x 0, srcX 40, width 360 and y 40, srcY 0, height 260. What
    // is taken off the size always equals the shift, so the picture stays within 400 x 300. For r
    // = 5 nothing is shifted.
    place.x = column == 2 ? d : 0;
    place.srcX = column == 0 ? d : 0;
    place.width = column == 1 ? 400 : 400 - d;
    place.y = row == 0 ? d : 0;
    place.srcY = row == 2 ? d : 0;
    place.height = row == 1 ? 300 : 300 - d;
    return place;
}

TEST_F(EffectTest, TheJitterMovesOnItsGridSixteenTimesThenRestsInTheMiddle) {
    SeedRand15(12345);
    // Both generators start from the same seed and draw once per step, so one extra draw on either
    // side would put every later frame out of step.
    ReferenceRand rand{12345};
    StartSlide(4, Place{});
    for (int32_t frame = 1; frame <= 16; ++frame) {
        SCOPED_TRACE(frame);
        // The scaled draw is 0 to 8, and 9 only for a draw of exactly 32767. This must be worked
        // out before the step, because it compares with the rate the previous step left in record
        // 3.
        int32_t r = int32_t(rand.Next() * 9.0 / 32767.0);
        // A repeat moves on by one and wraps: a raw 4 that meets rate 4 gives position 6, a raw 8
        // that meets rate 8 gives position 1.
        if (r == g_Effects[3].rate) r = (r + 1) % 9;
        r += 1;
        const EffectRecord& now = g_Effects[3];
        // A copy is needed because now refers to the live record, which the step changes. Position
        // 10 is off the grid and leaves the picture where it was.
        const Place before{now.x, now.y, now.srcX, now.srcY, now.width, now.height};
        ASSERT_EQ(StepActiveEffect(), 1);
        ASSERT_EQ(g_ActiveEffect, 4);
        if (r == 10)
            ExpectPlacement(before);
        else
            ExpectPlacement(GridPlace(r, 40));
    }
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(g_ActiveEffect, 0);
    ExpectPlacement(GridPlace(5, 40));
    EXPECT_EQ(g_Effects[4].kind, kKindShown);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

TEST_F(EffectTest, AJitterCountAtOrAboveSixteenEndsAtOnce) {
    for (int32_t count : {16, 17, 1000000}) {
        SCOPED_TRACE(count);
        ResetScene();
        StartSlide(4, Place{});
        // Record 3's param counts the jitter frames already done. With 15 there is one more move
        // and then the closing frame, so the effect takes 2 frames; from 16 on only the closing
        // frame is left.
        g_Effects[3].param = count;
        EXPECT_EQ(FramesUntilEnd(1), 1);
        ExpectPlacement(GridPlace(5, 40));
    }
    ResetScene();
    StartSlide(4, Place{});
    g_Effects[3].param = 15;
    EXPECT_EQ(FramesUntilEnd(5), 2);
}

TEST_F(EffectTest, ObjectPartsFadeInAndOutOnTheirRecordsRate) {
    g_Effects[23].kind = kKindShown;
    // Record 24 drives the picture in record 23, and its level picks the action: 1 fades in, 2
    // moves, 3 fades out.
    EffectRecord& motion = Start(24, kKindObjectParts, 6200, 1);
    At(412);
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(g_Effects[23].level, 255);
    At(413);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(g_Effects[23].level, 255);
    EXPECT_EQ(motion.kind, 0);
    EXPECT_EQ(motion.level, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);

    Start(24, kKindObjectParts, 6200, 3);
    // This is far past the fade's end, so a single step takes the picture from shown to removed.
    At(1000);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(g_Effects[23].level, 0);
    EXPECT_EQ(g_Effects[23].kind, 0);
    EXPECT_EQ(motion.kind, 0);
    EXPECT_EQ(g_ActiveEffect, 0);
}

TEST_F(EffectTest, ObjectPartsMoveToTheirTargetAndEndTheFrameAfterArriving) {
    g_Effects[23] = EffectRecord{0, 100, 0, 0, 50, 50, 255, 0, kKindShown, 0};
    EffectRecord& motion = Start(24, kKindObjectParts, 0, 2);
    motion.x = 100;
    motion.y = 50;
    // For a move, x and y are the target and srcX and srcY the step on each axis. Each axis stops
    // at its own target: y goes 100, 80, 60 and then 50 instead of 40, and waits there while x
    // goes on to 100.
    motion.srcX = 30;
    motion.srcY = 20;
    const int32_t xs[] = {30, 60, 90, 100};
    const int32_t ys[] = {80, 60, 50, 50};
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(StepActiveEffect(), 1);
        EXPECT_EQ(g_Effects[23].x, xs[frame]);
        EXPECT_EQ(g_Effects[23].y, ys[frame]);
        EXPECT_EQ(g_ActiveEffect, 24);
    }
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(motion.kind, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

TEST_F(EffectTest, ObjectPartsStepsOfZeroOrLessMoveByOne) {
    // The direction comes from the target, not from the sign of the step: x rises from 10 and y
    // falls from 20 by 1 a frame. Both arrive in the second step and the third ends the move.
    for (int32_t step : {0, -4}) {
        g_Effects[23] = EffectRecord{10, 20, 0, 0, 8, 8, 255, 0, kKindShown, 0};
        EffectRecord& motion = Start(24, kKindObjectParts, 0, 2);
        motion.x = 12;
        motion.y = 18;
        motion.srcX = step;
        motion.srcY = step;
        StepActiveEffect();
        EXPECT_EQ(g_Effects[23].x, 11) << step;
        EXPECT_EQ(g_Effects[23].y, 19) << step;
        StepActiveEffect();
        StepActiveEffect();
        EXPECT_EQ(g_ActiveEffect, 0) << step << ": arrived, the move ends";
        EXPECT_EQ(g_ScriptRunnable, 1);
    }
}

TEST_F(EffectTest, TheObjectPartsBitOfAnotherRecordIsASpriteRunAndNotStepped) {
    EffectRecord& sprite = Start(3, kKindObjectParts, 6200, 1);
    // Record 24 gets the fade-in action as well, so a step that wrongly went to it would show in
    // record 23's level.
    g_Effects[24].level = 1;
    At(5000);
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(sprite.level, 1);
    EXPECT_EQ(g_Effects[23].level, 0);
    EXPECT_EQ(g_ActiveEffect, 3);
}

} // namespace
