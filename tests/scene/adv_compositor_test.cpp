// The adventure compositor's scene layers: background, JPEG sequences, overlays and changes, characters, fades.
#include "common/rand15.h"

#include "adv_compositor_fixture.h"

namespace compositor_test {
namespace {

// The alpha column is the weight expected after clamping. In Step a weight of 256 gives the source
// exactly, while 255 can fall one short: from 0 towards 200 it gives 200 x 255 >> 8 = 199.
TEST_F(CompositorTest, BackgroundCrossFadesAtItsLevel) {
    struct Case {
        const char* what;
        int32_t kind, level, alpha;
    } cases[] = {
        {"a fade in at level 128", kKindFadeIn, 128, 128},
        {"at its end: kind 1, level 255 (not an exact copy)", kKindShown, 255, 255},
        {"a level from a save above the range is clamped", kKindShown, 900, 256},
        {"a negative level draws nothing", kKindShown, -5, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from the same noise, since the frame composed before it has changed the
        // buffer.
        Pattern(g_FrameBuffer, kFrameBytes, 99);
        Frame expected = Snapshot(g_FrameBuffer);
        CrossFadeAll(expected, g_BackgroundLayer, c.alpha);
        g_Effects[1].kind = c.kind;
        g_Effects[1].level = c.level;
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
}

TEST_F(CompositorTest, BackgroundOfKindZeroKeepsThePreviousFrame) {
    // The level is full while the kind stays 0 from the reset, so the test shows that the kind
    // alone switches the layer off.
    g_Effects[1].level = 255;
    const Frame before = Snapshot(g_FrameBuffer);
    Compose();
    EXPECT_TRUE(SameFrame(before, g_FrameBuffer));
    // The next layers are drawn over those old pixels.
    g_Effects[10].kind = kKindFadeIn;
    g_Effects[10].level = 64;
    // The background still has kind 0, so the expected frame starts from the old pixels. At level
    // 64 a byte of 0 under a source of 200 becomes 200 x 64 >> 8 = 50.
    Frame expected = before;
    CrossFadeAll(expected, g_IncomingLayer, 64);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
}

// Without an open movie every decode reports a wrap, so each composed frame is the end of a pass.
TEST_F(CompositorTest, JpegSequenceStopsAtItsWrapLimitOrAtOnce) {
    struct Case {
        const char* what;
        int32_t kind, wrapLimit, framesToStop;
    } cases[] = {
        {"counted wraps (0x1000) stop at the limit", 0x1000, 3, 3},
        {"a single run (0x4000) stops at its first wrap", 0x4000, 0, 1},
    };
    for (const Case& c : cases) {
        // Clears the movie state the previous case left, so that the wraps are counted from the
        // start again.
        ResetScene();
        g_Effects[1].kind = c.kind;
        // A rate other than 0 makes its return to 0 at the stop visible.
        g_Effects[1].rate = 7;
        g_TempMovieState.active = 1;
        g_TempMovieState.wrapLimit = c.wrapLimit;
        // The script is held here, and the compositor has to release it on the frame that ends the
        // sequence, not before.
        g_ScriptRunnable = 0;
        // With a limit of 3 the loop composes frames 1 and 2, which must change nothing, and the
        // call after it is the third. With a stop at frame 1 the loop does not run.
        for (int32_t frame = 1; frame < c.framesToStop; ++frame) {
            Compose();
            EXPECT_EQ(g_Effects[1].kind, c.kind) << c.what << " after frame " << frame;
            EXPECT_EQ(g_ScriptRunnable, 0) << c.what;
        }
        Compose();
        EXPECT_EQ(g_Effects[1].kind, kKindShown) << c.what;
        EXPECT_EQ(g_Effects[1].rate, 0) << c.what << ": the next frame is the returned one";
        EXPECT_EQ(g_TempMovieState.active, 0) << c.what;
        EXPECT_EQ(g_ScriptRunnable, 1) << c.what;
    }
}

TEST_F(CompositorTest, JpegFrameIsCopiedIntoTheBackgroundAt255) {
    g_Effects[1].kind = 0x800;
    // The direction is reversed here: the frame buffer is the source and the background the
    // target. Weight 255 goes through the usual step, so the result is not always an exact copy.
    Frame expected = Snapshot(g_BackgroundLayer);
    CrossFadeAll(expected, g_FrameBuffer, 255);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_BackgroundLayer));
    EXPECT_EQ(g_Effects[1].kind, 0x800) << "a pass-counted movie never stops in the compositor";
}

TEST_F(CompositorTest, RandomMovieListPicksAnotherMovieAfterItsLoops) {
    // The generator written out: state x 214013 + 2531011, bits 16 to 30.
    uint32_t state = 4242;
    // This keeps its own state and is called once for each expected pick. A draw too many or too
    // few in the compositor would put the two sequences out of step in later rounds.
    auto nextRandom = [&state] {
        state = state * 214013u + 2531011u;
        return int32_t((state >> 16) & 0x7FFF);
    };
    // Both generators start from 4242. The first draw is 13891, and 13891 % 3 = 1, so the first
    // round goes from entry 0 to entry 1.
    SeedRand15(4242);
    g_Effects[1].kind = 0x2000;
    g_SelectPlayState.loopLimit = 2;
    g_SelectPlayState.variantCount = 3;
    for (int i = 0; i < 10; ++i) {
        // The two bytes make the movie number: entry 0 gives 1 x 255 + 0 = 255, entry 1 gives 520
        // and entry 2 gives 785. Ten entries are filled, but variantCount limits the pick to the
        // first three.
        g_JpegBackground.movies[i][0] = uint8_t(i + 1); // h x 255 + l
        g_JpegBackground.movies[i][1] = uint8_t(10 * i);
    }
    for (int round = 0; round < 6; ++round) {
        const int32_t previous = g_Effects[1].param;
        Compose();
        EXPECT_EQ(g_SelectPlayState.iteration, 1);
        EXPECT_EQ(g_Effects[1].param, previous) << "no pick before the loop limit";
        Compose();
        EXPECT_EQ(g_SelectPlayState.iteration, 0);
        // A draw equal to the previous entry moves on by one and wraps: with 2 playing, a draw of
        // 2 becomes 3 and then 0. So the same movie never follows itself while there are three
        // variants.
        int32_t pick = nextRandom() % 3;
        if (pick == previous) pick += 1;
        pick %= 3;
        EXPECT_EQ(g_Effects[1].param, pick) << "round " << round;
        EXPECT_NE(g_Effects[1].param, previous) << "round " << round;
        EXPECT_EQ(g_JpegBackground.openMovie, (pick + 1) * 255 + 10 * pick) << "round " << round;
    }
}

TEST_F(CompositorTest, RandomMovieListWithoutVariantsPicksNothing) {
    g_Effects[1].kind = 0x2000;
    // 5 and 77 are marks that must survive. With a loop limit of 1 the first frame ends the loop,
    // so the iteration returns to 0 although nothing can be picked.
    g_Effects[1].param = 5;
    g_SelectPlayState.loopLimit = 1;
    g_JpegBackground.openMovie = 77;
    Compose();
    EXPECT_EQ(g_SelectPlayState.iteration, 0);
    EXPECT_EQ(g_Effects[1].param, 5);
    EXPECT_EQ(g_JpegBackground.openMovie, 77);
}

// A wipe's mask as the wipe leaves it: whole columns of every 32-pixel stripe already revealed.
void StripeMask(uint8_t* mask, int32_t revealedColumns) {
    // Cleared first, so only the revealed columns let the source through. With 11 revealed,
    // columns 0 to 10, 32 to 42 and so on are 255 in each row.
    std::memset(mask, 0, kFrameBytes);
    for (int32_t row = 0; row < 600; ++row)
        for (int32_t x = 0; x < 800; ++x)
            if (x % 32 < revealedColumns) std::memset(mask + (size_t(row) * 800 + size_t(x)) * 3, 255, 3);
}

TEST_F(CompositorTest, OverlaysAndChangesBlendOverTheBackground) {
    struct Case {
        const char* what;
        int32_t overlayKind, changeKind, ruleKind;
        void (*expect)(Frame&);
    } cases[] = {
        {"screen overlay cross-fade (0x02) at its level", 0x02, 0, 0,
         [](Frame& f) { CrossFadeAll(f, g_CharacterImage0, 90); }},
        {"screen overlay masked (0x10) at 255", 0x10, 0, 0,
         [](Frame& f) { MaskedAll(f, g_CharacterImage0, g_CharacterMask0, 255); }},
        {"background cross-fade (0x08) at record 2's level", 0, 0x08, 0,
         [](Frame& f) { CrossFadeAll(f, g_IncomingLayer, 150); }},
        {"a stripe wipe in progress (0x10) through the scratch mask", 0, 0x10, 0,
         [](Frame& f) { MaskedAll(f, g_IncomingLayer, g_ScratchLayer, 150); }},
        {"cross-fade and masked bits together: both, in that order", 0, 0x800000 | 0x20, 0,
         [](Frame& f) {
             // Record 2's level serves both passes. From 0 towards 200 at 150 the cross-fade gives
             // 117; under a mask byte of 255 the second pass raises that to 165, and under 0 it
             // stays 117.
             CrossFadeAll(f, g_IncomingLayer, 150);
             MaskedAll(f, g_IncomingLayer, g_ScratchLayer, 150);
         }},
        {"a soft rule transition in progress (record 27 kind 4) at 255", 0, 0, 4,
         [](Frame& f) { MaskedAll(f, g_IncomingLayer, g_ScratchLayer, 255); }},
        {"a graded rule transition (8, with the no-click bit) at 255", 0, 0, 8 | 0x10,
         [](Frame& f) { MaskedAll(f, g_IncomingLayer, g_ScratchLayer, 255); }},
        {"a hard rule transition draws nothing here", 0, 0, 2, [](Frame&) {}},
    };
    StripeMask(g_ScratchLayer, 11);
    for (const Case& c : cases) {
        g_Effects[30] = EffectRecord{};
        g_Effects[30].kind = c.overlayKind;
        g_Effects[30].level = 90;
        g_Effects[2] = EffectRecord{};
        g_Effects[2].kind = c.changeKind;
        // The levels 90, 150 and 200 differ, so a blend that took its level from the wrong record
        // would show. Record 27 gets only a kind: the 255 its cases expect is not taken from a
        // level set here.
        g_Effects[2].level = 150;
        g_Effects[27].kind = c.ruleKind;
        g_Effects[1].kind = kKindShown;
        g_Effects[1].level = 200;
        Pattern(g_FrameBuffer, kFrameBytes, 5);
        Frame expected = Snapshot(g_FrameBuffer);
        // The background comes first in every case, so the case that draws nothing more must still
        // match this blend.
        CrossFadeAll(expected, g_BackgroundLayer, 200);
        c.expect(expected);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
}

TEST_F(CompositorTest, CharacterSlotsAndTheirChange) {
    const Picture slot0 = LayerPicture(g_CharacterImage0, g_CharacterMask0);
    const Picture slot1 = LayerPicture(g_CharacterImage1, g_CharacterMask1);
    const Picture change = LayerPicture(g_IncomingLayer, g_ScratchLayer);
    // The widths are multiples of 8, because Rect draws nothing when the row's bytes are not. The
    // source rows 40 and 30 are set from the start, though only a cropped slot uses them.
    g_Effects[3] = EffectRecord{100, 50, 8, 40, 200, 300, 180, 0, kKindShown, 0};
    // At y = -20 the first 20 rows fall above the screen, so screen row 0 shows source row 20, or
    // row 50 once the slot is cropped.
    g_Effects[4] = EffectRecord{420, -20, 16, 30, 256, 500, 90, 0, kKindFadeIn, 0};
    g_Effects[15] = EffectRecord{300, 100, 24, 60, 160, 120, 70, 0, kKindShown, 0};
    {
        SCOPED_TRACE("both slots at their levels from source row 0, then the change");
        Frame expected = Snapshot(g_FrameBuffer);
        Rect(expected, slot0, 100, 50, 200, 300, 8, 0, 180, 0);
        Rect(expected, slot1, 420, -20, 256, 500, 16, 0, 90, 0);
        // The change covers columns 300 to 459 and slot 1 starts at 420, so they overlap and the
        // order of drawing matters.
        Rect(expected, change, 300, 100, 160, 120, 24, 0, 70, 0);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
    }
    {
        SCOPED_TRACE("a cropped slot 0 is drawn alone, at 255, with its source row");
        // The record's level is still 180, but the cropped slot ignores it. Slot 1 and the change
        // keep their kinds and must be left out all the same.
        g_Effects[3].kind = 0x8000;
        Pattern(g_FrameBuffer, kFrameBytes, 8);
        Frame expected = Snapshot(g_FrameBuffer);
        Rect(expected, slot0, 100, 50, 200, 300, 8, 40, 255, 0);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
    }
    {
        SCOPED_TRACE("a cropped slot 1 likewise, when slot 0 is not cropped");
        g_Effects[3].kind = kKindShown;
        g_Effects[4].kind = 0x8000;
        Pattern(g_FrameBuffer, kFrameBytes, 9);
        Frame expected = Snapshot(g_FrameBuffer);
        Rect(expected, slot1, 420, -20, 256, 500, 16, 30, 255, 0);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
    }
    {
        SCOPED_TRACE("no slot shown: the change is not drawn either");
        // Record 15 is still of the shown kind, so this proves that the change depends on a slot
        // being shown.
        g_Effects[3].kind = g_Effects[4].kind = 0;
        const Frame before = Snapshot(g_FrameBuffer);
        Compose();
        EXPECT_TRUE(SameFrame(before, g_FrameBuffer));
    }
}

TEST_F(CompositorTest, FadeOverlayPlainMaskedWipedAndAfterLoad) {
    struct Case {
        const char* what;
        int32_t kind, level, param, noticeKind;
        void (*expect)(Frame&);
    } cases[] = {
        {"plain fade at its level", kKindFadeIn, 128, 0, 0, [](Frame& f) { CrossFadeAll(f, g_IncomingLayer, 128); }},
        {"a masked fade (parameter set) at its level", kKindFadeIn, 128, 1, 0,
         [](Frame& f) { MaskedAll(f, g_IncomingLayer, g_ScratchLayer, 128); }},
        {"a wiped FadeOUT in stripes grows through the wipe at 255", kKindStripeWipe, 37, 0, 0,
         [](Frame& f) { MaskedAll(f, g_IncomingLayer, g_ScratchLayer, 255); }},
        {"a wiped FadeOUT in bands, likewise", kKindBandWipe, 37, 1, 0,
         [](Frame& f) { MaskedAll(f, g_IncomingLayer, g_ScratchLayer, 255); }},
        {"the wipe's end: kind 1, level 255, by the plain rule", kKindShown, 255, 0, 0,
         [](Frame& f) { CrossFadeAll(f, g_IncomingLayer, 255); }},
        {"a load fade (record 25 bit 0x40000000) with record 10 at rest", 0, 200, 1, kKindLoadFade,
         [](Frame& f) { CrossFadeAll(f, g_IncomingLayer, 200); }},
        {"no fade", 0, 200, 0, kKindShown, [](Frame&) {}},
    };
    // The wipes, the masked fade and their expected frames all read this mask: 20 of every 32
    // columns take the overlay and the other 12 keep the frame.
    StripeMask(g_ScratchLayer, 20);
    for (const Case& c : cases) {
        g_Effects[10] = EffectRecord{};
        g_Effects[10].kind = c.kind;
        g_Effects[10].level = c.level;
        // The parameter chooses the mask only for an ordinary fade. The two wipes are masked with
        // it at 0 and at 1, and the load fade stays plain with it at 1.
        g_Effects[10].param = c.param;
        // Assigned in every case, so a load fade cannot carry over. The last case gives it the
        // shown kind, which must not draw record 10 although its level is 200.
        g_Effects[25].kind = c.noticeKind;
        Pattern(g_FrameBuffer, kFrameBytes, 21);
        Frame expected = Snapshot(g_FrameBuffer);
        c.expect(expected);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
}

TEST_F(CompositorTest, MaskedScreenFadeDrawsWhileItsFlagsRun) {
    for (int32_t flags : {0x2, 0x4, 0x8, 0x200, 0x400, 0x800, 0x10, 0x1000000}) {
        g_MaskFade.flags = flags;
        Pattern(g_FrameBuffer, kFrameBytes, 30);
        Frame expected = Snapshot(g_FrameBuffer);
        // 0xE0E joins the first six flags of the list. The last two, 0x10 and 0x1000000, lie
        // outside it and must leave the frame alone.
        if ((flags & 0xE0E) != 0) MaskedAll(expected, g_IncomingLayer, g_ScratchLayer, 255);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << "flags " << flags;
    }
}

TEST_F(CompositorTest, CaptionDimsTheSceneThroughTheScratchMask) {
    g_Effects[31].kind = kKindShown;
    g_Effects[31].level = 160;
    Frame expected = Snapshot(g_FrameBuffer);
    // The scratch mask still has the runs of 0, 255 and partial bytes from SetUp. Where it is 0
    // the scene stays; where it is 255, a byte of 0 under a source of 200 becomes 199 and then 199
    // x 160 >> 8 = 124.
    MaskedAll(expected, g_IncomingLayer, g_ScratchLayer, 160);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
}

} // namespace
} // namespace compositor_test
