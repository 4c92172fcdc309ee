// The menu and mode commands that open screens and lock the menu bar, and the shell commands.
#include "app/menu_commands.h"
#include "archive/system_files.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/menu_state.h"
#include "scene/window_state.h"
#include "screens/hotspot_menu.h"
#include "screens/option_screen.h"
#include "screens/menu_actions.h"
#include "screens/prompt.h"
#include "script/save_state.h"
#include "support/engine_tables.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using fixtures::RunCommand;

// Puts the globals that the commands read and write into a plain message-mode state. Each test
// then runs commands by name through RunCommand and checks the globals they leave, or the shell
// requests the headless backend has collected. The gate, click wait, skip and auto start at 1, so
// that a command that clears them can be seen doing it. Tests that loop over cases call SetUp
// again themselves, since the framework runs it only once a test.
class MenuModeCommands : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::ResetBackend();
        std::memset(g_Effects, 0, sizeof g_Effects);
        g_GameMode = kModeMessage;
        g_ScriptRunnable = 1;
        g_ClickWait = 1;
        g_SkipActive = g_AutoActive = 1;
        g_EffectsOff = 0;
        g_ExitRequested = 0;
        g_ActiveEffect = 0;
        g_PromptState = PromptState{0, 0, {}, 0, 0, {}, -1};
    }
    // The globals outlive a test, so the ones set here go back to 0 and the engine tables are
    // restored before another test runs in the same process.
    void TearDown() override {
        fixtures::RestoreEngineTables();
        g_GameMode = 0;
        g_ClickWait = 0;
        g_SkipActive = g_AutoActive = 0;
        g_SaveMenuLocked = 0;
    }
};

TEST_F(MenuModeCommands, SetModeExOpensTheHotSpotMenuInItsTwoForms) {
    // Form 0 waits on the menu with the gate closed; form 1 only shows it and lets the script run
    // on. Kinds 2 and -1 name no form: the command still returns 1, but mode and gate stay as
    // SetUp left them.
    struct Case {
        int32_t kind, mode;
        uint8_t gate;
    } cases[] = {{0, kModeProcessMenu, 0}, {1, kModeProcessDisplay, 1}, {2, kModeMessage, 1}, {-1, kModeMessage, 1}};
    for (const Case& c : cases) {
        SetUp();
        // Entry 0 loads nothing: the menu on the screen is one script process a click can leave.
        std::memset(g_HotSpotProcesses, 0, sizeof g_HotSpotProcesses);
        g_HotSpotProcesses[0].type = kHotSpotScript;
        // An area inside the frame is needed here: form 0 closes the gate only for a menu a click
        // can leave, and otherwise falls back to the display mode.
        g_HotSpotProcesses[0].areas[0] = HotSpotArea{1, 100, 100, 40, 30};
        EXPECT_EQ(RunCommand("SetModeEx", {c.kind, 0}), 1) << c.kind;
        EXPECT_EQ(g_GameMode, c.mode) << c.kind;
        EXPECT_EQ(g_ScriptRunnable, c.gate) << c.kind;
    }
}

TEST_F(MenuModeCommands, SetCstMenuModeCoversAtOnceAndNamesTheMenu) {
    // Set beforehand, so that the 0 expected below shows the command clearing the record.
    g_Effects[26].level = 255;
    EXPECT_EQ(RunCommand("SetCstMenuMode", {6}), 0);
    EXPECT_EQ(g_CstMenuMode.menu, 6);
    EXPECT_EQ(g_CstMenuMode.fadeState, 2);
    EXPECT_EQ(g_WindowPictureRecord.param, 6);
    EXPECT_EQ(g_Effects[10].kind, 1);
    EXPECT_EQ(g_Effects[10].level, 255);
    EXPECT_EQ(g_Effects[10].rate, 2800);
    EXPECT_EQ(g_EffectStartTime, 0u) << "the covering is over by the next frame";
    EXPECT_EQ(g_Effects[26].level, 0);
    EXPECT_EQ(g_ClickWait, 0);
    // The result 0 and the closed gate go together: the script stands still until the menu has
    // been read.
    EXPECT_EQ(g_ScriptRunnable, 0);
    EXPECT_EQ(g_SkipActive, 0);
    EXPECT_EQ(g_AutoActive, 0);
}

