// The button choices' entrances (styles 1 to 4, 32) and closings (5, 33), with the countdown gauge.
#include "scene/effect_fixture.h"

#include <vector>

namespace {

using namespace effect_test;

// Drives record 22, the button choice, one StepActiveEffect call at a time and compares frame
// counts, final button geometry, game mode and script gate with fixed values. StartChoice writes
// the state a choice command leaves, StartClosing builds on it with the buttons already in place,
// and FramesUntilEnd steps until another effect number is active. All of this state is global, so
// the tests that loop over cases call ResetScene first in each one and write their own modes and
// timers after it.
constexpr int32_t kRowsFor[5][4] = {{}, {}, {206, 284}, {168, 246, 324}, {128, 206, 284, 362}};

// The command's part: record 22 and the four button records as the style's initial placement.
EffectRecord& StartChoice(int32_t style, int32_t n) {
    // The style goes into level and the button count less two into param, so four buttons give 2.
    // Styles 1 and 3 start with the count in rate; styles 2 and 4 start at 0 and must still end
    // with the count there.
    EffectRecord& choices = g_Effects[22];
    choices.level = style;
    choices.param = n - 2;
    choices.y = 0;
    choices.rate = style == 1 || style == 3 ? n : 0;
    choices.kind = kKindButtons;
    g_ActiveEffect = 22;
    g_ScriptRunnable = 0;
    for (int32_t k = 0; k < 4; ++k) {
        PartRecord& button = g_MenuObjects[k];
        button.height = 48;
        // Rows are looked up by button count and lie 78 apart, such as 206 and 284 for two.
        // Buttons past n get 0. Styles 1 and 3 overwrite this y below, so their buttons must
        // travel to their rows.
        button.y = n > k ? kRowsFor[n][k] : 0;
        switch (style) {
        case 1:
        case 3:
            button.x = 76;
            button.width = 664;
            button.srcX = 76;
            button.y = style == 1 ? 246 : 0;
            button.kind = 1;
            break;
        case 2:
            // The widths start at 0, -120, -240 and -360, so each later button has further to grow
            // to reach 664.
            button.width = -120 * k;
            button.srcX = 76;
            break;
        case 4:
            // Even buttons start at the left edge and odd ones at 800, yet both must stop at x 80.
            button.x = k % 2 == 0 ? 0 : 800;
            button.srcX = k % 2 == 0 ? 720 : 80;
            button.kind = 1;
            break;
        // Styles 5 and 32 keep the x, width and kind already in the records, so the caller sets
        // them or relies on an earlier entrance.
        default: break;
        }
    }
    return choices;
}

// Steps until record 22 is no longer the active effect; the frames it took, or -1.
int32_t FramesUntilEnd(int32_t limit) {
    // Frames count from 1 and include the step that ends the effect. An effect that never ends
    // gives -1, which matches no expected count, so the test fails instead of hanging.
    for (int32_t frame = 1; frame <= limit; ++frame) {
        EXPECT_EQ(StepActiveEffect(), 1) << frame;
        if (g_ActiveEffect != 22) return frame;
    }
    return -1;
}

struct EntranceCase {
    int32_t style;
    int32_t n;
    int32_t frames;
    int32_t x;     // every button's final x
    int32_t width; // and width
};

const EntranceCase kEntrances[] = {
    {1, 2, 5, 76, 664},  {1, 3, 5, 76, 664},  {1, 4, 5, 76, 664},  {2, 2, 10, 76, 664},
    {2, 3, 12, 76, 664}, {2, 4, 13, 76, 664}, {3, 2, 7, 76, 664},  {3, 3, 9, 76, 664},
    {3, 4, 10, 76, 664}, {4, 2, 10, 80, 656}, {4, 3, 11, 80, 656}, {4, 4, 20, 80, 656},
};

TEST_F(EffectTest, EachEntranceEndsWithTheButtonsOnTheirRows) {
    for (const EntranceCase& c : kEntrances)
        for (int32_t before : {0, 5}) {
            SCOPED_TRACE(testing::Message() << "style " << c.style << " n " << c.n << " from mode " << before);
            ResetScene();
            g_PrevGameMode = before;
            g_GameMode = 21;
            EffectRecord& choices = StartChoice(c.style, c.n);
            EXPECT_EQ(FramesUntilEnd(40), c.frames);
            for (int32_t k = 0; k < c.n; ++k) {
                EXPECT_EQ(g_MenuObjects[k].y, kRowsFor[c.n][k]) << k;
                EXPECT_EQ(g_MenuObjects[k].x, c.x) << k;
                EXPECT_EQ(g_MenuObjects[k].width, c.width) << k;
                EXPECT_EQ(g_MenuObjects[k].kind, 1) << k;
            }
            EXPECT_EQ(choices.kind, kKindShown);
            EXPECT_EQ(choices.rate, c.n);
            // Previous mode 0 leads to 7 + n and previous mode 5 to 31 + n: three buttons give 10
            // or 34.
            EXPECT_EQ(g_GameMode, (before == 0 ? 7 : 31) + c.n);
            EXPECT_EQ(g_PrevGameMode, c.style == 2 ? before : 0);
            EXPECT_EQ(g_ScriptRunnable, 0); // the answer opens the gate
        }
}

TEST_F(EffectTest, TheGaugeOfATimedChoiceFadesInWithTheEntrance) {
    PartRecord& gauge = g_MenuObjects[4];
    gauge.kind = 1;
    gauge.spare0 = 7;
    gauge.spare1 = 12;
    StartChoice(1, 2);
    // The gauge gains 25 a frame. This entrance takes five frames, and the last one sets 255
    // outright instead of 125.
    const int32_t alphas[] = {25, 50, 75, 100};
    for (int32_t alpha : alphas) {
        StepActiveEffect();
        EXPECT_EQ(gauge.value, alpha);
    }
    StepActiveEffect(); // the end
    EXPECT_EQ(gauge.value, 255);
    EXPECT_EQ(gauge.spare0, 0);
    EXPECT_EQ(gauge.spare1, 30);
    // A closing adds the same 25 but stops at 255: 225 becomes 250, then 255 and not 275.
    // StartChoice writes only records 0 to 3, so the gauge keeps the value set here.
    gauge.value = 225;
    StartChoice(5, 2);
    StepActiveEffect();
    EXPECT_EQ(gauge.value, 250);
    StepActiveEffect();
    EXPECT_EQ(gauge.value, 255);
}

// Buttons in place at x, button 1 already sliding out.
EffectRecord& StartClosing(int32_t n, int32_t x) {
    EffectRecord& choices = StartChoice(5, n);
    for (int32_t k = 0; k < 4; ++k) {
        g_MenuObjects[k].x = x;
        g_MenuObjects[k].width = 800 - 2 * x;
        g_MenuObjects[k].kind = 1;
    }
    // Kind 4 is the sliding state. Only the first button gets it here; the engine has to pass it
    // on to the others.
    g_MenuObjects[0].kind = 4;
    return choices;
}

TEST_F(EffectTest, TheClosingSlidesEveryButtonOutWhereverTheyCameIn) {
    // Each button starts on the frame the one before passes the cue (its third step) and moves 80 a frame.
    for (int32_t x : {76, 80})
        for (int32_t n : {2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "x " << x << " n " << n);
            ResetScene();
            // The mode an entrance begun from a nonzero mode ends in for this n, 33 to 35.
            g_PrevGameMode = 33 + n - 2;
            g_ChoiceTimer.state = 1;
            g_Effects[16] = EffectRecord{0, 0, 5, 0, 0, 0, 0, 1, kKindShown, 0};
            g_MenuObjects[4].kind = 1;
            EffectRecord& choices = StartClosing(n, x);
            // The distance to 800 divided by 80, rounded up: 10 steps from x 76, 9 from x 80.
            // Every further button adds two frames, so four buttons from 76 take 10 + 6 = 16.
            const int32_t steps = (800 - x + 79) / 80;
            EXPECT_EQ(FramesUntilEnd(40), steps + 2 * (n - 1));
            for (int32_t k = 0; k < n; ++k) EXPECT_EQ(g_MenuObjects[k].kind, 0) << k;
            EXPECT_EQ(g_GameMode, 1);
            EXPECT_EQ(g_ScriptRunnable, 1);
            EXPECT_EQ(choices.kind, 0);
            EXPECT_EQ(g_ChoiceTimer.state, 0);
            EXPECT_EQ(g_Effects[16].srcX, 28);
            const PartRecord cleared{};
            EXPECT_EQ(0, std::memcmp(&g_MenuObjects[4], &cleared, sizeof cleared));
        }
}

TEST_F(EffectTest, ASingleButtonGrowsInAndSlidesOut) {
    for (int32_t before : {0, 28, 5}) {
        SCOPED_TRACE(before);
        ResetScene();
        g_PrevGameMode = before;
        EffectRecord& choices = StartChoice(32, 2);
        choices.param = 0;
        // Replaces the placement from StartChoice: one button on row 246 with no width yet.
        g_MenuObjects[0] = PartRecord{0, 246, 0, 48, 76, 96, 0, 0, 1, 0, 0, 0};
        EXPECT_EQ(FramesUntilEnd(20), 9);
        EXPECT_EQ(g_MenuObjects[0].x, 76);
        EXPECT_EQ(g_MenuObjects[0].width, 664);
        EXPECT_EQ(choices.rate, 1);
        EXPECT_EQ(choices.kind, kKindShown);
        EXPECT_EQ(g_GameMode, before == 5 ? 29 : 28);
        EXPECT_EQ(g_ScriptRunnable, 0);

        // The closing reuses the record as the entrance left it, so only the style, the kinds and
        // the active number are written. The slide from x 76 takes 10 steps, as for the first
        // button of a larger choice.
        choices.level = 33;
        choices.kind = kKindButtons;
        g_ActiveEffect = 22;
        g_MenuObjects[0].kind = 4;
        EXPECT_EQ(FramesUntilEnd(20), 10);
        EXPECT_EQ(g_GameMode, before == 5 ? 1 : 0);
        EXPECT_EQ(g_MenuObjects[0].kind, 0);
        EXPECT_EQ(choices.kind, 0);
        EXPECT_EQ(g_ScriptRunnable, 1);
    }
}

TEST_F(EffectTest, AButtonCountFromASaveNeverReachesPastTheButtons) {
    // Two to four buttons give param 0 to 2, so 3 is the first value past the range.
    for (int32_t style : {1, 2, 3, 4, 5})
        for (int32_t param : {-100, 3, 1000000}) {
            SCOPED_TRACE(testing::Message() << style << " " << param);
            ResetScene();
            for (int32_t k = 0; k < kMenuItemCount; ++k) g_MenuObjects[k].kind = 4;
            // The records from 5 up hold the sliding kind, so a loop running past the buttons
            // would move them and show in the comparison. Record 4 is left out because it is the
            // gauge.
            std::vector<PartRecord> before(g_MenuObjects + 5, g_MenuObjects + kMenuItemCount);
            EffectRecord& choices = StartChoice(style, 2);
            choices.param = param;
            // Thirty frames outlast the longest entrance in the table above, which takes 20.
            for (int frame = 0; frame < 30; ++frame) StepActiveEffect();
            EXPECT_EQ(0, std::memcmp(before.data(), g_MenuObjects + 5, before.size() * sizeof(PartRecord)));
        }
}

} // namespace
