// The animation slots stepped by the frame update, and the sprite animations advanced by the compositor.
#include "common/rand15.h"
#include "lib/picture.h"
#include "scene/animations.h"
#include "scene/characters.h"
#include "support/fixtures.h"

#include "adv_compositor_fixture.h"

namespace compositor_test {
namespace {

// Values of the sprite record's kind. The tests compare the whole word for equality rather than
// testing bits.
constexpr int32_t kOneShot = 0x2000, kLoop = 0x4000, kEnded = 0x60000;

// Raw frame n of data10.odn is filled with the byte 10 + n, so the scratch layer names the frame read last.
constexpr int32_t kRawFrames = 8;
// Taking 10 away from a byte of the scratch layer gives back the number of the raw frame it came
// from. Eight frames cover the images 3 to 6 that the slot tests use.
uint8_t RawFrameByte(int32_t n) { return uint8_t(10 + n); }
// Picture n of data01.odn: grey 30 n + 20, fully opaque.
uint8_t PictureGrey(int32_t n) { return uint8_t(30 * n + 20); }

// Fixture for both kinds of animation. Slot tests build slot 0 with FourFrames and drive it
// through the clock with StepAt. Sprite tests fill animation 0 with SpriteFrames, start it by
// script command and drive it with Compose, where compositions count and not milliseconds. The
// tables are globals, so they are zeroed before and after each test.
class Animations : public fixtures::InTempFolder {
protected:
    // The base class comes first because the archives below are written into its folder.
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        DetectCpuFeatures();
        ASSERT_TRUE(AllocateLayers());
        ResetScene();
        std::memset(g_AnimationSlots, 0, sizeof g_AnimationSlots);
        std::memset(g_AnimationRecords, 0, sizeof g_AnimationRecords);
        std::memset(g_AnimationBlits, 0, sizeof g_AnimationBlits);
        Bytes raw;
        // The raw file has no header or index here: the frames simply follow each other, so frame
        // n begins at n * kFrameBytes.
        for (int32_t n = 0; n < kRawFrames; ++n) raw.insert(raw.end(), kFrameBytes, RawFrameByte(n));
        folder_.Write("data10.odn", raw);
        std::vector<Bytes> pictures;
        for (int32_t n = 0; n < 6; ++n)
            pictures.push_back(PackRunLength4(MakePicture(800, 600, Rgb{PictureGrey(n), PictureGrey(n), 0}, 255)));
        folder_.Write("data01.odn", BuildIndexedArchive(pictures, OffsetBase::FileStart));
    }
    void TearDown() override {
        std::memset(g_AnimationSlots, 0, sizeof g_AnimationSlots);
        std::memset(g_AnimationRecords, 0, sizeof g_AnimationRecords);
        ResetScene();
        FreeLayers();
        fixtures::InTempFolder::TearDown();
    }
    // Slot 0 with four frames of 100 ms whose images are 3, 4, 5, 6, its last change at kT0.
    static AnimationSlot& FourFrames(int32_t state) {
        // The reference is to the global slot, so a test sees the steps taken by
        // UpdateAnimationSlots through it. Assigning a fresh slot also puts currentFrame and pause
        // back to 0. lastFrame is an index and not a count, hence 3 for four frames.
        AnimationSlot& slot = g_AnimationSlots[0];
        slot = AnimationSlot{};
        for (int32_t f = 0; f < 4; ++f) {
            slot.frames[f].duration = 100;
            slot.frames[f].imageNumber = 3 + f;
        }
        slot.lastFrame = 3;
        slot.lastChange = int32_t(kT0);
        slot.state = state;
        return slot;
    }
    // The time is an offset from kT0 and not from the previous step, so StepAt(500) after
    // StepAt(400) moves the clock by 100 ms. A failed ASSERT here leaves this helper, not the
    // calling test.
    static void StepAt(uint32_t ms) {
        platform::headless::SetClock(kT0 + ms);
        ASSERT_TRUE(UpdateAnimationSlots());
    }
    // The state lock is held for the whole composition and released when the helper returns, so
    // the tests read the records without it.
    static void Compose() {
        StateLockGuard hold;
        ComposeAdvFrame();
    }
    // Sprite animation 0 on record 3: `frames` frames of pictures 0, 1, ... at x = 10 f, full screen.
    static void SpriteFrames(int32_t frames, int32_t ticks) {
        // The remainder keeps the picture number within the six pictures of the archive. Since
        // frame f lies at x = 10 f, the x of the record tells which frame was composed.
        for (int32_t f = 0; f < frames; ++f) SetAnimationFrame(0, f % 6, f, ticks, 10 * f, 0, 0, 0, 800, 600);
    }
};

TEST_F(Animations, LoopingSlotShowsEachFrameForItsDuration) {
    AnimationSlot& slot = FourFrames(kSlotLoop);
    for (uint32_t ms = 0; ms <= 900; ms += 10) {
        StepAt(ms);
        // A frame changes in the step at which its duration is reached: 390 ms still gives frame
        // 3, and 400 ms gives 400 / 100 % 4 = 0. The last frame gets its full 100 ms too.
        EXPECT_EQ(slot.currentFrame, int32_t(ms / 100 % 4)) << ms << " ms";
    }
}

TEST_F(Animations, DecodedLoopReadsEachFrameAsItLeavesItAndWrapsAFrameEarly) {
    AnimationSlot& slot = FourFrames(kSlotLoopDecoded);
    std::memset(g_ScratchLayer, 0, kFrameBytes);
    std::vector<int32_t> reads, shown;
    for (uint32_t ms = 0; ms <= 700; ms += 10) {
        StepAt(ms);
        // Frames change at multiples of 100 ms, so sampling there sees each change once. The steps
        // between must not cause a read that would show up in the next sample.
        if (ms % 100 != 0) continue;
        if (ms > 0) reads.push_back(g_ScratchLayer[0] - 10);
        shown.push_back(slot.currentFrame);
    }
    // Frames 0, 1, 2 and again: the images 3, 4, 5, 3, ...
    EXPECT_EQ(reads, (std::vector<int32_t>{3, 4, 5, 3, 4, 5, 3}));
    // At 300 ms the slot goes from frame 2 to frame 0, so frame 3 is never current and its image 6
    // is never read. The plain loop in the test above does show frame 3.
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(g_ScratchLayer[kFrameBytes - 1], RawFrameByte(3)) << "the whole frame";
}

// The pauses between runs as the game's generator draws them, from the same seed.
std::vector<int32_t> ExpectedPauses(uint32_t seed, int count) {
    std::vector<int32_t> pauses;
    uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        // One step of a 32-bit linear congruential generator. The unsigned arithmetic wraps, and
        // the result is taken from bits 16 to 30, which gives 0 to 32767.
        state = state * 214013u + 2531011u;
        const int32_t r = int32_t((state >> 16) & 0x7FFF);
        // Scales the draw to 32 to 3032 ms: r = 0 gives 32 and r = 32767 gives 3000 + 32. The
        // fraction is cut off, so the order of the floating-point operations matters for an exact
        // match.
        pauses.push_back(int32_t(double(r) / 32767.0 * 3000.0 + 32.0));
    }
    return pauses;
}