TEST_F(MenuModeCommands, SetChartModeStartsTheChartsFadeAndKeepsEntryAndVariant) {
    ASSERT_TRUE(AllocateLayers());
    // The second pass runs with effects off. Entry, variant and rate come out the same; just the
    // starting level and the start time differ.
    for (bool off : {false, true}) {
        SetUp();
        g_EffectsOff = off ? 1 : 0;
        // A fill other than 0, so that the byte checked below proves the mask was cleared by the
        // command.
        std::memset(g_MenuPartsMask, 0x77, kFrameBytes);
        EXPECT_EQ(RunCommand("SetChartMode", {2, 1}), 0);
        EXPECT_EQ(g_GameMode, kModeChartFadeIn);
        EXPECT_EQ(g_ActiveEffect, kEffectHold);
        // Entry 2 and variant 1 are each stored twice, in records 10 and 5, and the two copies
        // have to agree.
        EXPECT_EQ(g_Effects[10].param, 2);
        EXPECT_EQ(g_Effects[10].height, 1);
        EXPECT_EQ(g_Effects[5].width, 2);
        EXPECT_EQ(g_Effects[5].srcY, 1);
        EXPECT_EQ(g_Effects[10].kind, kKindFadeOut);
        EXPECT_EQ(g_Effects[10].rate, 4500);
        EXPECT_EQ(g_Effects[10].level, off ? 15 : 255);
        if (off) {
            EXPECT_EQ(g_EffectStartTime, 0u) << "the fade ends at its first step";
        }
        EXPECT_EQ(g_MenuPartsMask[1000], 0);
        EXPECT_EQ(g_ScriptRunnable, 0);
        // Unlike SetCstMenuMode, the chart leaves the click wait as it was.
        EXPECT_EQ(g_ClickWait, 1);
    }
    FreeLayers();
}

// SetMenubar leaves behind both the save lock and the choice of title prompt; the prompt's kind
// shows up only once the title command runs. The full-width label selects the alternative prompt,
// while the half-width one and an empty one share the ordinary script prompt.
TEST_F(MenuModeCommands, TheMenuBarLocksTheSavesAndChoosesTheTitlePrompt) {
    struct Case {
        const char* label;
        int32_t kind;
    } cases[] = {
        {"ＳＰＥＣＩＡＬ", kPromptTitleByScriptAlt}, {"SPECIAL", kPromptTitleByScript}, {"", kPromptTitleByScript}};
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(RunCommand("SetMenubar", {12}, fixtures::Sjis(c.label)), 1);
        EXPECT_EQ(g_TargetScript, 12);
        EXPECT_EQ(g_SaveMenuLocked, 1);
        RunMenuCommand(0, kCommandTitle);
        EXPECT_EQ(g_PromptState.kind, c.kind) << c.label;
    }
    // SetUp touches neither g_SaveMenuLocked nor g_TargetScript, so both still hold 1 and 12 from
    // the last case and EraseMenubar has something to undo. The target goes to 1, not to 0.
    SetUp();
    EXPECT_EQ(RunCommand("EraseMenubar", {}), 1);
    EXPECT_EQ(g_SaveMenuLocked, 0);
    EXPECT_EQ(g_TargetScript, 1);
    RunMenuCommand(0, kCommandTitle);
    EXPECT_EQ(g_PromptState.kind, kPromptTitle);
}

TEST_F(MenuModeCommands, TheOptionScreenOpensOnlyOnceSetUp) {
    g_OptionScreenReady = 0;
    EXPECT_EQ(RunCommand("SetOptionSetup", {3, 0}), 0);
    // The command reports 1 even though it opens nothing, so a script that asks for the screen too
    // early simply goes on.
    EXPECT_EQ(RunCommand("SetOptionSetting", {}), 1);
    EXPECT_EQ(g_GameMode, kModeMessage) << "no mode 50 without its screen";
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(RunCommand("SetOptionSetup", {3, 1}), 0);
    EXPECT_TRUE(HasOptionScreen());
    EXPECT_EQ(g_OptionScriptEntry, 3);
    // SetUp does not reset this flag, so the test puts it back itself.
    g_OptionScreenReady = 0;
}

