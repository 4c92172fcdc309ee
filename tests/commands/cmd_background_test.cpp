// The background, screen and fade commands: each one's result, gate and records, on small archives.
#include "archive/system_files.h"
#include "commands/cmd_background.h"
#include "commands/cmd_system.h"
#include "commands/command_table.h"
#include "common/rand15.h"
#include "common/state.h"
#include "lib/picture.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "scene/overlays.h"
#include "scene/transitions.h"
#include "script/flags.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Background n is a solid grey of n * 10; rule picture n a solid grey of 100 + n.
uint8_t BackgroundGrey(int32_t n) { return uint8_t(n * 10); }

// Gives the commands small archives of flat grey pictures, so one grey value tells which picture
// reached a layer. The archives and layers are made once per test and shared by its rows, while
// the table tests call ResetState again for each row, since the commands leave their results in
// globals.
class BackgroundCommandTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        DetectCpuFeatures();
        std::vector<Bytes> backgrounds, rules;
        // Backgrounds 0 to 9 get greys 0 to 90, and rule pictures 0 to 2 get 100 to 102, so no
        // rule can pass for a background.
        for (int n = 0; n < 10; ++n) {
            uint8_t g = BackgroundGrey(n);
            backgrounds.push_back(PackRunLength3(MakePicture(kFrameWidth, kFrameHeight, Rgb{g, g, g}, 255)));
        }
        for (int n = 0; n < 3; ++n) {
            uint8_t g = uint8_t(100 + n);
            rules.push_back(PackRunLength3(MakePicture(kFrameWidth, kFrameHeight, Rgb{g, g, g}, 255)));
        }
        folder_.Write("Data00.odn", BuildIndexedArchive(backgrounds, OffsetBase::IndexEnd));
        folder_.Write("Data07.odn", BuildIndexedArchive(rules, OffsetBase::IndexEnd));
        ASSERT_TRUE(AllocateLayers());
        ResetState();
    }
    // Every case starts from a quiet scene: no effect, gate open, nothing skipping.
    void ResetState() {
        // Also lets go of the Ctrl key some rows hold down, which would hurry the rows after them.
        platform::headless::ResetBackend();
        // With the layer at 0, a grey above 0 found later was drawn by the row itself.
        // g_BackgroundPicture is not reset here; rows that need a picture already shown set it in
        // their before step.
        std::memset(g_BackgroundLayer, 0, kFrameBytes);
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
        g_MaskFade = MaskFadeState{};
        g_ActiveEffect = 0;
        g_ScriptRunnable = 1;
        g_SkipActive = 0;
        g_EffectsOff = 0;
        g_SkipDisabled = 0;
        g_ScreenOverlayOn = 0;
        g_WipeKind = 0;
    }
    void TearDown() override {
        FreeLayers();
        fixtures::InTempFolder::TearDown();
    }
    int32_t Run(const char* name, std::vector<int32_t> ints) { return fixtures::RunCommand(name, ints); }
    static bool LayerIsGrey(const uint8_t* layer, uint8_t grey) {
        // Samples one byte in 4099 instead of the whole frame, which suits flat pictures but not
        // ones with detail.
        for (size_t i = 0; i < kFrameBytes; i += 4099)
            if (layer[i] != grey) return false;
        return true;
    }
};

// One row: ResetState and before prepare the scene, the command runs, its result, gate and active
// are compared, and after looks at the records. Rows are filled by position, so a new field
// belongs at the end.
struct CommandCase {
    const char* what;
    std::function<void()> before;
    const char* name;
    std::vector<int32_t> args;
    int32_t result;
    // Expected g_ScriptRunnable after the command: 0 holds the script while an effect runs, 1 lets
    // it go on.
    uint8_t gate;
    // Expected g_ActiveEffect after the command: the index in g_Effects of the record being run,
    // or 0 for none.
    int32_t active;
    std::function<void()> after;
};

