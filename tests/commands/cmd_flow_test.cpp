// The flow commands run from script texts: page ends, waits, jumps, the call and its return, ReadScript.
#include "archive/system_files.h"
#include "commands/cmd_flow.h"
#include "commands/cmd_menu.h"
#include "commands/interpreter.h"
#include "common/backlog.h"
#include "common/state.h"
#include "media/volumes.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "scene/effects.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "script/statement.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Shows where the script would go on without moving it: the statement is read through a copy of
// the cursor, so g_ScriptCursor stays put and the call can be repeated. Only the first argument is
// printed, which is why the test scripts give their statements distinct names or numbers.
std::string NextName() {
    ScriptCursor at = g_ScriptCursor;
    CommandArguments args;
    if (!ReadStatement(at, kAdvReader, &args)) return "(end)";
    return std::string(args.name) + "(" + std::to_string(args.a[0]) + ")";
}

class FlowTest : public ::testing::Test {
protected:
    // Also called by hand inside the loops below, so that each case starts from the same state
    // instead of from what the last one left. A global that a flow command starts to use should be
    // reset here as well.
    void SetUp() override {
        platform::headless::ResetBackend();
        g_GameMode = 0;
        g_ScriptRunnable = 1;
        g_SkipActive = 0;
        g_ClickWait = 0;
        g_SkipReadOnly = 0;
        g_ActiveEffect = 0;
        g_CommandCounter = g_SceneNumber = g_MessageIndex = 0;
        g_InCalledScript = 0;
        g_SavedScriptCursor = SavedScriptCursor{};
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_Backlog, 0, sizeof g_Backlog);
        std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
        g_SoundSettings = SoundSettings{};
        g_AutoWaitVoice = 1;
        g_AutoSpeed = 1;
    }
    // The system text is loaded last, and the tests that select no text afterwards run their
    // statements from it.
    void LoadBoth(const std::vector<std::string>& sys, const std::vector<std::string>& adv) {
        fixtures::LoadScriptText(kAdvText, fixtures::IndexedText(adv));
        fixtures::LoadScriptText(kSysText, fixtures::IndexedText(sys));
    }
};

// Leaving the skip takes four conditions together: mode 0, Ctrl held, an unread message and
// skipping limited to read text. The fourth case meets them, and the first, third, fifth and sixth
// each change just one and get a plain page end. The second shows that mode 8 stops instead.
TEST_F(FlowTest, MoveAllResultsByModeSkippingAndReadState) {
    struct Case {
        int32_t mode;
        bool ctrl;
        uint8_t read, readOnly;
        int32_t result;
    } cases[] = {
        {0, false, 0, 1, kCommandPageEnd},  {8, true, 1, 0, kCommandStop},    {1, true, 0, 1, kCommandPageEnd},
        {0, true, 0, 1, kCommandLeaveSkip}, {0, true, 1, 1, kCommandPageEnd}, {0, true, 0, 0, kCommandPageEnd},
    };
    for (const Case& c : cases) {
        SetUp();
        LoadBoth({"%MoveAll(1);"}, {""});
        JumpToScript(0);
        g_GameMode = c.mode;
        g_SkipReadOnly = c.readOnly;
        // Scene 0, message 0 is the message the command will look up, since SetUp zeroed both
        // numbers and the jump goes to script 0.
        SetReadFlag(0, 0, c.read);
        platform::headless::SetKeyDown(platform::Key::Ctrl, c.ctrl);
        EXPECT_EQ(ExecuteAdvCommand(), c.result) << c.mode << c.ctrl << int(c.read) << int(c.readOnly);
        // The return value varies by case, but the hold does not: the script stops and a click is
        // awaited in each of them.
        EXPECT_EQ(g_ScriptRunnable, 0);
        EXPECT_EQ(g_ClickWait, 1);
    }
}

TEST_F(FlowTest, MoveAllZeroWaitsForNothingButSetsTheMarkerAndTheAutoTimer) {
    LoadBoth({"%MoveAll(0);"}, {""});
    JumpToScript(0);
    // Read before the command runs, so the exact comparisons below hold only while the clock
    // stands still in between. The command has to store this very time both in the marker and as
    // the start of the auto timer.
    uint32_t now = platform::TimeGetTime();
    ExecuteAdvCommand();
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ClickWait, 0);
    EXPECT_EQ(g_Effects[7].kind, 1);
    EXPECT_EQ(g_Effects[7].height, 32);
    EXPECT_EQ(uint32_t(g_Effects[7].param), now);
    EXPECT_EQ(g_SoundSettings.autoTimerStart, now);
}

