// The progress rule, the timed fades on the virtual clock, the dispatch order, the reveal and the stripe wipes.
#include "scene/effect_fixture.h"

#include <algorithm>
#include <vector>

namespace {

using namespace effect_test;
using platform::headless::AdvanceClock;
using platform::headless::SetClock;

// The two times differ because a fade is over when its level passes 255, not when it reaches it.
// The figures fit ms * rate / 10000, cut to a whole number: at rate 1593, 1601 ms gives 255.04 and
// 1608 ms gives 256.15, so the level rests at 255 from 1601 to 1607.
struct FadeEnd {
    int32_t rate;
    uint32_t fullMs; // the first millisecond a rising level is 255
    uint32_t endMs;  // the first millisecond it is past 255
};
// The four command speeds, then the fade back in after a load.
const FadeEnd kFadeEnds[] = {
    {1593, 1601, 1608}, {2800, 911, 915}, {4500, 567, 569}, {6200, 412, 413}, {3000, 850, 854},
};

TEST(EffectProgress, RisingAndFallingFadesEndInTheirMillisecond) {
    for (const FadeEnd& end : kFadeEnds) {
        SCOPED_TRACE(end.rate);
        // These are the four milliseconds around the two steps, where a rounding difference would
        // show first.
        for (uint32_t ms : {end.fullMs - 1, end.fullMs, end.endMs - 1, end.endMs})
            EXPECT_EQ(EffectProgress(ms, end.rate), ReferenceProgress(ms, end.rate)) << ms;
        EXPECT_LT(EffectProgress(end.fullMs - 1, end.rate), 255);
        EXPECT_EQ(EffectProgress(end.fullMs, end.rate), 255);
        // Rising: still running a millisecond before the end, over at it.
        EXPECT_LE(EffectProgress(end.endMs - 1, end.rate), 255);
        EXPECT_GT(EffectProgress(end.endMs, end.rate), 255);
        // Falling from 255: the mirror.
        EXPECT_GE(255 - EffectProgress(end.endMs - 1, end.rate), 0);
        // The falling level ends by going below 0: at 255 - 256 = -1, in the same millisecond in
        // which the rising level passes 255.
        EXPECT_LT(255 - EffectProgress(end.endMs, end.rate), 0);
    }
    // 1600 * 1593 / 10000 is 254.88 and 1601 * 1593 / 10000 is 255.04. Rounding to the nearest
    // number would give 255 for both.
    EXPECT_EQ(EffectProgress(1600, 1593), 254);
    EXPECT_EQ(EffectProgress(1601, 1593), 255);
}

TEST(EffectProgress, FollowsTheSinglePrecisionRuleAtEveryMillisecond) {
    // The list includes the rates in use, very slow and very fast ones and a negative one, for
    // which the progress runs below 0.
    for (int32_t rate : {1, 255, 1593, 2800, 3000, 4500, 6200, 9999, 10000, 123457, -1593}) {
        SCOPED_TRACE(rate);
        for (uint32_t ms = 0; ms <= 20000; ++ms) ASSERT_EQ(EffectProgress(ms, rate), ReferenceProgress(ms, rate)) << ms;
        // A start time of 0 on our clock: the whole uptime has passed (held at 2^30 when beyond).
        const uint32_t uptime = 0x10000000u;
        // The uptime is 268435456 ms. Of these rates only 123457 goes past the limit, with about
        // 3.3 thousand million against 2^30, or 1073741824.
        EXPECT_EQ(EffectProgress(uptime, rate),
                  std::clamp<int64_t>(ReferenceProgress(uptime, rate), -(1 << 30), 1 << 30));
    }
}

TEST(EffectProgress, FarPastTheEndItHoldsSoTheFallingLevelStaysInRange) {
    // Unlimited, the result would be about 8.6 * 10^14, far outside 32 bits. Held at 2^30, 255
    // minus the progress still fits and is still negative, so a falling fade counts as over.
    EXPECT_EQ(EffectProgress(0xFFFFFFFFu, 2000000000), 1 << 30);
    EXPECT_EQ(EffectProgress(0xFFFFFFFFu, -2000000000), -(1 << 30));
    EXPECT_LT(255 - EffectProgress(0xFFFFFFFFu, 2000000000), 0);
}

TEST(EffectProgress, SpeedsMapToTheirRates) {
    // Speeds 1 to 4 have their own rates; 9 and -1 stand for values outside that range, which get
    // the rate of speed 4.
    const int32_t expected[][2] = {{1, 1593}, {2, 2800}, {3, 4500}, {4, 6200}, {9, 6200}, {-1, 6200}};
    for (const auto& pair : expected) EXPECT_EQ(RateForSpeed(pair[0]), pair[1]) << pair[0];
}

TEST_F(EffectTest, AFadeInEndsInTheFirstFrameAtOrAfterItsEnd) {
    EffectRecord& background = Start(1, kKindFadeIn, 1593);
    uint32_t ms = 0;
    // The loop covers the frames before the end at 1608 ms. A frame is 33 ms, so the 49th advance
    // reaches 1617, the first frame at or past the end, and the fade finishes there.
    for (; ms < 1608; ms += kFramePeriodMs) {
        ASSERT_EQ(StepActiveEffect(), 1) << ms;
        EXPECT_EQ(background.level, ReferenceProgress(ms, 1593)) << ms;
        EXPECT_EQ(background.kind, kKindFadeIn);
        EXPECT_EQ(g_ScriptRunnable, 0);
        AdvanceClock(kFramePeriodMs);
    }
    EXPECT_EQ(ms, 49u * kFramePeriodMs);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(background.level, 255);
    EXPECT_EQ(background.kind, kKindShown);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
    // With no active effect the step returns 0, which sets an idle frame apart from a running one
    // (1) and an ended fade (2).
    EXPECT_EQ(StepActiveEffect(), 0);
}

TEST_F(EffectTest, AFadeOutFromFullEndsRemovedInItsFrame) {
    EffectRecord& picture = Start(3, kKindFadeOut, 6200, 255);
    // Frames 0 to 12 cover 0 to 396 ms, where the level is still 255 - 245 = 10. The next frame is
    // at 429 ms, past the end at 413, and removes the picture.
    for (int frame = 0; frame < 13; ++frame) {
        ASSERT_EQ(StepActiveEffect(), 1) << frame;
        EXPECT_EQ(picture.level, 255 - ReferenceProgress(frame * kFramePeriodMs, 6200));
        AdvanceClock(kFramePeriodMs);
    }
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(picture.level, 0);
    EXPECT_EQ(picture.kind, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

TEST_F(EffectTest, AFadeAcrossTheClockWrapEndsOnTime) {
    // The clock is 256 ms short of its wrap, so it reads 156 when 412 ms have passed. The elapsed
    // time has to be an unsigned difference; comparing the raw times would make the start look
    // later than now.
    SetClock(0xFFFFFF00u);
    Start(1, kKindFadeIn, 6200);
    SetClock(0xFFFFFF00u + 412u);
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(g_Effects[1].level, 255);
    SetClock(0xFFFFFF00u + 413u);
    EXPECT_EQ(StepActiveEffect(), 2);
}

TEST_F(EffectTest, EndingAtTheNextStepWorksRightAfterTheClockStarts) {
    SetClock(0x10000000u);
    Fill(g_IncomingLayer, 0x5A);
    // At rate 255 this fade needs 10040 ms to pass its end, and the clock does not move after
    // Start. So it can only be the call below that makes the next step the last one.
    EffectRecord& change = Start(2, kKindCrossFade, 255, 255);
    EndEffectAtNextStep();
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(change.kind, 0);
    EXPECT_EQ(change.level, 0);
    EXPECT_TRUE(AllBytes(g_BackgroundLayer, kFrameBytes, 0x5A));
    EXPECT_EQ(g_ScriptRunnable, 1);
}

TEST_F(EffectTest, SpecialValuesAndSettledKindsStepNoRecord) {
    // A record with a live kind behind each value proves the step does not reach it.
    for (int32_t active : {kEffectHold, kEffectFreePartsFade, kEffectPictureMotion, 7, -3, 64}) {
        SCOPED_TRACE(active);
        ResetScene();
        g_Effects[32].kind = kKindFadeIn;
        g_Effects[7].kind = kKindShown;
        g_ActiveEffect = active;
        g_ScriptRunnable = 0;
        // The whole table is copied and compared byte for byte, so a change to any record is
        // noticed, not just to the two set up here.
        std::vector<EffectRecord> before(g_Effects, g_Effects + kEffectRecordCount);
        At(5000);
        // The step returns 1 because the active index is not 0, even though it changes no record.
        // Nothing here ends such a value either: the index and the closed gate stay as they are.
        EXPECT_EQ(StepActiveEffect(), 1);
        EXPECT_EQ(g_ActiveEffect, active);
        EXPECT_EQ(g_ScriptRunnable, 0);
        EXPECT_EQ(0, std::memcmp(before.data(), g_Effects, sizeof g_Effects));
    }
}

TEST_F(EffectTest, MaskFadeAndRuleTransitionComeBeforeTheRecordsKind) {
    Start(2, kKindFadeIn, 6200);
    // While the mask fade's flags are set it takes the step. Record 2 is the active one and its
    // fade would be over after 1000 ms, yet its level is still 0.
    g_MaskFade.flags = 2;
    At(1000);
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(g_Effects[2].level, 0);
    g_MaskFade.flags = 0;
    // Record 27 has the same fade-in kind that raises the level on other records. Ending with kind
    // 0 and a level other than 255 shows that the record's index decided the step.
    Start(27, kKindFadeIn, 6200);
    At(2000);
    EXPECT_EQ(StepActiveEffect(), 1);
    // The rule transition's own step ran (its hard kind ended it at once), not the record's fade-in.
    EXPECT_EQ(g_Effects[27].kind, 0);
    EXPECT_NE(g_Effects[27].level, 255);
}

TEST_F(EffectTest, TheWindowFadesOutWithItsTextAndNamePlate) {
    g_Effects[1].kind = kKindFadeIn; // with g_ActiveEffect 1 the window fade comes first
    g_Effects[5].kind = kKindFadeOut;
    g_Effects[5].level = 255;
    g_Effects[6] = EffectRecord{1, 2, 3, 4, 5, 6, 255, 7, kKindShown, 9};
    g_Effects[8].kind = kKindShown;
    g_Effects[8].level = 200;
    g_Effects[8].param = 3;
    g_Effects[16].kind = kKindShown;
    g_SavedWindowGeometry.kind = 1;
    g_WindowPictureRecord.kind = 1;
    g_Backlog[0].nameWindow = 4;
    // This rate, not the one in a record, times the window fade. It is cleared at the end.
    g_CharEffectParams.windowFadeRate = 2800;
    g_ActiveEffect = 1;
    // The active index is set by hand here, so the clock has to be started by hand as well;
    // otherwise the elapsed time would be counted from an older start.
    StartEffectClock();
    g_ScriptRunnable = 0;
    int32_t lastLevel = 255;
    for (uint32_t ms = 0; ms < 915; ms += kFramePeriodMs) {
        At(ms);
        ASSERT_EQ(StepActiveEffect(), 1) << ms;
        const int32_t level = 255 - ReferenceProgress(ms, 2800);
        EXPECT_EQ(g_Effects[5].level, level);
        EXPECT_EQ(g_Effects[6].level, level);
        // The name plate keeps its 200 until the common level drops below it. At 198 ms that level
        // is exactly 200; at 231 ms it is 191 and the plate follows.
        EXPECT_EQ(g_Effects[8].level, std::min(200, level)); // never rises
        EXPECT_LE(g_Effects[5].level, lastLevel);
        lastLevel = g_Effects[5].level;
    }
    At(915);
    EXPECT_EQ(StepActiveEffect(), 2);
    for (int32_t index : {5, 6, 8}) {
        EXPECT_EQ(g_Effects[index].level, 0) << index;
        EXPECT_EQ(g_Effects[index].kind, 0) << index;
    }
    EXPECT_EQ(g_Effects[8].param, 0);
    EXPECT_EQ(g_Effects[16].kind, 0);
    EXPECT_EQ(g_SavedWindowGeometry.kind, 0);
    EXPECT_EQ(g_WindowPictureRecord.kind, 0);
    EXPECT_EQ(g_Backlog[0].nameWindow, 0);
    EXPECT_EQ(g_CharEffectParams.windowFadeRate, 0);
    // Record 1 still has its fade-in kind and level 0. The window fade used the active index 1
    // without touching the record itself, and the index is 0 afterwards.
    EXPECT_EQ(g_Effects[1].kind, kKindFadeIn);
    EXPECT_EQ(g_Effects[1].level, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
}

TEST_F(EffectTest, AllThreeLayersFadeInTogether) {
    // Record 48 drives the layers in 40 to 42. A non-zero param marks a layer as having a picture.
    // Record 42 is already shown, so its 77 stays during the fade and becomes 255 only at the end.
    g_Effects[40] = EffectRecord{0, 0, 0, 0, 0, 0, 0, 5, kKindFadeIn, 0};
    g_Effects[41] = EffectRecord{0, 0, 0, 0, 0, 0, 0, 0, kKindFadeIn, 0}; // no body picture: left alone
    g_Effects[42] = EffectRecord{0, 0, 0, 0, 0, 0, 77, 6, kKindShown, 0};
    Start(48, kKindFadeIn, 4500);
    At(300);
    EXPECT_EQ(StepActiveEffect(), 1);
    // 300 ms at rate 4500 is a level of 135, the same in the layer and in the record that drives
    // it.
    EXPECT_EQ(g_Effects[40].level, ReferenceProgress(300, 4500));
    EXPECT_EQ(g_Effects[41].level, 0);
    EXPECT_EQ(g_Effects[42].level, 77);
    EXPECT_EQ(g_Effects[48].level, ReferenceProgress(300, 4500));
    At(569);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(g_Effects[40].kind, kKindShown);
    EXPECT_EQ(g_Effects[40].level, 255);
    EXPECT_EQ(g_Effects[41].kind, kKindFadeIn);
    EXPECT_EQ(g_Effects[42].level, 255);
    EXPECT_EQ(g_Effects[48].kind, 0);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

// A reveal of 40 cells at 30 ms a cell from kT0.
EffectRecord& StartReveal() {
    // In a reveal srcX is the time per cell in units of 10 ms, height the number of cells, width
    // the start time, param the index of the next wait mark and rate the cells shown so far. The
    // start time is kept in the record, so a pause does not disturb it.
    EffectRecord& text = g_Effects[6];
    text.kind = kKindReveal;
    text.srcX = 3;
    text.height = 40;
    text.width = int32_t(kT0);
    text.param = 0;
    text.rate = 0;
    g_ActiveEffect = 6;
    g_ScriptRunnable = 0;
    return text;
}

// A "/r" in the grid copy at a byte offset.
void PutLineBreak(size_t offset) {
    // A cell takes two bytes, so the pair fills one cell: offset 60 is cell 30.
    g_TextGridCopy[offset] = '/';
    g_TextGridCopy[offset + 1] = 'r';
}

// The click that ends the page wait, as the mouse handler makes it.
void ClickOnWaitMark() {
    g_ClickWait = 0;
    g_Effects[7].kind = 0;
    // The kind and the active index are both needed to resume. The start time in width is left
    // alone, so the time spent waiting counts as reading time.
    g_Effects[6].kind = kKindReveal;
    g_ActiveEffect = 6;
    g_GameMode = g_PrevGameMode;
}

TEST_F(EffectTest, TheRevealPausesAtEachWaitMarkAndResumesOnItsOwnClock) {
    EffectRecord& text = StartReveal();
    g_WaitMarks[0] = 12;
    g_WaitMarks[1] = 30;
    // 359 / 30 is 11 cells and 360 / 30 is 12, the first wait mark. The pause uses up the mark,
    // moves param to the next one, shows record 7 with the current time and clears the active
    // index.
    At(359);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(text.rate, 11);
    EXPECT_EQ(text.kind, kKindReveal);
    At(360);
    // A reveal returns 2 in every frame, running or paused, so the return value does not show that
    // it stopped.
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(text.rate, 12);
    EXPECT_EQ(text.kind, kKindShown);
    EXPECT_EQ(text.param, 1);
    EXPECT_EQ(g_WaitMarks[0], 0);
    EXPECT_EQ(g_Effects[7].kind, kKindShown);
    EXPECT_EQ(g_Effects[7].param, int32_t(kT0 + 360));
    EXPECT_EQ(g_ClickWait, 1);
    EXPECT_EQ(g_GameMode, 8);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ScriptRunnable, 0);
    // Nothing is active during the pause, so the step returns 0 until the click makes record 6
    // active again.
    EXPECT_EQ(StepActiveEffect(), 0);

    At(600);
    ClickOnWaitMark();
    // 600 / 30 is 20 cells, 8 more than at the pause, and still short of the second mark at 30.
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(text.rate, 20); // the cells whose time has passed appear at once
    At(900);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(text.rate, 30);
    EXPECT_EQ(text.param, 2);
    EXPECT_EQ(g_ActiveEffect, 0);

    ClickOnWaitMark();
    // 1230 / 30 would be 41 cells, and the count stops at the 40 the text has. This time the gate
    // opens, because the text is complete.
    At(1230);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(text.rate, 40);
    EXPECT_EQ(text.kind, kKindShown);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
}

TEST_F(EffectTest, ALineBreakOnThePlainGridSkipsTheRestOfItsLine) {
    EffectRecord& text = StartReveal();
    text.height = 100;
    PutLineBreak(60);
    At(900); // cell 30: column 4 of its line
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(text.rate, 30);
    // A line has 26 cells, so column 4 leaves 22 to skip. They are skipped by moving the start
    // time back by 22 * 30 = 660 ms, not by raising the count, which stays 30 in this frame.
    EXPECT_EQ(text.width, int32_t(kT0 - 22 * 30));
    At(933);
    EXPECT_EQ(StepActiveEffect(), 2);
    // (933 + 660) / 30 is 53: cell 52 starts the next line and one more cell has come due since.
    EXPECT_EQ(text.rate, (933 + 22 * 30) / 30);
}

TEST_F(EffectTest, ALineBreakIsNotSkippedWhenMeasuredOrAtALineStart) {
    EffectRecord& text = StartReveal();
    text.height = 100;
    PutLineBreak(60);
    // With a measured text the break at cell 30 leaves the start time alone.
    g_Backlog[0].measured = 1;
    At(900);
    StepActiveEffect();
    EXPECT_EQ(text.width, int32_t(kT0));
    g_Backlog[0].measured = 0;
    // At column 0 the rest of the line would be all 26 cells, so a skip there would pass over a
    // whole line. The clock goes back to 780 ms for this, and the count follows it down to 26,
    // since it is worked out from the time in every step.
    PutLineBreak(52); // cell 26: a line start
    At(780);
    StepActiveEffect();
    EXPECT_EQ(text.rate, 26);
    EXPECT_EQ(text.width, int32_t(kT0));
}

TEST_F(EffectTest, TheRevealStopsReadingWaitMarksAtTheEndOfTheirTable) {
    for (int32_t index : {kWaitMarkCount, -1, 1000}) {
        SCOPED_TRACE(index);
        ResetScene();
        // Each mark is set to 1, below the 10 cells due at 300 ms. With an index just past the
        // table, negative or far beyond it, no mark is taken and the reveal runs on.
        for (int32_t& mark : g_WaitMarks) mark = 1;
        EffectRecord& text = StartReveal();
        text.param = index;
        At(300);
        EXPECT_EQ(StepActiveEffect(), 2);
        EXPECT_EQ(text.rate, 10);
        EXPECT_EQ(text.kind, kKindReveal);
        EXPECT_EQ(g_ActiveEffect, 6);
        EXPECT_EQ(g_ClickWait, 0);
    }
}

TEST_F(EffectTest, ARevealCellTimeOfZeroOrLessCountsAsTenMilliseconds) {
    for (int32_t cellTime : {0, -5}) {
        ResetScene();
        EffectRecord& text = StartReveal();
        // Zero or less is replaced by 10 ms, which also keeps the division from failing: 125 / 10
        // is 12 cells.
        text.srcX = cellTime;
        At(125);
        EXPECT_EQ(StepActiveEffect(), 2);
        EXPECT_EQ(text.rate, 12) << cellTime;
    }
}

// The stripe wipe's end state: level, kind and the counters cleared, the two buffers swapped, the gate open.
void ExpectWipeEnded(const EffectRecord& record, uint8_t* background, uint8_t* incoming) {
    EXPECT_EQ(record.level, 0);
    EXPECT_EQ(record.kind, 0);
    EXPECT_EQ(record.x, 0);
    // The caller must take both pointers before the first step, as the end exchanges them instead
    // of copying the picture.
    EXPECT_EQ(g_BackgroundLayer, incoming);
    EXPECT_EQ(g_IncomingLayer, background);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
}

// The shift slows the wipe: each step up halves how fast the column or row advances. Values below
// 0 count as 0, so -1 and 0 behave alike.
struct WipeCase {
    int32_t shift;      // the record's rate as the command stores it (3 - speed)
    int32_t frames;     // frames until the wipe ends
    bool everyPosition; // every column of a stripe (row of a band) marked, or only the even ones
};

TEST_F(EffectTest, VerticalStripesMarkTheirColumnsAndEndByExchangingTheBuffers) {
    // x grows by 2 a frame and the column is x >> shift; the wipe ends once the column reaches 32.
    const WipeCase cases[] = {{-1, 16, false}, {0, 16, false}, {1, 32, true}, {2, 64, true}};
    for (const WipeCase& c : cases) {
        SCOPED_TRACE(c.shift);
        ResetScene();
        std::memset(g_ScratchLayer, 0, kScratchLayerBytes);
        g_WipeKind = 1;
        EffectRecord& wipe = Start(2, kKindStripeWipe, c.shift, 255);
        // The stripes are 32 columns apart, so 32 of them reach beyond the right edge and the
        // surplus must not be drawn.
        wipe.srcX = 32;
        wipe.height = kFrameHeight;
        uint8_t* background = g_BackgroundLayer;
        uint8_t* incoming = g_IncomingLayer;
        for (int32_t frame = 1; frame <= c.frames; ++frame) {
            ASSERT_EQ(StepActiveEffect(), 1) << frame; // 1 also in the frame it ends
            ASSERT_EQ(g_ActiveEffect == 0, frame == c.frames) << frame;
        }
        ExpectWipeEnded(wipe, background, incoming);
        for (int32_t y : {0, 299, 599})
            for (int32_t x = 0; x < kFrameWidth; ++x) {
                const bool marked = c.everyPosition || x % 2 == 0;
                ASSERT_TRUE(AllBytes(g_ScratchLayer + LayerOffset(x, y), 3, marked ? 255 : 0)) << x << "," << y;
            }
    }
}

TEST_F(EffectTest, HorizontalBandsMarkTheirRowsWithinThePicture) {
    // y grows by 2 a frame and the row is y >> shift; the wipe ends once the row passes 32.
    const WipeCase cases[] = {{-1, 17, false}, {0, 17, false}, {1, 33, true}, {2, 66, true}};
    for (const WipeCase& c : cases) {
        SCOPED_TRACE(c.shift);
        ResetScene();
        std::memset(g_ScratchLayer, 0, kScratchLayerBytes);
        g_WipeKind = 2;
        EffectRecord& wipe = Start(2, kKindStripeWipe, c.shift, 255);
        // The bands are 32 rows apart, so here too the last ones lie below the picture.
        wipe.srcY = 32;
        uint8_t* background = g_BackgroundLayer;
        uint8_t* incoming = g_IncomingLayer;
        for (int32_t frame = 1; frame <= c.frames; ++frame) {
            ASSERT_EQ(StepActiveEffect(), 1) << frame;
            ASSERT_EQ(g_ActiveEffect == 0, frame == c.frames) << frame;
        }
        ExpectWipeEnded(wipe, background, incoming);
        EXPECT_EQ(wipe.y, 0);
        EXPECT_EQ(wipe.height, 0);
        const size_t row = size_t(kFrameWidth) * 3;
        for (int32_t r = 0; r < kFrameHeight; ++r) {
            const bool marked = c.everyPosition || r % 2 == 0;
            ASSERT_TRUE(AllBytes(g_ScratchLayer + size_t(r) * row, row, marked ? 255 : 0)) << r;
        }
        // Nothing past the picture.
        EXPECT_TRUE(AllBytes(g_ScratchLayer + kFrameBytes, kScratchLayerBytes - kFrameBytes, 0));
    }
}

TEST_F(EffectTest, AStripeWipeFromASaveNeverWritesOutsideTheLayer) {
    std::memset(g_ScratchLayer, 0, kScratchLayerBytes);
    g_WipeKind = 1;
    EffectRecord& wipe = Start(2, kKindStripeWipe, 0, 255);
    // For stripes, width is the column where the first one starts and srcX their number, so 999 of
    // the 1000 lie past the right edge.
    wipe.width = 790; // columns 790 + 32j: only the first is on the picture
    wipe.srcX = 1000;
    StepActiveEffect();
    EXPECT_TRUE(AllBytes(g_ScratchLayer + LayerOffset(790, 0), 3, 255));
    EXPECT_TRUE(AllBytes(g_ScratchLayer + kFrameBytes, kScratchLayerBytes - kFrameBytes, 0));
    g_WipeKind = 2;
    wipe.height = -700; // rows 32m + 700: none on the picture
    // The step before has marked the layer, so it is cleared again; otherwise the check for zeros
    // could not speak for the bands alone.
    std::memset(g_ScratchLayer, 0, kScratchLayerBytes);
    StepActiveEffect();
    EXPECT_TRUE(AllBytes(g_ScratchLayer, kScratchLayerBytes, 0));
}

TEST_F(EffectTest, AWipeOfNoKnownDirectionEndsAtItsFirstStepOrClick) {
    for (bool click : {false, true}) {
        g_WipeKind = 3;
        EffectRecord& wipe = Start(2, kKindStripeWipe, 1, 255);
        // There is no reset between the passes, and the first one exchanges the buffers, so the
        // pointers are read again each time.
        uint8_t* background = g_BackgroundLayer;
        uint8_t* incoming = g_IncomingLayer;
        // A click and a step have to leave the same end state, swap included, although direction 3
        // has nothing to draw.
        if (click)
            EXPECT_TRUE(FinishActiveEffect());
        else
            EXPECT_EQ(StepActiveEffect(), 1);
        ExpectWipeEnded(wipe, background, incoming);
    }
}

struct WipedFadeOutCase {
    int32_t kind;
    int32_t frames;
};

TEST_F(EffectTest, AWipedFadeOutRunsInItsOwnDirectionAndEndsWithThePictureShown) {
    // Shift 1 (speed 2): 32 frames of stripes, 33 of bands; the background change's settings do not matter.
    const WipedFadeOutCase cases[] = {{kKindStripeWipe, 32}, {kKindBandWipe, 33}};
    for (const WipedFadeOutCase& c : cases) {
        SCOPED_TRACE(c.kind);
        ResetScene();
        std::memset(g_ScratchLayer, 0, kScratchLayerBytes);
        // The background change's direction is set to the opposite one and record 2 gets another
        // rate. Reading either of them would change the frame count: record 10 goes by its own
        // kind and its own rate.
        g_WipeKind = c.kind == kKindStripeWipe ? 2 : 1;
        g_Effects[2].rate = 5;
        EffectRecord& fade = Start(10, c.kind, 1, 255);
        // Stripes need their number and height, bands only their number.
        if (c.kind == kKindStripeWipe) {
            fade.srcX = 32;
            fade.height = kFrameHeight;
        } else {
            fade.srcY = 32;
        }
        uint8_t* background = g_BackgroundLayer;
        for (int32_t frame = 1; frame <= c.frames; ++frame) {
            ASSERT_EQ(StepActiveEffect(), 1) << frame;
            ASSERT_EQ(g_ActiveEffect == 0, frame == c.frames) << frame;
        }
        EXPECT_EQ(fade.level, 255);
        EXPECT_EQ(fade.kind, kKindShown);
        // On record 2 a wipe ends by exchanging the buffers and removing the record. On record 10
        // the buffers stay and the picture is left shown at 255.
        EXPECT_EQ(g_BackgroundLayer, background);
        EXPECT_EQ(g_ScriptRunnable, 1);
        // Stripes mark columns (row 0 has them all, column 0 of row 1 too); bands mark whole rows.
        EXPECT_TRUE(AllBytes(g_ScratchLayer, size_t(kFrameWidth) * 3 * kFrameHeight, 255));
    }
}

TEST_F(EffectTest, AClickOrSkipFinishesAWipedFadeOutAtItsEnd) {
    for (int32_t kind : {kKindStripeWipe, kKindBandWipe})
        for (bool click : {true, false}) {
            SCOPED_TRACE(kind);
            SCOPED_TRACE(click);
            ResetScene();
            EffectRecord& fade = Start(10, kind, 1, 255);
            // Both counts are set so that one setup serves either kind.
            fade.srcX = fade.srcY = 32;
            // Five frames are well short of the 32 or 33 a full run takes, so the wipe is cut off
            // midway and its counter is not 0. Finishing must reset it, or the next wipe on this
            // record would start partway through.
            for (int frame = 0; frame < 5; ++frame) StepActiveEffect();
            uint8_t* background = g_BackgroundLayer;
            // The click and the skip go through different functions and must leave the same result
            // as a wipe that ran to its end.
            EXPECT_TRUE(click ? FinishActiveEffect() : FinishActiveEffectForSkip());
            EXPECT_EQ(fade.level, 255);
            EXPECT_EQ(fade.kind, kKindShown);
            EXPECT_EQ(fade.x, 0);
            EXPECT_EQ(fade.y, 0);
            EXPECT_EQ(g_BackgroundLayer, background);
            EXPECT_EQ(g_ScriptRunnable, 1);
            EXPECT_EQ(g_ActiveEffect, 0);
        }
}

} // namespace