TEST_F(Animations, RunsPauseForANewRandomTimeAfterEachRun) {
    for (int32_t state : {kSlotOnce, kSlotOnceDecoded}) {
        // Seeding again for each state makes both runs draw the same pauses, so one expected list
        // serves both.
        SeedRand15(77);
        // Rebuilding the slot sets its last change back to kT0, which is needed because the second
        // round starts the clock again at 10 ms.
        AnimationSlot& slot = FourFrames(state);
        const int32_t pausing = state == kSlotOnce ? kSlotPausing : kSlotPausingDecoded;
        std::vector<int32_t> pauses;
        uint32_t runEnd = 0;
        int32_t before = state;
        // The time limit only stops a slot that never pauses. Six short runs with pauses of at
        // most 3032 ms each end well before 60 seconds.
        for (uint32_t ms = 10; pauses.size() < 6 && ms < 60000; ms += 10) {
            StepAt(ms);
            // `before` holds the state after the previous step, so each change of state is seen
            // once, in the step that made it.
            if (before == state && slot.state == pausing) {
                pauses.push_back(slot.pause);
                runEnd = ms;
                EXPECT_EQ(slot.currentFrame, 0);
            }
            if (before == pausing && slot.state == state) {
                // The next run starts at frame 0 once the pause has passed.
                EXPECT_GE(ms - runEnd, uint32_t(pauses.back())) << state;
                // Steps are 10 ms apart, so the restart is seen at the first step not before the
                // end of the pause. A pause of 32 ms is seen to end after 40 ms, which lies from
                // 32 up to but not including 42.
                EXPECT_LT(ms - runEnd, uint32_t(pauses.back()) + 10) << state;
            }
            before = slot.state;
        }
        // An exact match also shows that a pause takes one draw and that nothing else in the
        // stepping draws, since an extra draw would shift the later values.
        EXPECT_EQ(pauses, ExpectedPauses(77, 6)) << state;
        for (int32_t pause : pauses) {
            EXPECT_GE(pause, 32);
            EXPECT_LE(pause, 3032);
        }
    }
}