TEST_F(BackgroundCommandTest, EachCommandsResultGateAndRecords) {
    // Two ways to hurry the script: the skip flag and the held Ctrl key. A row below shows that
    // Ctrl has no effect on rule kind 3.
    auto skip = [] { g_SkipActive = 1; };
    auto ctrl = [] { platform::headless::SetKeyDown(platform::Key::Ctrl, true); };
    auto showPicture = [](int32_t n) {
        return [n] {
            g_BackgroundPicture = n;
            // 0xAB is 171, which no background's grey equals, so the layer shows whether the
            // picture was read again.
            std::memset(g_BackgroundLayer, 0xAB, kFrameBytes);
        };
    };
    // Nothing steps the effects in this table, so the rows show what the command alone leaves
    // behind. A change done at once usually ends with gate 1 and no active effect; a timed one
    // closes the gate and names its record. A wipe while skipping is in between: the picture is in
    // the layer at once, yet record 2 stays active with the gate closed.
    const CommandCase cases[] = {
        {"set at once",
         nullptr,
         "SetBackGround",
         {3, 0},
         1,
         1,
         0,
         [] {
             EXPECT_EQ(g_Effects[1].kind, kKindShown);
             EXPECT_EQ(g_Effects[1].level, 255);
             EXPECT_EQ(g_BackgroundPicture, 3);
             EXPECT_TRUE(LayerIsGrey(g_BackgroundLayer, BackgroundGrey(3)));
         }},
        {"the picture shown is not read again",
         showPicture(3),
         "SetBackGround",
         {3, 0},
         1,
         1,
         0,
         [] { EXPECT_TRUE(LayerIsGrey(g_BackgroundLayer, 0xAB)); }},
        {"picture 8 is read every time",
         showPicture(8),
         "SetBackGround",
         {8, 0},
         1,
         1,
         0,
         [] { EXPECT_TRUE(LayerIsGrey(g_BackgroundLayer, BackgroundGrey(8))); }},
        {"set at speed 2",
         nullptr,
         "SetBackGround",
         {3, 2},
         1,
         0,
         1,
         [] {
             // Speeds are turned into rates: 2 gives 2800 and 4 gives 6200. A speed above 4 uses
             // the last rate and one below 0 counts as 0, as the next rows show.
             EXPECT_EQ(g_Effects[1].kind, kKindFadeIn);
             EXPECT_EQ(g_Effects[1].rate, 2800);
         }},
        {"a speed above 4 takes speed 4's rate",
         nullptr,
         "SetBackGround",
         {3, 7},
         1,
         0,
         1,
         [] { EXPECT_EQ(g_Effects[1].rate, 6200); }},
        {"a negative speed is speed 0",
         nullptr,
         "SetBackGround",
         {3, -2},
         1,
         1,
         0,
         [] { EXPECT_EQ(g_Effects[1].kind, kKindShown); }},
        {"erase at speed 7 fades at 6200",
         nullptr,
         "EraseBackGround",
         {7},
         1,
         0,
         1,
         [] {
             EXPECT_EQ(g_Effects[1].kind, kKindFadeOut);
             EXPECT_EQ(g_Effects[1].rate, 6200);
             // The picture number is forgotten when the fade starts, not when it ends, so a later
             // SetBackGround of the same picture reads it anew.
             EXPECT_EQ(g_BackgroundPicture, 0);
         }},
        {"erase at once", nullptr, "EraseBackGround", {0}, 1, 1, 0, [] { EXPECT_EQ(g_Effects[1].kind, 0); }},
        {"change with stripes",
         nullptr,
         "ChangeBackGround",
         {2, 2, 1},
         1,
         0,
         2,
         [] {
             EXPECT_EQ(g_Effects[2].kind, kKindStripeWipe);
             EXPECT_EQ(g_WipeKind, 1);
             // For a wipe, rate holds a shift, not a fade rate. The values fit 3 minus the speed:
             // speed 2 gives 1 here, speed 1 gives 2 in the bands row.
             EXPECT_EQ(g_Effects[2].rate, 1);
             EXPECT_EQ(g_Effects[2].srcX, 32);
             EXPECT_EQ(g_Effects[2].height, kFrameHeight);
         }},
        {"change with bands",
         nullptr,
         "ChangeBackGround",
         {2, 1, 2},
         1,
         0,
         2,
         [] {
             EXPECT_EQ(g_WipeKind, 2);
             EXPECT_EQ(g_Effects[2].srcY, 32);
             EXPECT_EQ(g_Effects[2].rate, 2);
         }},
        {"a wipe while skipping shows the picture at once",
         skip,
         "ChangeBackGround",
         {2, 2, 1},
         1,
         0,
         2,
         [] { EXPECT_TRUE(LayerIsGrey(g_BackgroundLayer, BackgroundGrey(2))); }},
        {"effect background with a rule",
         nullptr,
         "EffectBackGround",
         {4, 1, 8, 2},
         0,
         0,
         27,
         [] {
             // Rule changes run on record 27. The fourth argument chooses the kind, 2 for 0x12
             // here and 3 for 0x14 below; the third is stored as the rate unchanged.
             EXPECT_EQ(g_Effects[27].kind, 0x12);
             EXPECT_EQ(g_Effects[27].level, 255);
             EXPECT_EQ(g_Effects[27].rate, 8);
             EXPECT_TRUE(LayerIsGrey(g_RuleImage, 101));
         }},
        {"effect background with effects off",
         [] { g_EffectsOff = 1; },
         "EffectBackGround",
         {4, 1, 8, 2},
         1,
         1,
         0,
         [] { EXPECT_TRUE(LayerIsGrey(g_BackgroundLayer, BackgroundGrey(4))); }},
        {"Ctrl does not hurry rule kind 3",
         ctrl,
         "EffectBackGround",
         {4, 1, 8, 3},
         0,
         0,
         27,
         [] { EXPECT_EQ(g_Effects[27].kind, 0x14); }},
        {"random by flags with none set",
         nullptr,
         "SetBGRandam",
         {1, 2, 10, 3, 1},
         0,
         1,
         0,
         [] { EXPECT_EQ(g_BackgroundPicture, 0); }},
        {"random by unlock flags",
         [] { g_UnlockFlags[1][11] = 1; },
         "SetBGRandam",
         {3, 2, 10, 3, 0},
         1,
         0,
         2,
         [] { EXPECT_EQ(g_BackgroundPicture, 3); }},
        {"a random rule change with nothing to pick still runs",
         nullptr,
         "EffectBGRandam",
         {1, 2, 10, 3, 0, 0, 5},
         0,
         0,
         27,
         [] { EXPECT_EQ(g_BackgroundPicture, 0); }},
        {"slideshow",
         nullptr,
         "ScreenBackGround",
         {5, 3, 0, 1000, 1},
         0,
         1,
         0,
         [] {
             EXPECT_EQ(g_Effects[30].kind, 2);
             EXPECT_EQ(g_Effects[30].x, 3);
             // 3000 is the 3 pictures times 1000. The slideshow runs beside the script, so the
             // gate stays open and no active effect is named.
             EXPECT_EQ(g_Effects[30].width, 3000);
             EXPECT_EQ(g_Effects[30].rate, 1593);
             EXPECT_EQ(g_ScreenOverlayOn, 1);
         }},
        {"a slideshow of no pictures is refused",
         nullptr,
         "ScreenBackGround",
         {5, 0, 0, 1000, 1},
         0,
         1,
         0,
         [] { EXPECT_EQ(g_Effects[30].kind, 0); }},
        {"the masked slideshow starts as its sisters",
         nullptr,
         "ScreenMaskBackGround",
         {5, 3, 1, 500, 1, 9},
         0,
         1,
         0,
         [] {
             EXPECT_EQ(g_Effects[30].kind, 0x14);
             EXPECT_EQ(g_ScreenOverlayOn, 1);
             // The last argument is the rate as it stands, where the plain slideshow turns its
             // speed 1 into 1593.
             EXPECT_EQ(g_Effects[30].rate, 9);
         }},
        {"one unlocked picture stops the random slideshow",
         [] { g_UnlockFlags[0][4] = 1; },
         "ScreenMaskBackGroundRnd",
         {5, 3, 0, 3, 0, 500, 0, 9},
         1,
         1,
         0,
         [] { EXPECT_EQ(g_Effects[30].kind, 0); }},
        {"two unlocked pictures start it",
         [] { g_UnlockFlags[0][3] = g_UnlockFlags[0][5] = 1; },
         "ScreenMaskBackGroundRnd",
         {5, 3, 0, 3, 0, 500, 0, 9},
         0,
         1,
         0,
         [] {
             // A random slideshow needs two pictures to alternate: flag 4 alone, in the row
             // before, gives result 1 and no effect, while flags 3 and 5 start one and give 0.
             EXPECT_EQ(g_Effects[30].kind, 0x200);
             EXPECT_EQ(g_ScreenOverlayOn, 1);
         }},
        {"stop the slideshow",
         [] { g_ScreenOverlayOn = 1; },
         "StopScreen",
         {},
         0,
         1,
         0,
         [] { EXPECT_EQ(g_ScreenOverlayOn, 0); }},
        {"erase the screen overlay",
         [] { g_Effects[30].kind = g_Effects[29].kind = 1; },
         "EraseScreen",
         {},
         0,
         1,
         0,
         [] { EXPECT_EQ(g_Effects[30].kind | g_Effects[29].kind, 0); }},
        {"scroll from the left",
         nullptr,
         "ScrollBackGround",
         {3, 1, 20},
         0,
         0,
         1,
         [] {
             // The slide is split over two records: record 1 is the active one and holds the kind,
             // record 2 holds the numbers, with the third argument as its rate.
             EXPECT_EQ(g_Effects[1].kind, kKindSlideChange);
             EXPECT_EQ(g_Effects[2].level, 2);
             EXPECT_EQ(g_Effects[2].rate, 20);
             EXPECT_EQ(g_Effects[2].srcX, kFrameWidth);
         }},
        {"scroll while skipping",
         skip,
         "ScrollBackGround",
         {3, 1, 20},
         1,
         1,
         0,
         [] { EXPECT_TRUE(LayerIsGrey(g_BackgroundLayer, BackgroundGrey(3))); }},
        {"fade out at once",
         nullptr,
         "FadeOUT",
         {8, 0, 0, 0},
         1,
         1,
         0,
         [] {
             EXPECT_EQ(g_Effects[10].kind, kKindShown);
             // Level 255 on record 10 means the overlay is fully shown; the next row shows FadeOUT
             // leaving such a record alone.
             EXPECT_EQ(g_Effects[10].level, 255);
         }},
        {"fade out over a shown overlay does nothing",
         [] { g_Effects[10].level = 255; },
         "FadeOUT",
         {8, 2, 0, 0},
         1,
         1,
         0,
         [] { EXPECT_EQ(g_Effects[10].kind, 0); }},
        {"fade out with stripes keeps its own shift",
         nullptr,
         "FadeOUT",
         {8, 2, 1, 0},
         1,
         0,
         10,
         [] {
             EXPECT_EQ(g_Effects[10].kind, kKindStripeWipe);
             EXPECT_EQ(g_Effects[10].rate, 1);
             EXPECT_EQ(g_Effects[10].srcX, 32);
         }},
        {"fade out with bands at speed 4 clamps the shift",
         nullptr,
         "FadeOUT",
         {8, 4, 2, 0},
         1,
         0,
         10,
         [] {
             EXPECT_EQ(g_Effects[10].kind, kKindBandWipe);
             // 3 minus speed 4 would be -1, which is no valid shift, so it is held at 0.
             EXPECT_EQ(g_Effects[10].rate, 0);
         }},
        {"fade in without an overlay opens the gate", [] { g_ScriptRunnable = 0; }, "FadeIN", {2}, 1, 1, 0, nullptr},
        {"fade in",
         [] { g_Effects[10].kind = 1; },
         "FadeIN",
         {2},
         1,
         0,
         10,
         [] {
             // FadeIN takes the overlay away by fading record 10 out. It looks at the record's
             // kind first; when that is 0, as in the row before, it just opens the gate.
             EXPECT_EQ(g_Effects[10].kind, kKindFadeOut);
             EXPECT_EQ(g_Effects[10].rate, 2800);
         }},
        {"rule fade out",
         nullptr,
         "EffectFadeOut",
         {1, 0, 5, 1},
         0,
         0,
         10,
         [] {
             EXPECT_EQ(g_MaskFade.flags, 4);
             EXPECT_EQ(g_MaskFade.threshold, 255);
             EXPECT_EQ(g_MaskFade.step, 5);
             EXPECT_EQ(g_Effects[10].param, 1);
         }},
        {"rule fade out with Ctrl",
         ctrl,
         "EffectFadeOut",
         {1, 0, 5, 0},
         1,
         1,
         0,
         [] {
             EXPECT_EQ(g_Effects[10].kind, kKindShown);
             EXPECT_EQ(g_Effects[10].param, 0);
         }},
        {"rule fade in",
         nullptr,
         "EffectFadeIn",
         {0, 5, 2},
         0,
         0,
         10,
         [] {
             EXPECT_EQ(g_MaskFade.flags, 0x1200);
             EXPECT_EQ(g_MaskFade.threshold, 0);
         }},
        {"rule fade in while skipping",
         skip,
         "EffectFadeIn",
         {0, 5, 2},
         1,
         1,
         0,
         [] { EXPECT_EQ(g_Effects[10].level, 0); }},
        {"a shake",
         nullptr,
         "SetEffect",
         {1, 2, 500},
         1,
         0,
         12,
         [] {
             // The kind fits 0x1000000 shifted left by the first argument: 1 gives 0x2000000, and
             // 3 gives 0x8000000 in the last row.
             EXPECT_EQ(g_Effects[12].kind, 0x2000000);
             EXPECT_EQ(g_Effects[12].x, 16);
             EXPECT_EQ(g_Effects[12].y, 500);
         }},
        {"a shake while skipping is left out",
         ctrl,
         "SetEffect",
         {1, 2, 500},
         1,
         1,
         0,
         [] { EXPECT_EQ(g_Effects[12].kind, 0); }},
        {"unless skipping is disabled",
         [] {
             platform::headless::SetKeyDown(platform::Key::Ctrl, true);
             // This outranks the held key, so the shake of this row starts although Ctrl is down.
             g_SkipDisabled = 1;
         },
         "SetEffect",
         {3, 0, 500},
         1,
         0,
         12,
         [] { EXPECT_EQ(g_Effects[12].kind, 0x8000000); }},
    };
    for (const CommandCase& c : cases) {
        ResetState();
        if (c.before) c.before();
        EXPECT_EQ(Run(c.name, c.args), c.result) << c.what;
        EXPECT_EQ(g_ScriptRunnable, c.gate) << c.what;
        EXPECT_EQ(g_ActiveEffect, c.active) << c.what;
        if (c.after) {
            SCOPED_TRACE(c.what);
            c.after();
        }
    }
}

