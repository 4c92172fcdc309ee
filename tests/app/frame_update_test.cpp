// The frame update's order, the slideshow on the virtual clock, captions, staged changes, the free-parts fade,
// the timed choices and the chart and custom-menu fades, against small references of their arithmetic.
#include "archive/image_archive.h"
#include "archive/system_files.h"
#include "commands/cmd_parts.h"
#include "common/rand15.h"
#include "lib/picture.h"
#include "media/movie_state.h"
#include "media/volumes.h"
#include "platform/runner.h"
#include "render/blend.h"
#include "scene/choice_state.h"
#include "scene/effect_fixture.h"
#include "scene/free_parts.h"
#include "scene/overlays.h"
#include "screens/custom_menu.h"
#include "screens/prompt.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/fixtures.h"

#include <vector>

namespace {

using namespace effect_test;
using platform::headless::SetClock;

// Runs the per-frame update and its overlay step on a virtual clock and compares the shared scene
// globals with small reference formulas. A test fills effect records and globals by hand, moves
// the clock with At to a time counted from kT0, calls UpdateFrame or UpdateOverlays and checks
// levels, kinds, modes and the script's runnable flag. The times sit on either side of a limit, so
// both the last waiting frame and the first finished one are pinned down. Background pictures are
// solid, entry i filled with 0x40 + i, so one byte value tells which picture a layer holds.
constexpr uint8_t PictureTag(int32_t entry) { return uint8_t(0x40 + entry); }

class FrameTest : public fixtures::InTempFolder {
protected:
    // The scene lives in globals that outlast a test, so each one the frame update reads is put
    // back here, after the layers are allocated and the temporary folder exists.
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        g_ExitRequested = 0;
        ASSERT_TRUE(AllocateLayers());
        DetectCpuFeatures();
        ResetScene();
        g_FreeParts = FreePartsRecord{};
        g_CstMenuMode = CstMenuMode{};
        g_ScreenOverlayOn = 0;
        g_AutoActive = 0;
        g_SoundSettings = SoundSettings{};
        g_TempMovieState = TempMovieState{};
        // Equals the starting value of the countdown in the gauge test, where the first overlay
        // update must not count as a new value.
        g_CountdownSoundMark = 30;
        std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
        g_EffectsOff = 0;
        g_UseDirect3D = 0;
        g_RenderActive = 0;
        g_PromptPrevMode = 0;
    }
    // Releases the preloaded background and the layers before the base class takes down the
    // folder.
    void TearDown() override {
        FreeBackgroundPreload();
        FreeLayers();
        fixtures::InTempFolder::TearDown();
    }
    // Data00.odn with `count` solid pictures, entry i all bytes PictureTag(i).
    void WriteBackgrounds(int32_t count) {
        std::vector<Bytes> entries;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t tag = PictureTag(i);
            entries.push_back(PackRunLength3(MakePicture(kFrameWidth, kFrameHeight, Rgb{tag, tag, tag}, 255)));
        }
        // The slideshow and the chart's return read their pictures from this archive by entry
        // number, so a test has to write it before the first picture is due.
        folder_.Write("Data00.odn", BuildIndexedArchive(entries, OffsetBase::IndexEnd));
    }
    // Looks at every byte of the layer, so a picture copied only in part does not pass.
    static bool Holds(const uint8_t* layer, uint8_t value) { return AllBytes(layer, kFrameBytes, value); }
};

// --- The order of the frame. ---

// Something for every later step of the frame to change: a running fade of record 5, a caption fading in, auto
// advance due, a movie wait past its end and an expired SetSelect++ limit.
void ArmEveryStep() {
    // All of this is due or running at once, so whichever step a frame skips leaves a visible
    // trace. The two fades depend on the effect clock, the other three on times that already lie
    // in the past at kT0.
    Start(5, kKindFadeIn, 2800);
    g_Effects[31].kind = 0x2;
    g_Effects[31].param = 200;
    g_Effects[31].rate = 2800;
    g_AutoActive = 1;
    // Two waits, because the auto advance and the end of the movie take one each; a frame that
    // runs only one of them leaves 1.
    g_ClickWait = 2;
    // Started 5000 ms ago with a delay of 1000 ms, so the auto advance is overdue from the first
    // frame.
    g_SoundSettings.autoTimerStart = kT0 - 5000;
    g_SoundSettings.autoDelay = 1000;
    g_MovieFlags = 0x4;
    // While a movie wait is on, rate of record 14 holds the clock time at which the movie ends.
    g_Effects[14].rate = int32_t(kT0 - 10);
    // A limit of 5000 ms that began 6000 ms ago: expired before the first frame.
    g_ChoiceTimer = ChoiceTimer{kT0 - 6000, 5000, 0, 1};
}

TEST_F(FrameTest, ThePromptStopsTheFrameAfterTheInputPolling) {
    ArmEveryStep();
    g_GameMode = kModePrompt;
    At(100);
    // A copy of all records, compared bytewise after the frame, catches a change in any of them
    // and not just in the armed ones.
    std::vector<EffectRecord> before(g_Effects, g_Effects + kEffectRecordCount);
    EXPECT_FALSE(UpdateFrame());
    EXPECT_EQ(0, std::memcmp(before.data(), g_Effects, sizeof g_Effects)) << "effects and overlays stand still";
    EXPECT_EQ(g_SoundSettings.autoTimerStart, kT0 - 5000);
    EXPECT_EQ(g_ClickWait, 2);
    EXPECT_EQ(g_ChoiceTimer.state, 1);

    // Out of the prompt every step runs.
    g_GameMode = kModeMessage;
    // The clock has not moved since the prompt frame, so only the mode can explain why the steps
    // run now.
    EXPECT_TRUE(UpdateFrame());
    EXPECT_EQ(g_Effects[5].level, ReferenceProgress(100, 2800));
    EXPECT_EQ(g_Effects[31].level, ReferenceProgress(100, 2800));
    EXPECT_EQ(g_SoundSettings.autoTimerStart, 0u);
    EXPECT_EQ(g_ClickWait, 0) << "the auto advance's click and the movie's end count one each";
    EXPECT_EQ(g_ChoiceTimer.state, 2);
}