TEST_F(Animations, FixedPauseIsTheOneStartAnimeGave) {
    AnimationSlot& slot = FourFrames(kSlotOnceFixedPause);
    slot.pause = 250;
    // This step comes 300 ms after frame 0 was due to change, yet moves on by one frame only. The
    // steps at 500 and 600 reach frames 2 and 3, and the one at 700 ends the run.
    StepAt(400);
    StepAt(500);
    StepAt(600);
    StepAt(700);
    EXPECT_EQ(slot.state, kSlotFixedPause);
    EXPECT_EQ(slot.currentFrame, 0);
    EXPECT_EQ(slot.pause, 250);
    // The pause counts from the step that ended the run: 949 - 700 = 249 ms is still short of 250,
    // and 950 completes it.
    StepAt(949);
    EXPECT_EQ(slot.state, kSlotFixedPause);
    StepAt(950);
    EXPECT_EQ(slot.state, kSlotOnceDecoded) << "then runs with random pauses";
}

TEST_F(Animations, SlotsInOtherStatesOrWithSavedIndexesOutOfRangeStayInTheirTables) {
    AnimationSlot& slot = FourFrames(kSlotNeverStepped);
    StepAt(5000);
    EXPECT_EQ(slot.currentFrame, 0) << "state 8 is never stepped";
    EXPECT_EQ(slot.lastChange, int32_t(kT0));
    // An index outside the table counts as frame 0, so 40 and -9 both step to 1. A last frame of
    // 1000 is held to the table's end at 31, so a slot on frame 31 wraps to 0 instead of going to
    // 32.
    struct Case {
        int32_t current, last, frameAfter;
    } cases[] = {{40, 3, 1}, {-9, 3, 1}, {31, 1000, 0}, {31, 31, 0}};
    for (const Case& c : cases) {
        // The cleared slot has durations of 0 and an old last change, so the single step below is
        // due at once.
        slot = AnimationSlot{};
        slot.state = kSlotLoop;
        slot.currentFrame = c.current;
        slot.lastFrame = c.last;
        StepAt(6000);
        EXPECT_EQ(slot.currentFrame, c.frameAfter) << c.current << " of " << c.last;
    }
}

TEST_F(Animations, StopAnimeClearsASlotInEveryState) {
    for (int32_t state : {kSlotLoop, kSlotOnce, kSlotPausing, kSlotNeverStepped, kSlotLoopDecoded, kSlotOnceDecoded,
                          kSlotPausingDecoded, kSlotOnceFixedPause, kSlotFixedPause}) {
        AnimationSlot& slot = FourFrames(state);
        slot.currentFrame = 2;
        slot.pause = 40;
        fixtures::RunCommand("StopAnime", {0});
        // Stepping long after the stop shows that the cleared slot stays cleared: a state that
        // survived would move the frame or the time of the last change.
        StepAt(10000);
        const AnimationSlot cleared{};
        // Comparing the bytes covers the frame table too, so the durations and image numbers must
        // be gone along with the state.
        EXPECT_EQ(std::memcmp(&slot, &cleared, sizeof slot), 0) << std::hex << state;
    }
}

