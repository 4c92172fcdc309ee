// The command set, the normal-step interpreter and the script driver.
#include "archive/system_files.h"
#include "commands/cmd_system.h"
#include "commands/command_table.h"
#include "commands/interpreter.h"
#include "common/state.h"
#include "platform/headless/headless.h"
#include "scene/menu_state.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(AdvCommandSet, HoldsTheTwoHundredElevenNamesExactly) {
    const AdvCommand* commands = nullptr;
    size_t count = GetAdvCommandSet(&commands);
    ASSERT_EQ(count, 211u);
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        names.insert(commands[i].name);
        EXPECT_EQ(FindAdvCommand(commands[i].name), commands[i].handler) << commands[i].name;
    }
    EXPECT_EQ(names.size(), 211u) << "every name once";
    // The names as the scripts spell them; anything else is outside the set.
    for (const char* name : {"Anime_Srart", "StartPatrsEffect", "SetBGRandam", "SetCharactorEx", "SetSelect++",
                             "GetLOmake+", "FadeOUT", "Game_END", "SetBackGround", "GetMultiFlag"})
        EXPECT_NE(FindAdvCommand(name), nullptr) << name;
    for (const char* name : {"CP_Start", "EndSkip", "MovieScript_EndPlay", "Game_End", "game_END", " Game_END",
                             "SetCharacter", "", "SetSelect+"})
        EXPECT_EQ(FindAdvCommand(name), nullptr) << name;
}

class InterpreterTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::ResetBackend();
        g_GameMode = 0;
        g_ScriptRunnable = 1;
        g_SkipActive = 0;
        g_ClickWait = 0;
        g_SkipReadOnly = 0;
        g_ExitRequested = 0;
        g_CommandCounter = 0;
        g_SceneNumber = 0;
        g_MessageIndex = 0;
        std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
    }
    void Load(const std::string& script) { fixtures::LoadScriptText(kSysText, fixtures::IndexedText({script})); }
};

TEST_F(InterpreterTest, EveryStatementCountsOnceMarkersAndUnknownNamesToo) {
    Load("%CP_Start(3);%NoSuchCommand(1);%EndSkip();%System_Lock();");
    JumpToScript(0);
    const int32_t expected[] = {kCommandStop, kCommandStop, kCommandStop, kCommandStop};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ExecuteAdvCommand(), expected[i]);
        EXPECT_EQ(g_CommandCounter, i + 1);
    }
    EXPECT_EQ(g_SystemLocked, 1);
}

TEST_F(InterpreterTest, ScreensWithoutScriptsReadNothing) {
    Load("%System_Skip(1);");
    for (int32_t mode : {kModeOptionScreen, kModeSaveMenu, kModeLoadMenu}) {
        JumpToScript(0);
        uint32_t offset = g_ScriptCursor.offset;
        g_GameMode = mode;
        EXPECT_EQ(ExecuteAdvCommand(), kCommandContinue) << mode;
        EXPECT_EQ(g_ScriptCursor.offset, offset) << mode;
        EXPECT_EQ(g_CommandCounter, 0) << mode;
    }
}

TEST_F(InterpreterTest, TheEndOfTheTextStopsTheScript) {
    Load("%System_Skip(1); trailing text");
    JumpToScript(0);
    EXPECT_EQ(ExecuteAdvCommand(), kCommandContinue);
    EXPECT_EQ(ExecuteAdvCommand(), kCommandStop);
    EXPECT_EQ(g_ScriptRunnable, 0);
    EXPECT_EQ(g_CommandCounter, 1);
    RunScriptTick();
    EXPECT_EQ(g_CommandCounter, 1) << "the closed gate keeps the driver still";
}

TEST_F(InterpreterTest, NormalPlayRunsOneStatementAFrame) {
    Load("%A(1);%System_Skip(1);%C(3);%D(4);%E(5);%MoveAll(1);");
    JumpToScript(0);
    for (int frame = 1; frame <= 5; ++frame) {
        RunScriptTick();
        EXPECT_EQ(g_CommandCounter, frame);
    }
}

TEST_F(InterpreterTest, TheDriverRestsInTheOptionScreenThePromptAndWithTheGateClosed) {
    Load("%A(1);");
    struct Case {
        int32_t mode;
        uint8_t gate;
        int32_t counted;
    } cases[] = {{kModeOptionScreen, 1, 0}, {kModePrompt, 1, 0}, {0, 0, 0}, {2, 1, 1}, {kModeSaveMenu, 1, 0}};
    for (const Case& c : cases) {
        JumpToScript(0);
        g_CommandCounter = 0;
        g_GameMode = c.mode;
        g_ScriptRunnable = c.gate;
        RunScriptTick();
        EXPECT_EQ(g_CommandCounter, c.counted) << c.mode;
    }
}

TEST_F(InterpreterTest, SkippingRunsStatementsUntilOneStops) {
    Load("%System_Skip(1);%System_Skip(1);%System_Skip(1);%System_Lock();%System_Skip(1);");
    struct Case {
        bool skipActive, ctrl;
        int32_t mode;
        int32_t counted;
    } cases[] = {
        {true, false, 0, 4}, {false, true, 1, 4}, {false, false, 0, 1}, {true, false, 2, 1}, // above 1: one a frame
    };
    for (const Case& c : cases) {
        JumpToScript(0);
        g_CommandCounter = 0;
        g_GameMode = c.mode;
        g_SkipActive = c.skipActive ? 1 : 0;
        platform::headless::SetKeyDown(platform::Key::Ctrl, c.ctrl);
        RunScriptTick();
        EXPECT_EQ(g_CommandCounter, c.counted) << c.skipActive << c.ctrl << c.mode;
    }
}

TEST_F(InterpreterTest, CtrlAtAnUnreadPageWaitWithReadOnlySkippingDoesNothing) {
    Load("%System_Skip(1);");
    struct Case {
        uint8_t read, readOnly;
        int32_t clickWait;
        int32_t counted;
    } cases[] = {{0, 1, 1, 0}, {1, 1, 1, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}};
    platform::headless::SetKeyDown(platform::Key::Ctrl, true);
    for (const Case& c : cases) {
        JumpToScript(0);
        g_CommandCounter = 0;
        g_SceneNumber = 3;
        g_MessageIndex = 4;
        SetReadFlag(3, 4, c.read);
        g_SkipReadOnly = c.readOnly;
        g_ClickWait = c.clickWait;
        g_ScriptRunnable = 1;
        RunScriptTick();
        EXPECT_EQ(g_CommandCounter, c.counted) << int(c.read) << int(c.readOnly) << c.clickWait;
    }
}

TEST_F(InterpreterTest, ASkipRunEndsAfterItsStatementLimit) {
    std::string script;
    for (int i = 0; i < kSkipRunStatementLimit + 10; ++i) script += "%System_Skip(1);";
    Load(script);
    JumpToScript(0);
    g_SkipActive = 1;
    RunScriptTick();
    EXPECT_EQ(g_CommandCounter, kSkipRunStatementLimit);
}

} // namespace