// A frame that finishes an effect returns false and leaves the later steps untouched. Nothing is
// lost by that, because they compare times instead of counting frames: 33 ms later the caption,
// the auto advance, the movie and the choice limit all catch up in one update.
TEST_F(FrameTest, AnEffectThatEndsItsFrameKeepsTheRestOfTheFrameForTheNext) {
    ArmEveryStep();
    At(1000); // record 5's fade is over: its step returns 2
    EXPECT_FALSE(UpdateFrame());
    EXPECT_EQ(g_Effects[5].kind, kKindShown);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_Effects[31].level, 0);
    EXPECT_EQ(g_SoundSettings.autoTimerStart, kT0 - 5000);
    EXPECT_EQ(g_ClickWait, 2);
    EXPECT_EQ(g_MovieFlags, 0x4);
    EXPECT_EQ(g_ChoiceTimer.state, 1);

    At(1033);
    EXPECT_TRUE(UpdateFrame());
    EXPECT_EQ(g_Effects[31].level, 200); // the caption's fade is past its target: it ends at it
    EXPECT_EQ(g_Effects[31].kind, kKindShown);
    EXPECT_EQ(g_SoundSettings.autoTimerStart, 0u);
    EXPECT_EQ(g_ClickWait, 0) << "the auto advance's click and the movie's end count one each";
    EXPECT_EQ(g_ChoiceTimer.state, 2);
}

// Progress is time times rate over 10000, rounded down, and the fade ends once it exceeds 255. At
// rate 2800, 914 ms gives 255 and 915 ms gives 256; at rate 1593 that point is 1608 ms. Flag 0x2
// fades in and 0x4 fades out.
TEST_F(FrameTest, TheFreePartsFadeRunsAloneUntilItEnds) {
    struct Case {
        int32_t flags, rate;
        uint32_t endMs; // the first millisecond past the end of the fade
        int32_t endAlpha, endFlags;
    } cases[] = {{0x2, 2800, 915, 255, 1}, {0x4, 2800, 915, 0, 0}, {0x2, 1593, 1608, 255, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ResetScene();
        // A caption fade that would advance if the overlays ran; its level staying 0 shows that
        // they did not.
        g_Effects[31] = EffectRecord{0, 0, 0, 0, 0, 0, 0, 200, 0x2, 2800};
        g_FreeParts = FreePartsRecord{};
        g_FreeParts.flags = c.flags;
        g_FreeParts.fadeRate = c.rate;
        g_ActiveEffect = kEffectFreePartsFade;
        StartEffectClock();
        g_ScriptRunnable = 0;
        for (uint32_t ms : {0u, 300u, c.endMs - 1}) {
            At(ms);
            EXPECT_FALSE(UpdateFrame());
            const int64_t p = ReferenceProgress(ms, c.rate);
            EXPECT_EQ(g_FreeParts.alpha, c.flags == 0x2 ? p : 255 - p) << ms;
            EXPECT_EQ(g_ActiveEffect, kEffectFreePartsFade);
        }
        EXPECT_EQ(g_Effects[31].level, 0) << "the overlays wait for the fade";
        At(c.endMs);
        // The frame that ends the fade still returns false, so the overlays start one frame later.
        EXPECT_FALSE(UpdateFrame());
        EXPECT_EQ(g_FreeParts.alpha, c.endAlpha);
        EXPECT_EQ(g_FreeParts.flags, c.endFlags);
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_ScriptRunnable, 1);
    }
}

// Rate of record 9 is the number of items to wait for. With one of the three still at kind 2 the
// mode stays 43 and the rest of the frame runs, which takes one click wait for the movie.
TEST_F(FrameTest, TheSlideInItemsBecomeTheBackgroundOnceAllAreInPlace) {
    g_GameMode = 43;
    g_Effects[9].kind = 1;
    g_Effects[9].rate = 3;
    g_ScriptRunnable = 0;
    g_AutoActive = 1; // auto advance would not run in mode 43 anyway; the slots and movies are what stop
    g_MovieFlags = 0x4;
    g_ClickWait = 3;
    g_Effects[14].rate = int32_t(kT0 - 10);
    for (int32_t i = 0; i < 3; ++i) g_MenuObjects[i].kind = 1;
    g_MenuObjects[1].kind = 2; // still sliding
    EXPECT_TRUE(UpdateFrame());
    EXPECT_EQ(g_GameMode, 43);
    EXPECT_EQ(g_ClickWait, 2);

    g_MenuObjects[1].kind = 1;
    // An object beyond the three items, to show that the switch clears the whole table.
    g_MenuObjects[20].kind = 5;
    EXPECT_FALSE(UpdateFrame());
    EXPECT_EQ(g_GameMode, kModeAfterSwitch);
    EXPECT_EQ(g_Effects[9].kind, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
    for (const PartRecord& object : g_MenuObjects) EXPECT_EQ(object.kind, 0);
    EXPECT_EQ(g_ClickWait, 2) << "the movie waits do not run in that frame";
}

TEST_F(FrameTest, AFullScreenMovieEndsOnTheFirstFrameWithTheButtonDown) {
    g_GameMode = kModeFullScreenMovie;
    g_MovieFlags = 0x10;
    g_ScriptRunnable = 0;
    // With Direct3D in use, the end of the movie has to turn rendering back on, which the last
    // check sees in g_RenderActive.
    g_UseDirect3D = 1;
    EXPECT_TRUE(UpdateFrame());
    EXPECT_EQ(g_GameMode, kModeFullScreenMovie) << "no movie completes without one";
    platform::headless::SetEvents({{0, platform::headless::EventKind::Press, 10, 10}});
    // The queued press becomes visible to the update only through the start of a logic frame, so
    // this call must come first.
    platform::BeginLogicFrame();
    EXPECT_TRUE(UpdateFrame());
    EXPECT_EQ(g_GameMode, kModeAfterReset);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_MovieFlags, 0);
    EXPECT_EQ(g_RenderActive, 1);
}

// The delay counts as passed when it is reached: 2200 ms clicks and 2199 ms does not. The last
// three rows are long overdue but lack a condition each: auto mode is off, no click is awaited, or
// the game is in choice mode 9.
TEST_F(FrameTest, AutoAdvanceClicksOnceItsDelayHasPassed) {
    struct Case {
        uint8_t autoActive;
        int32_t clickWait, mode;
        uint32_t elapsed;
        bool clicks;
    } cases[] = {
        {1, 1, 0, 2200, true},  {1, 1, 1, 2201, true},  {1, 1, 0, 2199, false},
        {0, 1, 0, 9000, false}, {1, 0, 0, 9000, false}, {1, 1, 9, 9000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.elapsed);
        g_AutoActive = c.autoActive;
        g_ClickWait = c.clickWait;
        g_GameMode = c.mode;
        g_SoundSettings.autoTimerStart = kT0;
        g_SoundSettings.autoDelay = 2200;
        At(c.elapsed);
        UpdateFrame();
        // A start time of 0 marks the timer as used up, which is how the click is recognised here.
        EXPECT_EQ(g_SoundSettings.autoTimerStart, c.clicks ? 0u : kT0);
    }
}