TEST_F(Animations, OneShotSpriteEndsAtItsFifteenthCompositionAndOpensTheGate) {
    SpriteFrames(5, 3);
    // The arguments name animation 0, a single run, and 5 frames. With 3 ticks per frame the run
    // takes 5 * 3 = 15 compositions.
    fixtures::RunCommand("Anime_Srart", {0, 0, 5});
    fixtures::RunCommand("Anime_Wait", {0});
    EffectRecord& sprite = g_Effects[3];
    sprite.level = 255;
    for (int32_t k = 1; k <= 15; ++k) {
        // The frame is read before composing, because a composition takes the place of the current
        // frame and may then advance rate to the next one.
        const int32_t shown = sprite.rate;
        Compose();
        EXPECT_EQ(sprite.x, 10 * shown) << "the record takes its frame's place";
        EXPECT_EQ(sprite.kind, k < 15 ? kOneShot : kEnded) << k;
        EXPECT_EQ(g_ScriptRunnable, k < 15 ? 0 : 1) << k;
    }
    EXPECT_EQ(g_ActiveEffect, 19) << "the wait stays until the next effect";
}

TEST_F(Animations, AWaitThatNothingCouldEndDoesNotStart) {
    const struct {
        const char* what;
        int32_t kind;
        bool characterLayers;
    } cases[] = {
        {"a looping run never ends", kLoop, false},
        {"no run was started", 0, false},
        {"an ended run", kEnded, false},
        {"the character layers keep the slot from being composed", kOneShot, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScene();
        // The kind is set directly, without a start command, so that a record with no run or an
        // ended one can be tried.
        g_Effects[3].kind = c.kind;
        if (c.characterLayers) {
            ASSERT_TRUE(AllocCharacterLayers());
        }
        // Starts from a runnable script, so a wait that did begin would show as 0 below.
        g_ScriptRunnable = 1;
        fixtures::RunCommand("Anime_Wait", {0});
        EXPECT_EQ(g_ScriptRunnable, 1);
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_Effects[19].kind, 0);
        // TearDown of this fixture does not free the character layers, so they must go here or
        // they would stay for later tests.
        FreeCharacterLayers();
    }
}

TEST_F(Animations, AClickDuringTheWaitJumpsToTheLastFrame) {
    for (int32_t before = 0; before < 14; ++before) {
        // Clears the tick count of the previous round, so that each click comes after exactly
        // `before` compositions of a new run.
        std::memset(g_AnimationRecords, 0, sizeof g_AnimationRecords);
        SpriteFrames(5, 3);
        fixtures::RunCommand("Anime_Srart", {0, 0, 5});
        fixtures::RunCommand("Anime_Wait", {0});
        for (int32_t k = 0; k < before; ++k) Compose();
        ASSERT_TRUE(FinishActiveEffect());
        EXPECT_EQ(g_Effects[3].rate, 4);
        int32_t compositions = 0;
        while (g_Effects[3].kind == kOneShot && compositions < 10) {
            Compose();
            ++compositions;
        }
        EXPECT_GE(compositions, 1) << before;
        // The click moves to frame 4 but does not end the run: that frame still needs at least one
        // composition and at most its 3 ticks.
        EXPECT_LE(compositions, 3) << before;
        EXPECT_EQ(g_ScriptRunnable, 1);
    }
}

TEST_F(Animations, TheFrameShowsThePictureDecodedACompositionEarlier) {
    SpriteFrames(5, 1);
    fixtures::RunCommand("Anime_Srart", {0, 1, 5});
    g_Effects[3].level = 255;
    for (int32_t k = 1; k <= 8; ++k) {
        Compose();
        // The first composition has no earlier decoded picture to show, so checking begins with
        // the second.
        if (k < 2) continue;
        const int32_t picture = (k - 2) % 5;
        const int got = g_FrameBuffer[LayerOffset(400, 300) + 1];
        // Blending may lose a few levels, while neighbouring pictures are 30 apart, so a tolerance
        // of 4 cannot confuse them. At composition 6 picture 4 is shown and picture 0 is already
        // decoded for the next one.
        EXPECT_NEAR(got, PictureGrey(picture), 4) << "composition " << k;
        EXPECT_EQ(g_CharacterImage0[LayerOffset(400, 300) + 1], PictureGrey((k - 1) % 5)) << "decoded " << k;
    }
    EXPECT_EQ(g_Effects[3].kind, kLoop) << "a loop never ends";
}