TEST_F(MenuModeCommands, TheShellCommandsHandTheirTargetOnAndOpenTheGate) {
    fixtures::TempFolder folder;
    // The current folder belongs to the whole process. It is kept here and restored at the end, so
    // that later tests don't run inside a deleted temporary folder.
    const std::string previous = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(folder.path()));
    ASSERT_TRUE(platform::CreateDirectory("Docs"));
    folder.WriteText("Docs/Read Me.TXT", "x");
    // A relative target is matched to the file on disk: "docs\read me.txt" is sent as "Docs/Read
    // Me.TXT", with separators and letter case put right. Quotes, spaces and a leading dash pass
    // through unchanged as one string. A path that climbs out of the folder sends nothing.
    struct Case {
        const char* command;
        std::string target;
        platform::ShellRequest request;
        std::string sent; // empty: nothing sent
    } cases[] = {
        {"OpenFile", "docs\\read me.txt", platform::ShellRequest::OpenFile, "Docs/Read Me.TXT"},
        {"OpenFile", "/usr/share/doc/x \"y\".html", platform::ShellRequest::OpenFile, "/usr/share/doc/x \"y\".html"},
        {"OpenFile", "-rf", platform::ShellRequest::OpenFile, "-rf"},
        {"OpenFile", "..\\secret", platform::ShellRequest::OpenFile, ""},
        {"SetURL", "https://example.org/a b?q=\"1\"", platform::ShellRequest::OpenUrl,
         "https://example.org/a b?q=\"1\""},
    };
    for (const Case& c : cases) {
        // Closed before each case, so that the open gate afterwards is the command's doing, also
        // where nothing is sent.
        g_ScriptRunnable = 0;
        EXPECT_EQ(RunCommand(c.command, {}, c.target), 1) << c.target;
        EXPECT_EQ(g_ScriptRunnable, 1) << c.target;
        // Taking the requests empties the list, so each case sees only its own.
        const auto requests = platform::headless::TakeShellRequests();
        if (c.sent.empty()) {
            EXPECT_TRUE(requests.empty()) << c.target;
            continue;
        }
        ASSERT_EQ(requests.size(), 1u) << c.target;
        EXPECT_EQ(requests[0].request, c.request);
        EXPECT_EQ(requests[0].target, c.sent);
    }
    ASSERT_TRUE(platform::SetCurrentFolder(previous));
}

TEST_F(MenuModeCommands, SetURLLeavesFullScreenAndMinimisesBeforeTheAddressOpens) {
    g_FullScreen = 1;
    // The headless clock moves only when the code waits or a test advances it, so the difference
    // below is exactly the command's pause.
    const uint32_t before = platform::TimeGetTime();
    RunCommand("SetURL", {}, "https://example.org/");
    EXPECT_EQ(g_FullScreen, 0);
    const auto requests = platform::headless::TakeShellRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The flag is recorded with the request, so it tells how the window stood when the address was
    // handed over.
    EXPECT_TRUE(requests[0].minimised);
    EXPECT_EQ(platform::TimeGetTime() - before, 100u) << "the pause after the opening";
    g_FullScreen = 0;
}

TEST_F(MenuModeCommands, OnceTheGameEndsTheShellCommandsDoNothing) {
    g_ExitRequested = 1;
    // A closed gate tells an early return from a normal run: both return 1, but only the normal
    // run opens the gate.
    g_ScriptRunnable = 0;
    EXPECT_EQ(RunCommand("SetURL", {}, "https://example.org/"), 1);
    EXPECT_EQ(RunCommand("OpenExplore", {}, "manual"), 1);
    EXPECT_TRUE(platform::headless::TakeShellRequests().empty());
    EXPECT_EQ(g_ScriptRunnable, 0);
    EXPECT_EQ(g_PromptState.kind, 0);
    g_ExitRequested = 0;
    // The same call as above, now with the exit flag cleared, shows that the flag alone held it
    // back. The folder is kept in the prompt.
    EXPECT_EQ(RunCommand("OpenExplore", {}, "manual"), 1);
    EXPECT_EQ(g_PromptState.kind, kPromptRetryDisc) << "no drive holds the disc: the prompt asks for it";
    EXPECT_STREQ(g_PromptState.folderPath, "manual");
    EXPECT_EQ(g_ScriptRunnable, 1);
}

} // namespace