// At 30 cells, speeds 0, 1 and 2 give 1,000, 2,200 and 3,400, so each step adds 1,200. The delay
// becomes 0 only when there is a voice number, its character is switched on and waiting for voices
// is on. Turning off either setting brings back the 2,200 of the silent case.
TEST_F(FlowTest, TheAutoDelayFollowsTheCellsUnlessAVoiceIsHeard) {
    struct Case {
        int32_t cells, speed, voice, character;
        uint8_t voiceOn, waitVoice;
        int32_t delay;
    } cases[] = {
        {30, 1, 0, 0, 1, 1, 2200},  {22, 1, 0, 0, 1, 1, 1600}, {30, 2, 0, 0, 1, 1, 3400}, {30, 0, 0, 0, 1, 1, 1000},
        {10, 7, 0, 0, 1, 1, 800},   {30, 1, 5, 3, 1, 1, 0},    {30, 1, 5, 3, 0, 1, 2200}, {30, 1, 5, 3, 1, 0, 2200},
        {30, 1, 5, 99, 1, 1, 2200}, // a character outside the switches is not heard
    };
    for (const Case& c : cases) {
        SetUp();
        LoadBoth({"%MoveAll(1);"}, {""});
        JumpToScript(0);
        g_Effects[6].height = c.cells;
        g_AutoSpeed = c.speed;
        g_Backlog[0].voiceNumber = c.voice;
        g_Backlog[0].voiceCharacter = c.character;
        // Character 99 is there to test the command's own range check. The test must not store a
        // switch for it, as that would write past the array.
        if (c.character < 30) g_SoundSettings.voiceOn[c.character] = c.voiceOn;
        g_AutoWaitVoice = c.waitVoice;
        ExecuteAdvCommand();
        EXPECT_EQ(g_SoundSettings.autoDelay, c.delay) << c.cells << " " << c.speed << " " << c.voice;
    }
}

TEST_F(FlowTest, SetWaitHoldsTheScriptInItsModeUntilTheDeadline) {
    LoadBoth({"%SetWait(500,0);%After(1);"}, {""});
    JumpToScript(0);
    // Mode 1 differs from the 0 that SetUp leaves, so the later check proves that the wait
    // restores the mode it interrupted rather than a fixed one.
    g_GameMode = 1;
    EXPECT_EQ(ExecuteAdvCommand(), kCommandContinue);
    EXPECT_EQ(g_GameMode, 27);
    EXPECT_EQ(g_ActiveEffect, 12);
    EXPECT_EQ(g_ScriptRunnable, 0);
    // One millisecond short of the 500 asked for, so the script must still be held. The next
    // single millisecond reaches 500 exactly, which shows that the deadline itself already counts
    // as passed.
    platform::headless::AdvanceClock(499);
    StepActiveEffect();
    EXPECT_EQ(g_ScriptRunnable, 0);
    platform::headless::AdvanceClock(1);
    StepActiveEffect();
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_GameMode, 1);
    EXPECT_EQ(NextName(), "After(1)");

    // While Ctrl is held it waits for nothing.
    SetUp();
    LoadBoth({"%SetWait(500,0);"}, {""});
    JumpToScript(0);
    platform::headless::SetKeyDown(platform::Key::Ctrl, true);
    EXPECT_EQ(ExecuteAdvCommand(), kCommandContinue);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

// LoadScript marks the message only from the adventure text in mode 0, as the first three cases
// show by changing one condition at a time. LoadAdvScript leaves it unmarked under those same
// conditions, while LoadSysScript marks it and switches to mode 8.
TEST_F(FlowTest, JumpsMarkTheMessageReadOnlyWhereTheyShould) {
    struct Case {
        const char* statement;
        uint8_t text;
        int32_t mode;
        uint8_t marked;
        int32_t modeAfter;
    } cases[] = {
        {"%LoadScript(1);", kAdvText, 0, 1, 0},    {"%LoadScript(1);", kAdvText, 1, 0, 1},
        {"%LoadScript(1);", kSysText, 0, 0, 0},    {"%LoadAdvScript(1);", kAdvText, 0, 0, 0},
        {"%LoadSysScript(1);", kAdvText, 0, 1, 8},
    };
    for (const Case& c : cases) {
        SetUp();
        // Both texts get the same scripts, so Target(1) comes next whichever text the jump ends
        // in.
        std::vector<std::string> scripts = {std::string(c.statement), "%Target(1);"};
        LoadBoth(scripts, scripts);
        SelectScriptText(c.text);
        JumpToScript(0);
        g_GameMode = c.mode;
        g_SceneNumber = 5;
        g_MessageIndex = 7;
        g_Backlog[3].voiceNumber = 9;
        ExecuteAdvCommand();
        // The message that was left is looked up by its literal numbers, because the jump has
        // already moved the globals on to scene 1, message 0.
        EXPECT_EQ(GetReadFlag(5, 7), c.marked) << c.statement << int(c.text) << c.mode;
        EXPECT_EQ(g_GameMode, c.modeAfter) << c.statement;
        EXPECT_EQ(g_SceneNumber, 1);
        EXPECT_EQ(g_MessageIndex, 0);
        EXPECT_EQ(g_CommandCounter, 0);
        EXPECT_EQ(NextName(), "Target(1)") << c.statement;
        if (std::string(c.statement).find("LoadAdvScript") != std::string::npos) {
            EXPECT_EQ(g_Backlog[3].voiceNumber, 0) << "the history is cleared";
        }
    }
}

