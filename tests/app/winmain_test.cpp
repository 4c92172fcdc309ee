// The logic frame: its pacing on the virtual clock, the Ctrl-skip rule and the skip runs it makes.
#include "app/winmain.h"
#include "commands/interpreter.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FramePacing, SleepsTheRestOfThirtyThreeMilliseconds) {
    struct Case {
        uint32_t t0, now, sleep;
    } cases[] = {
        {1000, 1000, 33},
        {1000, 1010, 23},
        {1000, 1033, 0},
        {1000, 1050, 0},
        {0xFFFFFFF0u, 0xFFFFFFFAu, 23}, // across the wrap of the 32-bit clock
        {0xFFFFFFF0u, 0x00000020u, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameSleepMs(c.t0, c.now), c.sleep) << c.t0 << " " << c.now;
}

TEST(FramePacing, AFrameOnTheVirtualClockLastsThirtyThreeMillisecondsOrItsWork) {
    platform::headless::ResetBackend();
    fixtures::LoadScriptText(kSysText, fixtures::IndexedText({""}));
    g_GameMode = 7;
    struct Case {
        uint32_t work, lasts;
    } cases[] = {{0, 33}, {10, 33}, {33, 33}, {50, 50}};
    for (const Case& c : cases) {
        platform::headless::SetFrameWorkMs(c.work);
        uint32_t before = platform::TimeGetTime();
        RunLogicFrame();
        EXPECT_EQ(platform::TimeGetTime() - before, c.lasts) << c.work;
    }
}

TEST(CtrlSkipRule, ChoosesTheScriptStepByModeCtrlGateAndReadState) {
    using S = ScriptStep;
    struct Case {
        int32_t mode;
        bool ctrl, gateOpen, read;
        uint8_t readOnly;
        S step;
    } cases[] = {
        {2, true, true, true, 0, S::Tick},                                              // menu modes never skip
        {51, true, false, false, 1, S::Tick},     {0, false, true, false, 1, S::Tick},  // Ctrl up
        {1, false, false, true, 0, S::Tick},      {0, true, true, true, 1, S::SkipRun}, // read text
        {0, true, true, false, 0, S::SkipRun},                                          // read-only skipping off
        {1, true, true, false, 1, S::SkipRun},                                          // mode 1 skips unread text too
        {0, true, true, false, 1, S::Tick},      // unread with read-only skipping: one statement as usual
        {0, true, false, true, 1, S::SkipClick}, // the gate closed: Ctrl acts as a click
        {1, true, false, false, 1, S::SkipClick}, {0, true, false, false, 1, S::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseScriptStep(c.mode, c.ctrl, c.gateOpen, c.read, c.readOnly), c.step)
            << c.mode << c.ctrl << c.gateOpen << c.read << int(c.readOnly);
}

class CtrlSkipRun : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::ResetBackend();
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_LongCounters, 0, sizeof g_LongCounters);
        g_GameMode = kModeMessageAll;
        g_ScriptRunnable = 1;
        g_ClickWait = 0;
        g_SkipActive = 0;
        platform::headless::SetKeyDown(platform::Key::Ctrl, true);
    }
    void TearDown() override { platform::headless::SetKeyDown(platform::Key::Ctrl, false); }
};

TEST_F(CtrlSkipRun, EachFrameRunsToItsPageEnd) {
    fixtures::LoadScriptText(kSysText, fixtures::IndexedText({"%SetFlag(1);%MoveAll(0);%SetFlag(2);%MoveAll(1);"
                                                              "%SetFlag(3);%MoveAll(1);"}));
    JumpToScript(0);
    RunLogicFrame();
    EXPECT_EQ(g_Flags[1], 1);
    EXPECT_EQ(g_Flags[2], 0) << "the first page end stops the frame's run";
    RunLogicFrame();
    EXPECT_EQ(g_Flags[2], 1) << "a page that awaits no click goes on in the next frame";
    EXPECT_EQ(g_Flags[3], 0);
    EXPECT_EQ(g_ScriptRunnable, 0);
    EXPECT_EQ(g_ClickWait, 1);
}

TEST_F(CtrlSkipRun, ALoopingScriptSpendsTheFrameBudgetAndGoesOnNextFrame) {
    fixtures::LoadScriptText(kSysText, fixtures::IndexedText({"%AddLCount(0,1);%LoadScript(0);"}));
    JumpToScript(0);
    RunLogicFrame();
    EXPECT_EQ(g_LongCounters[0], kSkipRunStatementLimit / 2);
    RunLogicFrame();
    EXPECT_EQ(g_LongCounters[0], kSkipRunStatementLimit);
}

TEST_F(CtrlSkipRun, PagesSkipUpToAChoiceThatWaitsForThePlayer) {
    fixtures::LoadScriptText(kSysText,
                             fixtures::IndexedText({"%SetFlag(1);%MoveAll(1);%SetFlag(2);"
                                                    "%SetSelectEx(0,\"a\",\"b\");#%SetFlag(3);#%SetFlag(4);"}));
    JumpToScript(0);
    for (int frame = 0; frame < 10; ++frame) RunLogicFrame();
    EXPECT_EQ(g_Flags[2], 1) << "the page was clicked through";
    EXPECT_EQ(g_GameMode, 9) << "two buttons up at once";
    EXPECT_EQ(g_Effects[22].kind, kKindShown);
    EXPECT_EQ(g_ScriptRunnable, 0);
    EXPECT_EQ(g_Flags[3] + g_Flags[4], 0) << "Ctrl answers no choice";
}

TEST_F(CtrlSkipRun, ACommandOfTheRunSeesTheLockHeld) {
    platform::headless::Options options;
    options.trace = true;
    std::string error;
    ASSERT_TRUE(platform::headless::Configure(options, &error)) << error;
    platform::headless::SetKeyDown(platform::Key::Ctrl, true);
    // An empty message asks for a box; asked under the lock, it is shown once the lock is given back.
    fixtures::LoadScriptText(kSysText,
                             fixtures::IndexedText({"%SetMessage(\"\",255,255,255);%SetFlag(1);%MoveAll(1);"}));
    JumpToScript(0);
    testing::internal::CaptureStderr();
    RunLogicFrame();
    const std::string trace = testing::internal::GetCapturedStderr();
    platform::headless::ResetBackend();
    const size_t message = trace.find("sys SetMessage"), page = trace.find("sys MoveAll 1"), box = trace.find(" box ");
    ASSERT_NE(message, std::string::npos) << trace;
    ASSERT_NE(page, std::string::npos) << trace;
    ASSERT_NE(box, std::string::npos) << trace;
    EXPECT_LT(page, box) << "the box waited for the end of the run, which held the lock throughout";
    EXPECT_EQ(g_Flags[1], 1);
}

} // namespace