// The two flags end differently. Flag 0x4 waits for a time and ends strictly after it, at 501 ms
// for an end at 500. Flag 0x8 has no end time here and waits for input; Enter then drops all three
// click waits at once.
TEST_F(FrameTest, MovieWaitsEndAtTheMoviesEndOrByClickOrEnter) {
    g_MovieFlags = 0x4;
    g_Effects[14].rate = int32_t(kT0 + 500);
    g_ClickWait = 1;
    g_ScriptRunnable = 0;
    At(500);
    UpdateFrame();
    EXPECT_EQ(g_MovieFlags, 0x4) << "not yet past the end";
    At(501);
    UpdateFrame();
    EXPECT_EQ(g_MovieFlags, 0);
    EXPECT_EQ(g_ClickWait, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);

    g_MovieFlags = 0x8;
    g_ClickWait = 3;
    g_ScriptRunnable = 0;
    At(100);
    UpdateFrame();
    EXPECT_EQ(g_MovieFlags, 0x8);
    platform::headless::SetKeyDown(platform::Key::Enter, true);
    UpdateFrame();
    EXPECT_EQ(g_MovieFlags, 0);
    EXPECT_EQ(g_ClickWait, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

// Modes 10 and 34 have three answers, mode 9 has two, and the branch for a missed limit follows
// the answers' branches. The cursor therefore passes one marker more than there are answers and
// stops right behind it: offset 22 for three answers, 19 for two.
TEST_F(FrameTest, TheSetSelectLimitSkipsPastTheAnswersAndOpensTheGateOnATenthsNine) {
    const std::string script = "SetSelect++;#A;#B;#C;#after;";
    struct Case {
        int32_t mode, modeAfter;
        size_t skipped; // '#' markers passed: answers + 1
    } cases[] = {{10, kModeMessage, 4}, {9, kModeMessage, 3}, {34, kModeMessageAll, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fixtures::LoadScriptText(kAdvText, script);
        g_GameMode = c.mode;
        g_ScriptRunnable = 0;
        g_ChoiceTimer = ChoiceTimer{kT0, 5000, 0, 1};
        // Exactly at the limit the choice is still open; the jump needs one millisecond more.
        At(5000);
        UpdateFrame();
        EXPECT_EQ(g_ChoiceTimer.state, 1);
        EXPECT_EQ(g_ScriptCursor.offset, 0u);
        At(5001);
        UpdateFrame();
        size_t expected = 0;
        for (size_t found = 0; found < c.skipped; ++expected)
            if (script[expected] == '#') ++found;
        EXPECT_EQ(g_ScriptCursor.offset, expected);
        EXPECT_EQ(g_GameMode, c.modeAfter);
        // The gate opens in the first frame whose elapsed tenths digit is 9.
        uint32_t ms = 5001;
        // Until the gate opens, gaugeStep follows the tenths digit. Frames come every 33 ms from
        // 5001, so 5892 still gives digit 8 and the next frame, 5001 + 28 * 33 = 5925, is the
        // first with 9.
        while (((ms / 100) % 10) != 9) {
            EXPECT_EQ(g_ScriptRunnable, 0) << ms;
            EXPECT_EQ(g_ChoiceTimer.gaugeStep, int32_t((ms / 100) % 10));
            ms += 33;
            At(ms);
            UpdateFrame();
        }
        EXPECT_EQ(ms, 5925u);
        EXPECT_EQ(g_ScriptRunnable, 1);
        EXPECT_EQ(g_ChoiceTimer.state, 0);
    }
}

// --- The slideshow. ---

// A cross-fade slideshow of three pictures: 5,000 ms each, rate 1593, starting after picture 0.
void StartCrossFadeShow(int32_t kind) {
    // Record 30 has its own use of the fields: x is the number of pictures, srcX the next one to
    // load, width the interval in milliseconds and height the clock time of the last change.
    EffectRecord& show = g_Effects[30];
    show = EffectRecord{};
    show.kind = kind;
    show.x = 3;
    show.srcX = 1;
    show.width = 5000;
    show.height = int32_t(kT0);
    show.rate = 1593;
    show.param = 0;
    // With this at 0 the show counts as paused and nothing advances.
    g_ScreenOverlayOn = 1;
    std::memset(g_BackgroundLayer, PictureTag(0), kFrameBytes);
    // The background layer holds the old picture and this layer the one fading in; they start
    // equal, so the first fade shows no change.
    std::memcpy(g_CharacterImage0, g_BackgroundLayer, kFrameBytes);
}

// A change falls due when more than the interval has passed, so at 5001 ms and not at 5000. The
// finished picture then moves to the background and the level returns to 0, while the new picture
// reaches the other layer one frame later.
TEST_F(FrameTest, TheCrossFadeSlideshowChangesOnItsIntervalAndShowsThePreloadedPicture) {
    WriteBackgrounds(3);
    StartCrossFadeShow(0x2);
    EffectRecord& show = g_Effects[30];
    At(1000);
    UpdateOverlays();
    EXPECT_EQ(show.level, ReferenceProgress(1000, 1593));
    At(5000);
    UpdateOverlays();
    EXPECT_EQ(show.level, 255);
    EXPECT_EQ(show.height, int32_t(kT0)) << "not due before the interval has passed";

    // The changes: the picture that faded in becomes the background; the next one is shown from the next frame.
    const int32_t shownAfter[] = {1, 2, 0, 1};
    uint32_t change = 5001;
    uint8_t background = PictureTag(0);
    for (int32_t picture : shownAfter) {
        SCOPED_TRACE(picture);
        At(change);
        UpdateOverlays();
        EXPECT_EQ(show.height, int32_t(kT0 + change));
        EXPECT_EQ(show.level, 0);
        // srcX is already one ahead of the picture about to be shown and wraps at the count: when
        // picture 2 comes up it is 0.
        EXPECT_EQ(show.srcX, (picture + 1) % 3);
        EXPECT_TRUE(Holds(g_BackgroundLayer, background));
        At(change + 33);
        UpdateOverlays();
        EXPECT_TRUE(Holds(g_CharacterImage0, PictureTag(picture)));
        EXPECT_EQ(show.level, ReferenceProgress(33, 1593));
        // At rate 1593 progress is 254 after 1600 ms and 255 after 1601 ms, counted from the
        // change and not from the frame that loaded the picture.
        At(change + 1600);
        UpdateOverlays();
        EXPECT_EQ(show.level, 254);
        At(change + 1601);
        UpdateOverlays();
        EXPECT_EQ(show.level, 255);
        background = PictureTag(picture);
        // The interval restarts at the time of the change, so each change comes 5001 ms after the
        // one before.
        change += 5001;
    }
}

// At 9000 ms a change would be long overdue, and a running fade would have overwritten level 77.
// Both fields staying put shows that a count of zero or less stops the show before any of its
// work.
TEST_F(FrameTest, ASlideshowOfNoPicturesIsRefused) {
    WriteBackgrounds(1);
    for (int32_t count : {0, -3}) {
        StartCrossFadeShow(0x2);
        g_Effects[30].x = count;
        g_Effects[30].level = 77;
        At(9000);
        UpdateOverlays();
        EXPECT_EQ(g_Effects[30].level, 77);
        EXPECT_EQ(g_Effects[30].height, int32_t(kT0));
    }
}

// The engine's generator as D3 defines it, for the reference picks.
struct ReferenceRand {
    uint32_t state;
    int32_t Next() {
        state = state * 214013u + 2531011u;
        // Keeps 15 bits of the state, so a draw lies between 0 and 32767.
        return int32_t((state >> 16) & 0x7FFF);
    }
    int32_t Draw(int32_t count) {
        // Scales the draw to the count. The largest draw gives the count itself, for example 32767
        // * 5 / 32767 = 5, which is no valid picture and becomes 0.
        const int32_t r = int32_t(double(Next()) * count / 32767.0);
        return r >= count ? 0 : r;
    }
};

// The reference takes one number per change and so stays in step with the engine's generator; an
// extra or missing draw would show within a few of the 200 changes. In this kind srcX names the
// picture being shown, not the one after it.
TEST_F(FrameTest, TheRandomSlideshowFollowsTheGeneratorAndNeverRepeatsAPicture) {
    WriteBackgrounds(5);
    StartCrossFadeShow(0x20);
    EffectRecord& show = g_Effects[30];
    show.x = 5;
    show.srcX = 2;
    SeedRand15(4242);
    ReferenceRand rand{4242};
    int32_t shown = 2;
    for (int32_t change = 1; change <= 200; ++change) {
        // The first millisecond at which the next change is due, computed from the record because
        // height moves with every change.
        const uint32_t at = uint32_t(show.height) + uint32_t(show.width) + 1;
        SetClock(at);
        UpdateOverlays();
        const int32_t r = rand.Draw(5);
        // A draw that hits the current picture moves on by one and wraps: with picture 4 shown, a
        // draw of 4 gives 0.
        const int32_t expected = r == shown ? (r + 1) % 5 : r;
        ASSERT_EQ(show.srcX, expected) << change;
        ASSERT_NE(show.srcX, shown) << change;
        shown = expected;
        SetClock(at + 33);
        UpdateOverlays();
        ASSERT_TRUE(Holds(g_CharacterImage0, PictureTag(shown))) << change;
    }
}

// A hard wipe that ends at its first step, so every due frame is a change.
void StartUnlockedShow(int32_t kind, int32_t srcX) {
    EffectRecord& show = g_Effects[30];
    show = EffectRecord{};
    show.kind = kind;
    show.x = 6;
    show.srcX = srcX;
    show.srcY = 1; // the unlock row, and the offset of its columns
    show.width = 1000;
    show.height = 0;
    // One step of 300 takes this level below 0, which ends the wipe at once.
    show.level = 255;
    show.rate = 300;
    g_ScreenOverlayOn = 1;
    // No picture of the archive has this byte, so a layer that was never loaded cannot pass for
    // one.
    std::memset(g_CharacterImage0, 0x99, kFrameBytes);
}

// One change of the unlocked-only slideshow; the picture the next frame shows.
void NextChange() {
    const EffectRecord& show = g_Effects[30];
    SetClock(uint32_t(show.height) + uint32_t(show.width) + 1);
    UpdateOverlays();
    // The update above has set height to the time of the change, so this is one frame after it,
    // when the new picture gets loaded.
    SetClock(uint32_t(show.height) + 33);
    UpdateOverlays();
}

// The column of a picture is its number plus srcY, so the two flags unlock pictures 2 and 4. The
// search starts at srcX and wraps: from 3 it finds 4, then from 5 it passes 0 and 1 and finds 2.
// Afterwards srcX is one past the find.
TEST_F(FrameTest, TheUnlockedSlideshowTakesTheNextUnlockedPictureOrKeepsItsOwn) {
    WriteBackgrounds(6);
    SetUnlockFlag(1, 1 + 2, 1);
    SetUnlockFlag(1, 1 + 4, 1);
    StartUnlockedShow(0x100, 3);
    EffectRecord& show = g_Effects[30];
    const int32_t picked[][2] = {{4, 5}, {2, 3}, {4, 5}};
    for (const auto& pick : picked) {
        SCOPED_TRACE(pick[0]);
        NextChange();
        EXPECT_EQ(show.srcX, pick[1]);
        EXPECT_EQ(show.level, 255);
        EXPECT_TRUE(Holds(g_CharacterImage0, PictureTag(pick[0])));
    }
    // The background holds the picture shown before the latest change, here 2, while 4 is in
    // front.
    EXPECT_TRUE(Holds(g_BackgroundLayer, PictureTag(2)));

    // Nothing unlocked: the search ends and the picture stays.
    std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
    // The change itself still takes place, so picture 4 also becomes the background, but srcX
    // stays at 5 because the search found nothing.
    NextChange();
    EXPECT_EQ(show.srcX, 5);
    EXPECT_EQ(show.level, 255);
    EXPECT_TRUE(Holds(g_CharacterImage0, PictureTag(4)));
    EXPECT_TRUE(Holds(g_BackgroundLayer, PictureTag(4)));
    // A row outside the table reads as nothing unlocked.
    SetUnlockFlag(1, 1 + 2, 1);
    show.srcY = 7;
    NextChange();
    EXPECT_EQ(show.srcX, 5);
}

// With only pictures 1 and 3 unlocked, excluding the shown one leaves a single candidate, so the
// show must alternate whatever the generator draws.
TEST_F(FrameTest, TheRandomUnlockedSlideshowAvoidsThePictureShown) {
    WriteBackgrounds(6);
    SetUnlockFlag(1, 1 + 1, 1);
    SetUnlockFlag(1, 1 + 3, 1);
    StartUnlockedShow(0x200, 1);
    EffectRecord& show = g_Effects[30];
    SeedRand15(99);
    int32_t shown = 1;
    for (int32_t change = 0; change < 12; ++change) {
        NextChange();
        ASSERT_NE(show.srcX, shown) << change;
        ASSERT_TRUE(show.srcX == 1 || show.srcX == 3) << show.srcX;
        ASSERT_TRUE(Holds(g_CharacterImage0, PictureTag(show.srcX)));
        shown = show.srcX;
    }
    // The picture shown is the only one unlocked: it is shown again.
    SetUnlockFlag(1, 1 + 1, 0);
    show.srcX = 3;
    NextChange();
    EXPECT_EQ(show.srcX, 3);
}

// A wipe lowers a threshold from 255 by the rate on each due frame. The hard wipe ends below 0:
// 255 - 4 * 64 = -1. The soft one raises a mask step by step and needs longer: at rate 100 rule
// value 0 is first reached in step 3 and its mask is full in step 5.
TEST_F(FrameTest, TheRuleWipesOfTheSlideshowFollowTheRuleImage) {
    WriteBackgrounds(2);
    // The rule values repeat from 0 to 255, so the first 256 pixels hold each value once and
    // byRule can look up the pixel for a given value.
    for (size_t i = 0; i < size_t(kFrameWidth) * kFrameHeight; ++i) std::memset(g_RuleImage + i * 3, int(i % 256), 3);
    auto byRule = [](const uint8_t* layer, int32_t rule) { return layer[size_t(rule) * 3]; };
    EffectRecord& show = g_Effects[30];
    struct Case {
        int32_t kind, rate;
        int32_t steps; // due frames until the change
    } cases[] = {{0x4, 64, 4}, {0x14, 100, 5}, {0x14, 0, 510}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.rate);
        show = EffectRecord{};
        show.kind = c.kind;
        show.x = 2;
        show.width = 1000;
        show.height = int32_t(kT0);
        show.level = 255;
        show.rate = c.rate;
        g_ScreenOverlayOn = 1;
        Fill(g_BackgroundLayer, 0x11);
        Fill(g_CharacterImage0, 0x22);
        std::memset(g_CharacterMask0, 0, kFrameBytes);
        const bool soft = (c.kind & 0x10) != 0;
        // A rate of 0 moves the threshold by 1 a frame, so the wipe still comes to an end.
        const int32_t d = std::max(c.rate, 1);
        for (int32_t k = 1; k <= c.steps; ++k) {
            // The interval of 1000 ms has passed from the first of these frames on, so each of
            // them makes one step.
            At(1001 + uint32_t(k));
            UpdateOverlays();
            // In the last step the change resets the level to 255, so it is checked after the
            // loop.
            if (k == c.steps) break;
            const int32_t t = 255 - d * k;
            ASSERT_EQ(show.level, t);
            // The level is compared in every step, the pixels only in the first two.
            if (k > 2) continue;
            for (int32_t r = 0; r < 256; ++r) {
                if (!soft) {
                    ASSERT_EQ(byRule(g_BackgroundLayer, r), r >= t ? 0x22 : 0x11) << r;
                } else {
                    int32_t raises = 0;
                    // Counts the steps whose threshold had reached this rule value. At rate 100
                    // after two steps, value 200 was raised twice and stands at 200, value 100
                    // once and stands at 100.
                    for (int32_t j = 1; j <= k; ++j) raises += r >= 255 - d * j ? 1 : 0;
                    ASSERT_EQ(byRule(g_CharacterMask0, r), std::min(255, raises * d)) << r;
                }
            }
        }
        EXPECT_EQ(show.level, 255);
        EXPECT_EQ(show.height, int32_t(kT0 + 1001 + uint32_t(c.steps)));
        EXPECT_EQ(show.srcX, 1);
        EXPECT_TRUE(Holds(g_BackgroundLayer, 0x22));
        if (soft) {
            EXPECT_TRUE(Holds(g_CharacterMask0, 0));
        }
        // Still within the new interval, so this frame only loads the next picture and does not
        // change again.
        At(2000 + uint32_t(c.steps));
        UpdateOverlays();
        EXPECT_TRUE(Holds(g_CharacterImage0, PictureTag(0)));
    }
}

// Paused means that the record still has its kind while the overlay switch is off, and then the
// captions after it wait as well. Clearing the kind releases them, and the caption takes up the
// full 100 ms at once since its clock kept running.
TEST_F(FrameTest, APausedSlideshowHoldsBackTheOtherOverlays) {
    StartCrossFadeShow(0x2);
    g_ScreenOverlayOn = 0;
    g_Effects[31] = EffectRecord{0, 0, 0, 0, 0, 0, 0, 200, 0x2, 2800};
    StartEffectClock();
    At(100);
    UpdateOverlays();
    EXPECT_EQ(g_Effects[31].level, 0);
    EXPECT_EQ(g_Effects[30].level, 0);
    g_Effects[30].kind = 0; // EraseScreen
    UpdateOverlays();
    EXPECT_EQ(g_Effects[31].level, ReferenceProgress(100, 2800));
}

// --- Captions. ---

TEST_F(FrameTest, CaptionsFadeToTheirTargetAndOut) {
    g_Effects[31] = EffectRecord{0, 0, 0, 0, 0, 0, 0, 180, 0x2, 2800};
    g_ActiveEffect = 31;
    g_ScriptRunnable = 0;
    StartEffectClock();
    uint32_t ms = 0;
    // Steps of 7 ms leave the loop at 651, where progress is 182 and past the target. The caption
    // must then stand at 180 and not at 182.
    while (ReferenceProgress(ms, 2800) <= 180) {
        At(ms);
        UpdateOverlays();
        ASSERT_EQ(g_Effects[31].level, ReferenceProgress(ms, 2800));
        ASSERT_EQ(g_ScriptRunnable, 0);
        ms += 7;
    }
    At(ms);
    UpdateOverlays();
    EXPECT_EQ(g_Effects[31].level, 180);
    EXPECT_EQ(g_Effects[31].kind, kKindShown);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);

    // The fade out runs from 255 whatever level the caption had reached, and ends at the first
    // progress above 255, 915 ms after its start.
    g_Effects[31].kind = 0x4;
    g_ScriptRunnable = 0;
    StartEffectClock();
    At(ms + 914);
    UpdateOverlays();
    EXPECT_EQ(g_Effects[31].level, 255 - ReferenceProgress(914, 2800));
    At(ms + 915);
    UpdateOverlays();
    EXPECT_EQ(g_Effects[31].level, 0);
    EXPECT_EQ(g_Effects[31].kind, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

TEST_F(FrameTest, CaptionTextsAreShownCellByCellOnTheirTimes) {
    // Record 6: shown from kT0, 50 ms a cell (srcX 5), ten cells.
    auto start = [](int32_t kind, int32_t rate) {
        ResetScene();
        g_Effects[31] = EffectRecord{0, 0, 0, 0, 0, 0, 255, 0, kind, rate};
        // For a timed text, width is the time it began, height its number of cells and srcX the
        // time per cell in units of 10 ms.
        g_Effects[6] = EffectRecord{0, 0, 5, 0, int32_t(kT0), 10, 255, 0, kKindShown, 0};
        g_ScriptRunnable = 0;
    };
    // The text is gone, the caption itself remains shown and the script may run again; all three
    // have to hold together.
    auto textEnded = [] { return g_Effects[31].kind == kKindShown && g_Effects[6].kind == 0 && g_ScriptRunnable == 1; };
    // Cells shown, then the text removed.
    start(0x20, 0);
    // The text goes when the count exceeds its ten cells, so the last cell also gets its full 50
    // ms: 549 ms still counts 10, 550 ms counts 11.
    for (uint32_t ms : {300u, 549u}) {
        At(ms);
        UpdateOverlays();
        EXPECT_EQ(g_Effects[6].rate, int32_t(ms / 50));
        EXPECT_FALSE(textEnded());
    }
    At(550);
    UpdateOverlays();
    EXPECT_TRUE(textEnded());
    EXPECT_EQ(g_Effects[6].level, 0);
    // Held for record 31's rate more cells.
    start(0x80, 4);
    g_ActiveEffect = 31;
    // Ten cells and four more of holding: 749 ms gives 14 and stays, 750 ms gives 15 and ends.
    At(749);
    UpdateOverlays();
    EXPECT_EQ(g_Effects[6].rate, 14);
    EXPECT_FALSE(textEnded());
    At(750);
    UpdateOverlays();
    EXPECT_TRUE(textEnded());
    EXPECT_EQ(g_Effects[6].rate, 0);
    EXPECT_EQ(g_ActiveEffect, 0);
    // Faded out at record 31's rate.
    start(0x10, 2800);
    StartEffectClock();
    At(914);
    UpdateOverlays();
    EXPECT_EQ(g_Effects[6].level, 255 - ReferenceProgress(914, 2800));
    At(915);
    UpdateOverlays();
    EXPECT_TRUE(textEnded());
    EXPECT_EQ(g_Effects[6].level, 0);

    // Cell by cell, record 31's rate a frame: out, then in; three cells of 255 / 100 frames each.
    start(0x100, 100);
    // Here width is the level of the cell in work. It falls from 255 by 100 a frame, so a cell
    // takes three frames and three cells take nine.
    g_Effects[6].width = 255;
    g_Effects[6].height = 3;
    int32_t frames = 0;
    while (!textEnded() && frames < 100) {
        UpdateOverlays();
        ++frames;
        if (frames == 3) {
            EXPECT_EQ(g_Effects[6].rate, 1);
        }
    }
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(g_Effects[6].rate, 0);
    start(0x200, 100);
    g_Effects[6].width = 0;
    g_Effects[6].height = 3;
    frames = 0;
    // The text stays on screen after this kind, so textEnded would never hold; the runnable flag
    // ends the loop instead.
    while (g_ScriptRunnable == 0 && frames < 100) {
        UpdateOverlays();
        ++frames;
    }
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(g_Effects[6].rate, 3);
    EXPECT_EQ(g_Effects[6].kind, kKindShown);
    EXPECT_EQ(g_Effects[31].kind, kKindShown);
}

TEST_F(FrameTest, AClickShowsTheRevealOrTheCaptionTextWhole) {
    g_Effects[6] = EffectRecord{0, 0, 4, 0, 0, 12, 255, 0, kKindReveal, 3};
    g_ActiveEffect = 6;
    g_ScriptRunnable = 0;
    EXPECT_TRUE(FinishMessageReveal());
    EXPECT_EQ(g_Effects[6].srcX, 1);
    // The click moves the count of shown cells from 3 to the full 12, taken from height.
    EXPECT_EQ(g_Effects[6].rate, 12);
    EXPECT_EQ(g_Effects[6].kind, kKindShown);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);

    struct Case {
        int32_t textKind, captionKind;
        int32_t level, rate, active; // record 6's level and rate and the active effect after
    } cases[] = {
        {0x200, 0, 255, 12, 31},       {kKindShown, 0x20, 0, 3, 31},    {kKindShown, 0x40, 0, 3, 31},
        {kKindShown, 0x80, 255, 0, 0}, {kKindShown, 0x100, 255, 0, 31},
    };
    // What a click does depends on the phase. Text still appearing is completed, and text waiting
    // to disappear is removed, either with level 0 or with its cell count set to 0. Only caption
    // kind 0x80 also gives up the active effect.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.textKind << " " << c.captionKind);
        g_Effects[6] = EffectRecord{0, 0, 4, 0, 0, 12, 255, 0, c.textKind, 3};
        g_Effects[31].kind = c.captionKind;
        g_ActiveEffect = 31;
        g_ScriptRunnable = 0;
        FinishMessageReveal();
        EXPECT_EQ(g_Effects[6].level, c.level);
        EXPECT_EQ(g_Effects[6].rate, c.rate);
        EXPECT_EQ(g_ActiveEffect, c.active);
        EXPECT_EQ(g_Effects[31].kind, kKindShown);
        EXPECT_EQ(g_Effects[6].kind, c.textKind == 0x200 ? kKindShown : 0);
        EXPECT_EQ(g_ScriptRunnable, 1);
    }
}

// --- Staged character changes. ---

uint32_t FirstMsAbove(int64_t p, int32_t rate) {
    // Progress never falls as time passes, so the first hit of this search is the exact limit. It
    // needs a positive rate, or it would not end.
    uint32_t ms = 0;
    while (ReferenceProgress(ms, rate) <= p) ++ms;
    return ms;
}

// Record 46 brings the new body and 47 the new parts, with the slot in param. The new body fades
// in over the old one, which starts to fade only when progress passes 128. At the end both are
// copied into the slot's records, 40 + slot and 43 + slot.
TEST_F(FrameTest, ABodyChangeFadesTheOldBodyOutInItsSecondHalf) {
    const int32_t slot = 1;
    g_Effects[40 + slot] = EffectRecord{1, 2, 3, 4, 5, 6, 255, 9, kKindShown, 0};
    g_Effects[46] = EffectRecord{10, 20, 30, 40, 50, 60, 0, 0, 0x2, 1593};
    g_Effects[47] = EffectRecord{11, 21, 31, 41, 51, 61, 0, slot, 0x10, 0};
    g_ScriptRunnable = 0;
    StartEffectClock();
    const uint32_t fadeStart = FirstMsAbove(128, 1593), full = FirstMsAbove(254, 1593), done = FirstMsAbove(384, 1593);
    EXPECT_EQ(full, 1601u);
    EXPECT_EQ(done, 2417u);
    for (uint32_t ms : {0u, fadeStart - 1, fadeStart, full, FirstMsAbove(382, 1593), done - 1}) {
        SCOPED_TRACE(ms);
        At(ms);
        UpdateOverlays();
        const int64_t p = ReferenceProgress(ms, 1593);
        EXPECT_EQ(g_Effects[46].level, std::min<int64_t>(p, 255));
        // 383 is 255 + 128, so the old body's level continues without a jump: 255 at progress 128,
        // 254 at 129, 0 at 383.
        EXPECT_EQ(g_Effects[40 + slot].level, p > 128 ? 383 - p : 255);
        EXPECT_EQ(g_ScriptRunnable, 0);
    }
    // The change ends only above 384, so its last running frame has progress 384 and leaves the
    // level at 383 - 384 = -1. Whatever reads this level has to cope with that value.
    EXPECT_EQ(g_Effects[40 + slot].level, -1);
    At(done);
    UpdateOverlays();
    const EffectRecord body = g_Effects[40 + slot], parts = g_Effects[43 + slot];
    EXPECT_EQ(body.kind, kKindShown);
    EXPECT_EQ(body.level, 255);
    EXPECT_EQ((std::array<int32_t, 6>{body.x, body.y, body.srcX, body.srcY, body.width, body.height}),
              (std::array<int32_t, 6>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ((std::array<int32_t, 6>{parts.x, parts.y, parts.srcX, parts.srcY, parts.width, parts.height}),
              (std::array<int32_t, 6>{11, 21, 31, 41, 51, 61}));
    EXPECT_EQ(parts.kind, kKindShown);
    EXPECT_EQ(g_Effects[46].kind, 0);
    EXPECT_EQ(g_Effects[47].kind, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
}

// Param names the target record itself here, 44, and not a slot. Position and size are copied for
// both kinds, but only 0x12 makes the target shown; with 0x2 it ends with kind 0.
TEST_F(FrameTest, APartsChangeFadesInAndTakesItsPlace) {
    for (int32_t kind : {0x2, 0x12}) {
        SCOPED_TRACE(kind);
        ResetScene();
        g_Effects[44] = EffectRecord{};
        g_Effects[47] = EffectRecord{7, 8, 9, 10, 11, 12, 0, 44, kind, 2800};
        g_ScriptRunnable = 0;
        StartEffectClock();
        // Full level is reached at 911 ms, yet the change completes only when progress exceeds
        // 255, at 915 ms.
        At(911);
        UpdateOverlays();
        EXPECT_EQ(g_Effects[47].level, 255);
        EXPECT_EQ(g_ScriptRunnable, 0);
        At(915);
        UpdateOverlays();
        EXPECT_EQ(g_Effects[44].x, 7);
        EXPECT_EQ(g_Effects[44].height, 12);
        EXPECT_EQ(g_Effects[44].kind, kind == 0x12 ? kKindShown : 0);
        EXPECT_EQ(g_Effects[47].kind, 0);
        EXPECT_EQ(g_Effects[47].level, 0);
        EXPECT_EQ(g_ScriptRunnable, 1);
    }
}

// --- The timed button choice. ---

TEST_F(FrameTest, TheGaugeCountsComposedFramesAndBeepsOncePerValue) {
    g_GameMode = 9;
    PartRecord& gauge = ChoiceGauge();
    gauge.kind = kGaugeRunning;
    GaugeFramesPerStep() = 3;
    GaugeCountdown() = 30;
    UpdateOverlays();
    EXPECT_EQ(g_CountdownSoundMark, 30) << "no beep for the starting value";
    // The gauge counts calls and not milliseconds: three calls make one step, from 30 to 29, and
    // the frame counter starts again at 0.
    for (int32_t frame = 1; frame <= 3; ++frame) UpdateChoiceCountdown();
    EXPECT_EQ(GaugeCountdown(), 29);
    EXPECT_EQ(GaugeFrameCounter(), 0);
    UpdateOverlays();
    EXPECT_EQ(g_CountdownSoundMark, 29);
    // Past 0 the gauge expires: 30 more steps of three frames.
    for (int32_t frame = 1; frame <= 89; ++frame) UpdateChoiceCountdown();
    // From 29 it takes 87 calls to reach 0, and two more leave it there with the counter at 2. The
    // next call goes to -1, and that expires the gauge.
    EXPECT_EQ(GaugeCountdown(), 0);
    EXPECT_EQ(gauge.kind, kGaugeRunning);
    UpdateChoiceCountdown();
    EXPECT_EQ(GaugeCountdown(), -1);
    EXPECT_EQ(gauge.kind, kGaugeExpired);
    // Outside the choice modes it does not count.
    g_GameMode = kModeMessage;
    gauge.kind = kGaugeRunning;
    UpdateChoiceCountdown();
    EXPECT_EQ(GaugeFrameCounter(), 0);
}

// An expired choice ends like a clicked one, but without an answer: the cursor passes the answers'
// branches at once, and the buttons slide out after the gauge has closed. Record 7, the highlight,
// goes away in the same process.
TEST_F(FrameTest, AnExpiredGaugeSkipsPastTheAnswersAndClosesAfterThirtyFrames) {
    const std::string script = "SetSelectTM;#A;#B;#C;#after;";
    struct Case {
        int32_t mode, answers;
    } cases[] = {{9, 2}, {10, 3}, {33, 2}, {34, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ResetScene();
        fixtures::LoadScriptText(kAdvText, script);
        g_GameMode = c.mode;
        // Level 2 is the entrance style whose buttons slide out; the next test shows that another
        // style does none of this.
        g_Effects[22] = EffectRecord{0, 0, 0, 0, 0, 0, 2, 0, kKindShown, 0};
        g_Effects[16] = EffectRecord{0, 0, 0, 0, 0, 0, 0, 1, kKindShown, 0};
        g_Effects[7].kind = kKindShown;
        ChoiceGauge().kind = kGaugeExpired;
        // Starts above 0, so the thirty closing frames come out right only if the expiry sets the
        // counter back.
        GaugeFrameCounter() = 2;
        g_Backlog[65].voiceNumber = 31;
        g_Backlog[65].nameWindow = 6;
        UpdateOverlays();
        // Finds the offset just behind the marker after the last answer: 19 for two answers, 22
        // for three.
        size_t expected = 0;
        for (int32_t found = 0; found < c.answers + 1; ++expected)
            if (script[expected] == '#') ++found;
        EXPECT_EQ(g_ScriptCursor.offset, expected);
        EXPECT_EQ(g_GameMode, 21);
        EXPECT_EQ(g_PrevGameMode, c.mode);
        EXPECT_EQ(g_Effects[22].param, c.answers - 2);
        // While the gauge closes, this value no longer gives frames per step but depends on the
        // mode: 3 for mode 9, 28 for mode 34.
        EXPECT_EQ(GaugeFramesPerStep(), c.mode - 6);
        EXPECT_EQ(g_MenuObjects[kGaugeFillObject].kind, 1);
        EXPECT_EQ(ChoiceGauge().kind, kGaugeClosing);
        EXPECT_EQ(g_Backlog[65].voiceNumber, 0);
        // The name window of entry 65 moves to entry 1, and entry 65 is emptied for what follows.
        EXPECT_EQ(g_Backlog[1].nameWindow, 6);
        EXPECT_EQ(g_Backlog[65].nameWindow, 0);
        for (int32_t frame = 1; frame <= 29; ++frame) UpdateChoiceCountdown();
        EXPECT_EQ(ChoiceGauge().kind, kGaugeClosing);
        EXPECT_EQ(g_ActiveEffect, 0);
        UpdateChoiceCountdown();
        EXPECT_EQ(ChoiceGauge().kind, kGaugeClosed);
        EXPECT_EQ(g_ActiveEffect, 22);
        EXPECT_EQ(g_Effects[22].kind, kKindButtons);
        EXPECT_EQ(g_Effects[22].level, 5);
        EXPECT_EQ(g_Effects[22].rate, 0);
        EXPECT_EQ(g_Effects[7].kind, 0);
        EXPECT_EQ(g_MenuObjects[0].kind, 4);
        EXPECT_EQ(g_Effects[16].srcX, 28);
    }
}

// With level 1 in record 22 the expiry only starts closing the gauge: neither the cursor nor the
// mode moves.
TEST_F(FrameTest, AGaugeOfAnotherEntranceStyleExpiresInPlace) {
    fixtures::LoadScriptText(kAdvText, "SetSelectTM;#A;#B;#after;");
    g_GameMode = 9;
    g_Effects[22].level = 1;
    ChoiceGauge().kind = kGaugeExpired;
    UpdateOverlays();
    EXPECT_EQ(g_ScriptCursor.offset, 0u);
    EXPECT_EQ(g_GameMode, 9);
    EXPECT_EQ(ChoiceGauge().kind, kGaugeClosing);
    EXPECT_EQ(g_MenuObjects[kGaugeFillObject].kind, 1);
}

// --- The chart and custom-menu fades. ---

TEST_F(FrameTest, TheFadeIntoTheChartEndsInTheChartModeOfItsVariant) {
    // The variant sits in height of record 10 and selects mode 55 or 56. At rate 4500 the fade
    // passes 255 at 569 ms, since 568 ms still gives 255.
    for (int32_t variant : {0, 1}) {
        SCOPED_TRACE(variant);
        ResetScene();
        g_ActiveEffect = kEffectHold;
        g_Effects[10] = EffectRecord{0, 0, 0, 0, 0, variant, 255, 4, kKindFadeOut, 4500};
        g_Effects[47] = EffectRecord{0, 0, 0, 0, 0, 0, 0, 44, 0x2, 2800};
        StartEffectClock();
        At(568);
        UpdateOverlays();
        EXPECT_EQ(g_Effects[10].level, 255 - ReferenceProgress(568, 4500));
        At(569);
        UpdateOverlays();
        EXPECT_EQ(g_Effects[10].level, 0);
        EXPECT_EQ(g_Effects[10].kind, 0);
        EXPECT_EQ(g_Effects[10].param, 0);
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_GameMode, variant == 0 ? 55 : 56);
        // The frame that ended the fade stopped before record 47, which therefore still has its
        // level from 568 ms.
        EXPECT_EQ(g_Effects[47].level, ReferenceProgress(568, 2800)) << "the rest waits for the next frame";
    }
}

// Kind 0x2 covers and then uncovers into mode 59, while 0x20 goes back to the stored return mode.
TEST_F(FrameTest, TheChartViewFadesInAndBackToTheGame) {
    WriteBackgrounds(3);
    g_GameMode = 58;
    g_Effects[10] = EffectRecord{0, 0, 0, 0, 0, 0, 0, 0, 0x2, 9500};
    StartEffectClock();
    At(20);
    UpdateOverlays();
    EXPECT_EQ(g_Effects[10].level, ReferenceProgress(20, 9500));
    At(300);
    UpdateOverlays();
    EXPECT_EQ(g_Effects[10].level, 255);
    EXPECT_EQ(g_Effects[10].kind, kKindFadeOut);
    EXPECT_EQ(g_GameMode, 58);
    // The clock has not moved and was not restarted for the second fade, so at 300 ms, with
    // progress 285, it is over in its very first frame.
    UpdateOverlays();
    EXPECT_EQ(g_Effects[10].level, 0);
    EXPECT_EQ(g_GameMode, 59);

    // Back to the game: the scene's background is read again.
    g_GameMode = 58;
    g_ChartReturnMode = 1;
    // Param of record 1 is the number of the scene's background, which has to be in the background
    // layer again on return.
    g_Effects[1].param = 2;
    g_Effects[10] = EffectRecord{0, 0, 0, 0, 0, 0, 0, 0, 0x20, 9500};
    StartEffectClock();
    At(600);
    UpdateOverlays();
    EXPECT_EQ(g_GameMode, 1);
    EXPECT_EQ(g_Effects[10].kind, 0);
    EXPECT_TRUE(Holds(g_BackgroundLayer, PictureTag(2)));
}

TEST_F(FrameTest, TheCustomMenuFadeCoversTheSceneThenUncoversTheMenu) {
    for (uint8_t effectsOff : {0, 1}) {
        SCOPED_TRACE(int(effectsOff));
        ResetScene();
        g_EffectsOff = effectsOff;
        g_CstMenuMode = CstMenuMode{3, 2};
        g_Effects[10] = EffectRecord{0, 0, 0, 0, 0, 0, 0, 5, 0x2, 2800};
        StartEffectClock();
        // The cover is complete at 911 ms, but the state moves on only at 915, when progress
        // exceeds 255.
        At(911);
        UpdateOverlays();
        EXPECT_EQ(g_Effects[10].level, 255);
        At(915);
        UpdateOverlays();
        // With effects off the second half is dropped: the menu mode is entered as soon as the
        // cover ends, and param is cleared, whereas the full fade leaves it at 5.
        if (effectsOff != 0) {
            EXPECT_EQ(g_CstMenuMode.fadeState, 0);
            EXPECT_EQ(g_GameMode, kModeCustomMenu);
            EXPECT_EQ(g_Effects[10].param, 0);
            EXPECT_EQ(g_Effects[10].level, 0);
            continue;
        }
        EXPECT_EQ(g_CstMenuMode.fadeState, 4);
        // The uncovering gets a new start time, so its 915 ms count from the end of the cover.
        EXPECT_EQ(g_EffectStartTime, kT0 + 915);
        At(915 + 914);
        UpdateOverlays();
        EXPECT_EQ(g_Effects[10].level, 255 - ReferenceProgress(914, 2800));
        At(915 + 915);
        UpdateOverlays();
        EXPECT_EQ(g_CstMenuMode.fadeState, 0);
        EXPECT_EQ(g_GameMode, kModeCustomMenu);
        EXPECT_EQ(g_Effects[10].rate, 2800);
        EXPECT_EQ(g_Effects[10].level, 0);
        EXPECT_EQ(g_Effects[10].kind, 0);
        EXPECT_EQ(g_Effects[10].param, 5);
    }
}

} // namespace