// A loaded tick of 1000 against 4 ticks leaves frame 0 after one composition, and frame 1 then
// takes its 4, which makes 5.
TEST_F(Animations, CountsAndTicksThatWouldNeverEnd) {
    struct Case {
        const char* what;
        int32_t count, ticks, loadedTick, rate, compositionsToEnd, lastFrame;
    } cases[] = {
        {"a count of 0 ends at once", 0, 3, 0, 0, 1, 0},
        {"ticks of 0 count as 1", 3, 0, 0, 0, 3, 2},
        {"negative ticks count as 1", 3, -5, 0, 0, 3, 2},
        {"a loaded tick past its ticks moves on at once", 2, 4, 1000, 0, 5, 1},
        {"a saved frame past the table reads frame 0 and ends", 5, 3, 0, 300, 1, 0},
    };
    for (const Case& c : cases) {
        std::memset(g_AnimationRecords, 0, sizeof g_AnimationRecords);
        // Even a count of 0 needs frame 0 filled in, because the one composition before the end
        // takes its place from there.
        SpriteFrames(std::max(c.count, 1), c.ticks);
        fixtures::RunCommand("Anime_Srart", {0, 0, c.count});
        // Tick and frame are set after the start command, so the run continues from them as it
        // would from a loaded state.
        g_AnimationRecords[0].tickCounter = c.loadedTick;
        g_Effects[3].rate = c.rate;
        int32_t compositions = 0;
        while (g_Effects[3].kind == kOneShot && compositions < 20) {
            Compose();
            ++compositions;
        }
        EXPECT_EQ(compositions, c.compositionsToEnd) << c.what;
        EXPECT_EQ(g_Effects[3].x, 10 * c.lastFrame) << c.what << ": the place of the frame shown last";
    }
    // With no frames the last index would be 0 - 1 = -1, and it must be held at 0.
    g_AnimationRecords[0].frameCount = 0;
    GetAnimationLastFrame(0, &g_Effects[3]);
    EXPECT_EQ(g_Effects[3].rate, 0) << "never a frame before the first";
}

TEST_F(Animations, SpriteCountersRoundTripThroughTheirSaveBlock) {
    for (int32_t i = 0; i < 3; ++i)
        g_AnimationRecords[i] = AnimationRecord{i + 1, 10 * i + 5, -(i + 2), 0x01020304 * (i + 1), {}};
    // One byte more than the block needs. It keeps its 0xEE, which shows that saving writes no
    // further than kAnimationStateBytes.
    uint8_t block[kAnimationStateBytes + 1];
    std::memset(block, 0xEE, sizeof block);
    EXPECT_FALSE(SaveAnimationState(block, kAnimationStateBytes - 1));
    EXPECT_EQ(block[0], 0xEE) << "a short buffer is not touched";
    ASSERT_TRUE(SaveAnimationState(block, sizeof block));
    // Record 1 holds the words 2, 15, -3 and 0x02040608, in the order tick count, frame count,
    // ticks per frame, spare. The frame table is not part of the 16 bytes.
    const uint8_t record1[16] = {2, 0, 0, 0, 15, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 8, 6, 4, 2};
    EXPECT_EQ(std::memcmp(block + 16, record1, 16), 0) << "little-endian words, record 0 first";
    EXPECT_EQ(block[kAnimationStateBytes], 0xEE);

    std::memset(g_AnimationRecords, 0, sizeof g_AnimationRecords);
    ASSERT_TRUE(LoadAnimationState(block, kAnimationStateBytes));
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(g_AnimationRecords[i].tickCounter, i + 1);
        EXPECT_EQ(g_AnimationRecords[i].frameCount, 10 * i + 5);
        EXPECT_EQ(g_AnimationRecords[i].ticksPerFrame, -(i + 2));
        EXPECT_EQ(g_AnimationRecords[i].spare, 0x01020304 * (i + 1));
    }
    // Loaded counts stay within the frames.
    block[4] = 0xF4, block[5] = 0x01; // 500
    // Byte 4 begins the frame count of record 0 and byte 20 that of record 1, one 16-byte record
    // further on. The limits hold the loaded values to 0 to 128.
    std::memset(block + 20, 0xFF, 4); // -1
    ASSERT_TRUE(LoadAnimationState(block, kAnimationStateBytes));
    EXPECT_EQ(g_AnimationRecords[0].frameCount, 128);
    EXPECT_EQ(g_AnimationRecords[1].frameCount, 0);
    EXPECT_FALSE(LoadAnimationState(block, 47));
}

} // namespace
} // namespace compositor_test