TEST_F(FlowTest, SkipScriptAndSetScriptPosMoveWithinTheScript) {
    LoadBoth({"%A(1);%SetScriptPos(0);%B(2);%SetScriptPos(0);%C(3);%SetScriptPos(0);%D(4);",
              "%SkipScript(2);%E(5);%F(6);%G(7);"},
             {""});
    JumpToScript(1);
    g_SceneNumber = 1;
    ExecuteAdvCommand();
    EXPECT_EQ(NextName(), "G(7)");
    // SkipScript itself counts as one and the two statements it passes, E and F, count as two
    // more.
    EXPECT_EQ(g_CommandCounter, 3);

    // SetScriptPos(2) goes on after the second SetScriptPos of the current script, counting what it passed.
    g_SceneNumber = 0;
    CommandArguments args{};
    args.a[0] = 2;
    // Called directly rather than through ExecuteAdvCommand, so no statement is counted for the
    // call itself. The 4 checked below is A, SetScriptPos, B and SetScriptPos. The cursor was in
    // script 1, so landing on C also shows that the search follows g_SceneNumber.
    Cmd_SetScriptPos(args);
    EXPECT_EQ(NextName(), "C(3)");
    EXPECT_EQ(g_CommandCounter, 4);
    args.a[0] = 0;
    Cmd_SetScriptPos(args);
    EXPECT_EQ(NextName(), "A(1)");
    EXPECT_EQ(g_CommandCounter, 0);
    args.a[0] = 9; // fewer than asked: the script starts again
    Cmd_SetScriptPos(args);
    EXPECT_EQ(NextName(), "A(1)");
}

// The call enters script 1 of the other text just after CP_Start(2), passing over One(1). CP_End
// then returns only in mode 1, which is why the same script is run in both modes.
TEST_F(FlowTest, ACallReturnsAfterItselfInModeOneOnly) {
    LoadBoth({"%CallScript(1,2);%Back(1);"},
             {"%Zero(0);", "%CP_Start(1);%One(1);%CP_Start(2);%Called(2);%CP_End();%After(3);"});
    for (int32_t mode : {1, 0}) {
        SetUp();
        LoadBoth({"%CallScript(1,2);%Back(1);"},
                 {"%Zero(0);", "%CP_Start(1);%One(1);%CP_Start(2);%Called(2);%CP_End();%After(3);"});
        JumpToScript(0);
        g_GameMode = mode;
        // Scene, counter and message get values that the call itself would not produce, so finding
        // them again proves they were restored. The counter comes back as 7, from 6 plus the call
        // statement.
        g_SceneNumber = 4;
        g_CommandCounter = 6;
        g_MessageIndex = 2;
        ExecuteAdvCommand();
        EXPECT_EQ(g_AdvScriptSelected, kAdvText);
        EXPECT_EQ(g_SceneNumber, 1);
        EXPECT_EQ(g_InCalledScript, 1);
        EXPECT_EQ(NextName(), "Called(2)");
        ExecuteAdvCommand(); // Called
        ExecuteAdvCommand(); // CP_End
        if (mode == 1) {
            EXPECT_EQ(g_AdvScriptSelected, kSysText);
            EXPECT_EQ(NextName(), "Back(1)");
            EXPECT_EQ(g_SceneNumber, 4);
            EXPECT_EQ(g_CommandCounter, 7) << "the call statement itself was counted before it saved the count";
            EXPECT_EQ(g_MessageIndex, 2);
            EXPECT_EQ(g_InCalledScript, 0);
        } else {
            EXPECT_EQ(NextName(), "After(3)") << "outside mode 1 the script runs on";
        }
    }
}

// The one call runs ReadScript and the three statements after it, giving a count of 1 + 3 = 4. The
// unknown name NoSuch uses up one of the three and does not end the run, and After(4) is left for
// later.
TEST_F(FlowTest, ReadScriptRunsItsStatementsWithinOneAndClosesTheGate) {
    LoadBoth({"%ReadScript(3);%System_Skip(1);%NoSuch(1);%System_Skip(1);%After(4);"}, {""});
    JumpToScript(0);
    EXPECT_EQ(ExecuteAdvCommand(), kCommandStop);
    EXPECT_EQ(g_CommandCounter, 4);
    EXPECT_EQ(g_ScriptRunnable, 0);
    EXPECT_EQ(NextName(), "After(4)");
}

} // namespace