// The changes as the effect engine then steps them.
TEST_F(BackgroundCommandTest, ChangesEndAsTheirSpeedsAndWipesSay) {
    struct Case {
        const char* what;
        std::vector<int32_t> args;
        int frames; // steps of 33 ms until the change has ended
    } cases[] = {
        {"at once: the cross-fade ends at its next step", {2, 0, 0}, 1},
        {"a negative speed is at once, its wipe not looked at", {2, -3, 1}, 1},
        {"a wipe of no direction ends at its first step", {2, 1, 3}, 1},
        {"and so does any other", {2, 1, 9}, 1},
        {"speed 2 cross-fades in 915 ms", {2, 2, 0}, 28},
    };
    for (const Case& c : cases) {
        ResetState();
        ASSERT_EQ(Run("ChangeBackGround", c.args), 1) << c.what;
        int frames = 0;
        // The limit keeps a change that does not end from hanging the test; the row then fails
        // with 100 frames.
        while (g_ActiveEffect != 0 && frames < 100) {
            platform::headless::AdvanceClock(33);
            StepActiveEffect();
            ++frames;
        }
        // 28 frames are 924 ms, the first step at or past 915; 27 would be 891.
        EXPECT_EQ(frames, c.frames) << c.what;
        EXPECT_EQ(g_ScriptRunnable, 1) << c.what;
        EXPECT_TRUE(LayerIsGrey(g_BackgroundLayer, BackgroundGrey(2))) << c.what;
    }
}

