// The kinds that hand the scene over: waits, shakes, covers, the loads, the returns to the title, the movie's end.
#include "archive/system_files.h"
#include "commands/cmd_parts.h"
#include "media/movie_state.h"
#include "media/volumes.h"
#include "scene/effect_fixture.h"
#include "scene/free_parts.h"
#include "screens/custom_menu.h"
#include "script/flags.h"
#include "script/save_state.h"
#include "script/script_text.h"
#include "support/fixtures.h"

#include <cstring>

namespace {

using namespace effect_test;
using platform::headless::SetKeyDown;

TEST_F(EffectTest, SetWaitEndsAtItsDeadlineOrWithEnter) {
    for (bool enter : {false, true}) {
        SCOPED_TRACE(enter);
        ResetScene();
        g_PrevGameMode = 3;
        g_GameMode = 12;
        g_ClickWait = 1;
        // The level holds the deadline as an absolute clock time. One millisecond before it only
        // Enter ends the wait; at exactly 500 the wait ends by itself. Either way the mode goes
        // from 12 back to the stored 3.
        EffectRecord& wait = Start(12, kKindSetWait, 0, int32_t(kT0 + 500));
        At(499);
        // The key state is set by hand and lasts, so it is released again after the step to keep
        // Enter from counting as held later.
        SetKeyDown(platform::Key::Enter, enter);
        EXPECT_EQ(StepActiveEffect(), enter ? 2 : 1);
        SetKeyDown(platform::Key::Enter, false);
        At(500);
        if (!enter) {
            EXPECT_EQ(StepActiveEffect(), 2);
        }
        EXPECT_EQ(wait.kind, 0);
        EXPECT_EQ(wait.level, 0);
        EXPECT_EQ(g_GameMode, 3);
        EXPECT_EQ(g_ClickWait, 0);
        EXPECT_EQ(g_ScriptRunnable, 1);
        EXPECT_EQ(g_ActiveEffect, 0);
    }
}

TEST_F(EffectTest, AShakeHoldsTheFrameUntilAndIncludingItsEnd) {
    // Here the level is the start time and y the length in milliseconds. The end is inclusive: at
    // 300 the shake still runs, at 301 it is over. Both steps return 2, so only the active index
    // and the gate tell the two apart.
    EffectRecord& shake = Start(12, 0x1000000, 0, int32_t(kT0));
    shake.y = 300;
    At(300);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(g_ActiveEffect, 12);
    EXPECT_EQ(g_ScriptRunnable, 0);
    At(301);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(shake.kind, 0);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

TEST_F(EffectTest, AWaitForAnAmbientSlotEndsWhenTheSlotIsSilent) {
    g_ClickWait = 1;
    // No sound is started here, so the slot is silent and the first step ends the wait. The 5 and
    // 9 are there to show that rate and level are cleared.
    EffectRecord& wait = Start(12, kKindAmbientWait, 5, 9);
    wait.param = 2;
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(wait.kind, 0);
    EXPECT_EQ(wait.level, 0);
    EXPECT_EQ(wait.rate, 0);
    EXPECT_EQ(g_ClickWait, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

TEST_F(EffectTest, ATimedCrossFadeHandsOverToAClick) {
    // The pointers are taken before the fade because its end exchanges the two buffers; read
    // afterwards, the globals could not show the swap.
    uint8_t* background = g_BackgroundLayer;
    uint8_t* incoming = g_IncomingLayer;
    EffectRecord& change = Start(2, kKindTimedCrossFade, 6200);
    At(412);
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(change.level, 255);
    At(413);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(change.level, 0);
    EXPECT_EQ(change.kind, 0);
    EXPECT_EQ(g_BackgroundLayer, incoming);
    EXPECT_EQ(g_IncomingLayer, background);
    // The gate stays closed although no effect is active any more: the script now waits for the
    // click.
    EXPECT_EQ(g_ClickWait, 1);
    EXPECT_EQ(g_ScriptRunnable, 0);
    EXPECT_EQ(g_ActiveEffect, 0);
}

TEST_F(EffectTest, TheSlideChangeEndsOnceTheSlideHasCountedDown) {
    Fill(g_IncomingLayer, 0x44);
    EffectRecord& background = Start(1, kKindSlideChange, 0);
    // Record 1 only watches record 2's level and ends once it is 0. The test sets that level by
    // hand, since the step does not count it down. With level 3 left, record 1 stays active; both
    // steps return 1.
    g_Effects[2].level = 3;
    g_Effects[2].kind = 1;
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(g_ActiveEffect, 1);
    g_Effects[2].level = 0;
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(background.kind, kKindShown);
    EXPECT_EQ(g_Effects[2].kind, 0);
    EXPECT_TRUE(AllBytes(g_BackgroundLayer, kFrameBytes, 0x44));
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
}

TEST_F(EffectTest, TheMessageFadesOutAndTheCoverShowsItsPicture) {
    // The text's rate counts its shown cells; the fade's rate is in its param.
    EffectRecord& text = Start(6, kKindMessageFadeOut, 30, 255);
    // If the 30 in rate were taken as the speed, the level would have dropped by just 1 after 412
    // ms. With 6200 it has dropped by 255.
    text.param = 6200;
    At(412);
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(text.level, 0) << "at 412 ms the level has just reached 0; the fade ends when it would go below";
    At(413);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(text.kind, 0);
    EXPECT_EQ(text.level, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);

    // These two records are shown so that their removal at the end of the cover can be seen. The
    // cover itself stays, at level 255, and the mode does not change.
    g_Effects[7].kind = g_Effects[9].kind = 1;
    g_GameMode = 3;
    EffectRecord& cover = Start(10, kKindCoverAndShow, 6200);
    At(1000);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(cover.level, 255);
    EXPECT_EQ(cover.kind, kKindShown);
    EXPECT_EQ(g_Effects[7].kind, 0);
    EXPECT_EQ(g_Effects[9].kind, 0);
    EXPECT_EQ(g_GameMode, 3);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

// In a folder without Data00.odn: picture 8 cannot be read, and the fade goes on all the same.
class CoverTest : public fixtures::InTempFolder {
protected:
    // The base class has to go first, as it supplies the temporary folder. A failed allocation is
    // fatal, and the test body then does not run.
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        ASSERT_TRUE(AllocateLayers());
        ResetScene();
    }
    void TearDown() override {
        FreeLayers();
        // The exit request and the collected message boxes are global, so they are cleared here to
        // keep the expected failure from showing up in later tests.
        g_ExitRequested = 0;
        platform::headless::TakeMessageBoxes();
        fixtures::InTempFolder::TearDown();
    }
};

TEST_F(CoverTest, ACoverWithoutItsPictureIsReportedAndGoesOn) {
    for (int32_t kind : {kKindCoverThenFadeOut, kKindCoverAndClear}) {
        SCOPED_TRACE(kind);
        ResetScene();
        g_ExitRequested = 0;
        // Boxes from the previous pass are discarded, so the count of 1 below belongs to this kind
        // alone.
        platform::headless::TakeMessageBoxes();
        EffectRecord& cover = Start(10, kind, 6200);
        At(413);
        // At rate 6200 the cover is complete at 413 ms, and in that same step the picture is asked
        // for. The failure raises the exit request and one box, but the mode change and the
        // hand-over still happen.
        EXPECT_EQ(StepActiveEffect(), 2);
        EXPECT_EQ(g_ExitRequested, 1);
        EXPECT_EQ(platform::headless::TakeMessageBoxes().size(), 1u);
        EXPECT_EQ(g_GameMode, kModeAfterReset);
        if (kind == kKindCoverThenFadeOut) {
            // The same record now uncovers the scene: still active, gate still closed.
            EXPECT_EQ(cover.level, 255);
            EXPECT_EQ(cover.kind, kKindFadeOut);
            EXPECT_EQ(g_ActiveEffect, 10);
            EXPECT_EQ(g_ScriptRunnable, 0);
        } else {
            EXPECT_EQ(cover.kind, 0);
            EXPECT_EQ(g_ActiveEffect, 0);
            EXPECT_EQ(g_ScriptRunnable, 1);
        }
    }
}

TEST_F(EffectTest, TheFadeBackAfterALoadRestoresTheModeAndReplaysEndedSprites) {
    g_PrevGameMode = 5;
    g_GameMode = 8;
    g_Effects[7].kind = 1;
    // The fields of these two records differ only in the lowest bit of the kind. Record 3, without
    // it, is set up again as a sprite run with rate 0 and level 255; record 4 keeps its kind.
    g_Effects[3] = EffectRecord{0, 0, 0, 0, 0, 0, 0, 9, 0x60000, 4};
    g_Effects[4] = EffectRecord{0, 0, 0, 0, 0, 0, 0, 9, 0x60001, 4};
    EffectRecord& fade = Start(10, kKindFadeBackAfterLoad, kRateAfterLoad, 255);
    // The rate is 3000: 853 ms gives 255.9, cut to 255, so the fade still runs, and 854 ms gives
    // 256.2, which ends it.
    At(853);
    EXPECT_EQ(StepActiveEffect(), 1);
    At(854);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(fade.level, 0);
    EXPECT_EQ(fade.kind, 0);
    EXPECT_EQ(g_GameMode, 5);
    EXPECT_EQ(g_Effects[7].kind, 0);
    EXPECT_EQ(g_Effects[3].kind, kKindObjectParts);
    EXPECT_EQ(g_Effects[3].rate, 0);
    EXPECT_EQ(g_Effects[3].level, 255);
    EXPECT_EQ(g_Effects[4].kind, 0x60001);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

TEST_F(EffectTest, AQuickLoadTurnsIntoTheFadeBackOfRecordTen) {
    g_PrevGameMode = 30;
    g_GameMode = 8;
    g_ClickWait = 1;
    g_AutoActive = 1;
    g_SkipActive = 1;
    g_SoundSettings.bgmFadeState = 2;
    g_Backlog[3].voiceNumber = 7;
    // Two bits are set, and only the shown bit is left after the load: the slide is dropped and
    // the picture stays.
    g_Effects[3].kind = kKindSlideStyle | kKindShown;
    g_Effects[26].kind = g_Effects[17].kind = 1;
    g_JpegBackground.kind = 1;
    // The load runs in two parts. Record 25 fades at rate 4500 until 569 ms, then hands over to
    // record 10 in the same step. The gate stays closed through both and opens when record 10 has
    // finished.
    Start(25, kKindLoadFade, kRateSpeed3);
    At(569);
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(g_ActiveEffect, 10);
    // The clock is restarted at the hand-over, so the second part is timed from 569 ms and ends
    // 854 ms later, at 1423. Without the restart the fade back would already be more than half
    // done in its first frame.
    EXPECT_EQ(g_EffectStartTime, kT0 + 569);
    const EffectRecord& fade = g_Effects[10];
    EXPECT_EQ(fade.level, 255);
    EXPECT_EQ(fade.kind, kKindFadeBackAfterLoad);
    EXPECT_EQ(fade.rate, kRateAfterLoad);
    // The record that started the load stays shown instead of being removed.
    EXPECT_EQ(g_Effects[25].kind, kKindShown);
    EXPECT_EQ(g_Effects[26].kind, 0);
    EXPECT_EQ(g_Effects[17].kind, 0);
    EXPECT_EQ(g_Effects[8].kind, kKindShown);
    EXPECT_EQ(g_Effects[8].level, 255);
    EXPECT_EQ(g_Effects[3].kind, kKindShown);
    EXPECT_EQ(g_Effects[1].kind, 0x800);
    EXPECT_EQ(g_Backlog[3].voiceNumber, 0);
    EXPECT_EQ(g_SoundSettings.bgmFadeState, 0);
    EXPECT_EQ(g_AutoActive, 0);
    EXPECT_EQ(g_SkipActive, 0);
    EXPECT_EQ(g_GameMode, 30);
    EXPECT_EQ(g_ClickWait, 0);
    EXPECT_EQ(g_ScriptRunnable, 0);
    At(569 + 854);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(g_GameMode, 30);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

// One load from a slot: the mode it came from and the effects switch go in; the step's return
// value, the active index and the mode come out. Mode 64 leaves no active effect and mode 55
// leaves the hold value; the other two continue with record 10's fade back.
struct SlotLoadCase {
    int32_t before; // g_PrevGameMode
    uint8_t effectsOff;
    int32_t result;
    int32_t activeAfter;
    int32_t mode;
};

TEST_F(EffectTest, ALoadFromASlotFadesBackToTheSceneTheCustomMenuOrTheChart) {
    const SlotLoadCase cases[] = {
        {0, 0, 2, 10, 8},
        {30, 0, 2, 10, 30},
        {64, 0, 2, 0, 7},
        {55, 0, 2, kEffectHold, 54},
        {55, 1, 2, kEffectHold, 54},
    };
    for (const SlotLoadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << int(c.effectsOff));
        ResetScene();
        // The layers get non-zero bytes first, so that the checks for zero below prove that the
        // load cleared them.
        std::memset(g_BackgroundLayer, 0x77, 8);
        std::memset(g_GlyphMask, 0x77, kGlyphPlaneBytes);
        Fill(g_IncomingLayer, 0x66);
        Fill(g_MenuPartsMask, 0x66);
        g_EffectsOff = c.effectsOff;
        g_PrevGameMode = c.before;
        g_WindowPictureRecord.param = 4;
        g_CstMenuMode = CstMenuMode{};
        Start(10, kKindLoadFade, kRateSpeed3);
        At(569);
        // A load from a slot returns 2 at the hand-over, where the quick load returns 1.
        EXPECT_EQ(StepActiveEffect(), c.result);
        EXPECT_EQ(g_ActiveEffect, c.activeAfter);
        EXPECT_EQ(g_GameMode, c.mode);
        EXPECT_TRUE(AllBytes(g_BackgroundLayer, 4, 0));
        EXPECT_TRUE(AllBytes(g_GlyphMask, kGlyphPlaneBytes, 0));
        EXPECT_EQ(g_Effects[8].kind, c.before == 64 ? 0 : kKindShown);
        const EffectRecord& fade = g_Effects[10];
        switch (c.before) {
        case 64:
            EXPECT_EQ(fade.kind, kKindFadeOut);
            EXPECT_EQ(fade.rate, kRateSpeed2);
            EXPECT_EQ(fade.level, 255);
            EXPECT_EQ(g_CstMenuMode.fadeState, 4);
            EXPECT_TRUE(AllBytes(g_IncomingLayer, kFrameBytes, 0));
            break;
        case 55:
            EXPECT_EQ(fade.kind, kKindFadeOut);
            EXPECT_EQ(fade.rate, kRateSpeed3);
            // With the effects off, the fade is left at level 15 with start time 0. Time counted
            // from 0 is the whole uptime instead of the time since the load.
            EXPECT_EQ(fade.level, c.effectsOff ? 15 : 255);
            EXPECT_EQ(g_EffectStartTime, c.effectsOff ? 0u : kT0 + 569);
            EXPECT_TRUE(AllBytes(g_MenuPartsMask, kFrameBytes, 0));
            // The hold value steps no record, and the gate is closed while the click wait is set,
            // so the scene rests here until something else changes the active effect.
            EXPECT_EQ(g_ClickWait, 1);
            EXPECT_EQ(g_ScriptRunnable, 0);
            break;
        default:
            EXPECT_EQ(fade.kind, kKindFadeBackAfterLoad);
            EXPECT_EQ(fade.rate, kRateAfterLoad);
            EXPECT_EQ(fade.level, 255);
            EXPECT_EQ(g_EffectStartTime, kT0 + 569);
            EXPECT_EQ(g_ScriptRunnable, 0);
            break;
        }
    }
    // The last case leaves the switch at 1, which would carry over into later tests.
    g_EffectsOff = 0;
}

TEST_F(EffectTest, TheTitleFadeClearsTheSceneButKeepsTheQuickSaveNotice) {
    for (bool quickSave : {true, false}) {
        SCOPED_TRACE(quickSave);
        ResetScene();
        // Ten different non-zero values go into each record, so a field that is not cleared shows
        // up in the comparison below.
        for (EffectRecord& record : g_Effects) record = EffectRecord{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        g_Effects[27].kind = g_Effects[46].kind = g_Effects[47].kind = g_Effects[48].kind = 0;
        // Param 1 marks the quick save notice. In that case its other fields survive and only the
        // kind is cleared; with param 0 the record is wiped like the rest.
        g_Effects[25] = EffectRecord{11, 12, 13, 14, 15, 16, 17, quickSave ? 1 : 0, kKindShown, 18};
        g_MaskFade = MaskFadeState{1, 2, 0, 4};
        g_FreeParts.flags = 1;
        g_CharEffectParams.windowFadeRate = 6200;
        g_WindowPictureRecord.kind = 1;
        g_PictureMotions[1].state = 5;
        g_CstMenuMode = CstMenuMode{3, 4};
        g_SceneNumber = 140;
        g_CommandCounter = 40;
        Fill(g_IncomingLayer, 0x3C);
        Start(10, kKindTitleFade, kRateSpeed4);
        At(413);
        EXPECT_EQ(StepActiveEffect(), 2);
        for (int32_t index = 0; index < kEffectRecordCount; ++index) {
            // Records 5 and 6 are left with a position or size that is not zero and record 25
            // depends on the case, so all three are checked on their own.
            if (index == 5 || index == 6 || index == 25) continue;
            const EffectRecord cleared{};
            EXPECT_EQ(0, std::memcmp(&g_Effects[index], &cleared, sizeof cleared)) << index;
        }
        EXPECT_EQ(g_Effects[5].height, 166);
        EXPECT_EQ(g_Effects[6].x, 85);
        EXPECT_EQ(g_Effects[6].y, 88);
        if (quickSave) {
            EXPECT_EQ(g_Effects[25].x, 11);
            EXPECT_EQ(g_Effects[25].param, 1);
            EXPECT_EQ(g_Effects[25].kind, 0);
        } else {
            EXPECT_EQ(g_Effects[25].x, 0);
        }
        EXPECT_EQ(g_MaskFade.threshold, 0);
        EXPECT_EQ(g_FreeParts.flags, 0);
        EXPECT_EQ(g_CharEffectParams.windowFadeRate, 0);
        EXPECT_EQ(g_WindowPictureRecord.kind, 0);
        EXPECT_EQ(g_PictureMotions[1].state, 0);
        EXPECT_EQ(g_CstMenuMode.menu, 0);
        EXPECT_EQ(g_SceneNumber, 1);
        EXPECT_EQ(g_CommandCounter, 0);
        EXPECT_TRUE(AllBytes(g_BackgroundLayer, kFrameBytes, 0x3C));
        EXPECT_EQ(g_GameMode, kModeAfterReset);
        EXPECT_EQ(g_ScriptRunnable, 1);
        EXPECT_EQ(g_ActiveEffect, 0);
    }
}

TEST_F(EffectTest, TheTitleByScriptJumpsAtOnceAndUnlocksTheSaveMenu) {
    g_TargetScript = 3;
    g_SaveMenuLocked = 1;
    g_CommandCounter = 12;
    // The rate is 0 and the clock does not move: this kind needs no time and jumps in its first
    // step. The target script becomes the scene number and is then set back to 1.
    Start(10, kKindTitleByScript, 0);
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(g_SceneNumber, 3);
    EXPECT_EQ(g_CommandCounter, 0);
    EXPECT_EQ(g_SaveMenuLocked, 0);
    EXPECT_EQ(g_TargetScript, 1);
    EXPECT_EQ(IsAdvScriptSelected(), kSysText);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
}

TEST_F(EffectTest, TheMovieBackgroundsEndMovesTheHistoryAndMarksTheMessageRead) {
    g_SceneNumber = 120;
    g_MessageIndex = 5;
    g_PrevGameMode = 3;
    g_GameMode = 0;
    // Different numbers make the shift visible: entry 0 moves to 1 and is emptied, and entry 63
    // moves to 64, where it replaces what was there.
    g_Backlog[0].voiceNumber = 9;
    g_Backlog[63].voiceNumber = 63;
    g_Backlog[64].voiceNumber = 64;
    for (int32_t index : {3, 4, 5, 6, 8}) g_Effects[index] = EffectRecord{0, 0, 0, 0, 0, 0, 255, 4, kKindShown, 0};
    std::memset(g_BackgroundLayer, 0x77, 8);
    // The level rises at rate 6200, so 255 is reached at 412 ms and the end comes at 413. Unlike
    // the plain fades, this kind also returns 1 in its last frame.
    EffectRecord& background = Start(1, 0x800, kRateSpeed4);
    At(412);
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(background.level, 255);
    At(413);
    EXPECT_EQ(StepActiveEffect(), 1);
    // The flag belongs to message 5, the index before it moves on to 6. Raising the index first
    // would mark the wrong message as read.
    EXPECT_EQ(GetReadFlag(120, 5), 1);
    EXPECT_EQ(g_MessageIndex, 6);
    EXPECT_EQ(g_Backlog[0].voiceNumber, 0);
    EXPECT_EQ(g_Backlog[1].voiceNumber, 9);
    EXPECT_EQ(g_Backlog[64].voiceNumber, 63);
    EXPECT_EQ(background.param, 8);
    EXPECT_EQ(background.kind, 0);
    EXPECT_TRUE(AllBytes(g_BackgroundLayer, 4, 0));
    for (int32_t index : {3, 4}) {
        // Records 3 and 4 lose their param along with the kind; for 5, 6 and 8 only the kind is
        // checked.
        EXPECT_EQ(g_Effects[index].kind, 0);
        EXPECT_EQ(g_Effects[index].param, 0);
    }
    for (int32_t index : {5, 6, 8}) EXPECT_EQ(g_Effects[index].kind, 0);
    EXPECT_EQ(g_GameMode, 3);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
}

} // namespace