TEST_F(BackgroundCommandTest, ASetBackGroundFadeReachesItsEndAt911Milliseconds) {
    ASSERT_EQ(Run("SetBackGround", {4, 2}), 1);
    // At rate 2800 the numbers fit level = ms * 2800 / 10000, cut to a whole number: 910 ms gives
    // 254.8 and so 254, 911 ms gives 255.
    platform::headless::AdvanceClock(910);
    StepActiveEffect();
    EXPECT_EQ(g_Effects[1].level, 254);
    platform::headless::AdvanceClock(1);
    StepActiveEffect();
    EXPECT_EQ(g_Effects[1].level, 255);
    // The step that reaches level 255 does not open the gate yet; that happens no sooner than a
    // later step.
    EXPECT_EQ(g_ScriptRunnable, 0);
}

TEST_F(BackgroundCommandTest, RandomPicksAvoidTheBackgroundShownAndStayInTheirList) {
    for (uint32_t seed = 1; seed < 60; ++seed) {
        SeedRand15(seed);
        // Set again for each seed, since the run before has stored its own pick here.
        g_BackgroundPicture = 3;
        // The list is 3 pictures from 2 on, so 2, 3 and 4; with 3 on show the pick is 2 or 4.
        ASSERT_EQ(Run("SetBGRandam", {0, 2, 0, 3, 0}), 1);
        EXPECT_NE(g_BackgroundPicture, 3) << seed;
        EXPECT_GE(g_BackgroundPicture, 2);
        EXPECT_LE(g_BackgroundPicture, 4);
    }
    // A count past the 32-entry list is cut to it.
    for (int i = 0; i < 100; ++i) g_Flags[i] = 1;
    for (uint32_t seed = 1; seed < 30; ++seed) {
        SeedRand15(seed);
        // Flags 0 to 99 are set, so 100 pictures would qualify, but the pick stays within 0 to 31.
        // Picks above 9 are not in the archive, so just the number is looked at.
        Run("SetBGRandam", {1, 0, 0, 1000, 0});
        EXPECT_LT(g_BackgroundPicture, 32) << seed;
    }
}

} // namespace
