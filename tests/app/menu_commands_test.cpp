// The menu commands by id, mode and condition: the title and quit prompts, the window, auto and skip switches, help
// through the shell, the option screen's absence, and the slot boxes with their answers.
#include "app/menu_commands.h"
#include "archive/save_slots.h"
#include "archive/system_files.h"
#include "common/effect_records.h"
#include "common/main_window.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "lib/save_slot_writer.h"
#include "media/volumes.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/layers.h"
#include "render/presenter.h"
#include "scene/menu_state.h"
#include "scene/mouse_modes.h"
#include "screens/prompt.h"
#include "script/flags.h"
#include "script/save_state.h"
#include "script/script_text.h"
#include "support/engine_tables.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Positions the stub click handler was called with. SetUp empties the list, so a row that expects
// a click from the skip command counts only its own.
std::vector<std::pair<int32_t, int32_t>> g_Clicks;

// Starts each test in message mode with a click wait and no running effect, prompt, skip or auto,
// which is the state where most commands may act. Tests then change a single condition, send a
// command id and read the outcome from the globals, the temporary folder or the requests and boxes
// the headless platform recorded.
class MenuCommandIds : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        DetectCpuFeatures();
        ASSERT_TRUE(AllocateLayers());
        // The table test calls SetUp again inside a test that has already had one, so the folder
        // may exist by now.
        if (!platform::IsDirectory("data")) {
            ASSERT_TRUE(platform::CreateDirectory("data"));
        }
        std::memset(g_Effects, 0, sizeof g_Effects);
        g_PromptState = PromptState{0, 0, {}, 0, 0, {}, -1};
        g_GameMode = kModeMessage;
        g_ClickWait = 1;
        g_ActiveEffect = 0;
        g_SaveMenuLocked = 0;
        g_SkipActive = g_AutoActive = 0;
        g_SkipReadOnly = 0;
        g_FullScreen = 0;
        g_ExitRequested = 0;
        g_Clicks.clear();
        // The message mode gets a stub whose click handler only records the position. A command
        // that clicks on the player's behalf can then be observed without running the real message
        // code.
        RegisterMouseMode(kModeMessage, {nullptr,
                                         [](int32_t x, int32_t y) {
                                             g_Clicks.push_back({x, y});
                                         },
                                         nullptr, false});
    }
    void TearDown() override {
        FreeLayers();
        fixtures::RestoreEngineTables();
        g_GameMode = 0;
        g_ClickWait = 0;
        g_SkipActive = g_AutoActive = 0;
        fixtures::InTempFolder::TearDown();
    }
    // Calls the handler directly and hands back its result. The table expects true even where
    // nothing happens, as with id 40003, so a refused command shows only in the state it leaves.
    static bool Run(uint32_t id) { return HandleMenuCommand(GetMainWindow(), id); }
    // Needs both the mode and the kind: a row may set the kind beforehand, and a prompt counts as
    // open only when the mode has changed too.
    static bool Asked(int32_t kind) { return g_GameMode == kModePrompt && g_PromptState.kind == kind; }
};

// Each row names a command, the mode it is sent in, a step that bends the starting state and a
// check on what is left afterwards. Pairs of rows differ in one condition, such as the title
// command during a fade, which is refused in message mode but still asks in the save menu.
TEST_F(MenuCommandIds, EachIdActsOnlyInItsModesAndConditions) {
    struct Case {
        const char* what;
        uint32_t id;
        int32_t mode;
        std::function<void()> before;
        std::function<bool()> holds;
    } cases[] = {
        {"title", kCommandTitle, kModeMessage, [] {}, [] { return Asked(kPromptTitle); }},
        {"title during a fade", kCommandTitle, kModeMessage, [] { g_ActiveEffect = 10; },
         [] { return g_GameMode == kModeMessage; }},
        {"title in the save menu during a fade", kCommandTitle, kModeSaveMenu, [] { g_ActiveEffect = 10; },
         [] { return Asked(kPromptTitle); }},
        {"title in the movie menu", kCommandTitle, kModeTempMovieMenu, [] {},
         [] { return g_GameMode == kModeTempMovieMenu; }},
        {"title while the menu bar locks", kCommandTitle, kModeMessage, [] { g_SaveMenuLocked = 1; },
         [] { return Asked(kPromptTitleByScript); }},
        {"title in the prompt", kCommandTitle, kModePrompt, [] { g_PromptState.kind = kPromptQuit; },
         [] { return g_PromptState.kind == kPromptQuit && g_PromptPrevMode != kModePrompt; }},
        {"quit", kCommandQuit, 63, [] {}, [] { return Asked(kPromptQuit) && g_PromptPrevMode == 63; }},
        {"save screen in mode 1", kCommandSave, kModeMessageAll, [] { g_SkipActive = 1; },
         [] { return g_GameMode == kModeMessageAll && g_SkipActive == 0; }},
        {"save screen without a wait", kCommandSave, kModeMessage, [] { g_ClickWait = 0; },
         [] { return g_GameMode == kModeMessage; }},
        {"hide the window", kCommandHideWindow, kModeMessageAll, [] {},
         [] { return g_GameMode == kModeWindowHidden && g_PrevGameMode == kModeMessageAll; }},
        {"show it again", kCommandHideWindow, kModeWindowHidden, [] { g_PrevGameMode = kModeMessageAll; },
         [] { return g_GameMode == kModeMessageAll; }},
        {"hide without a wait", kCommandHideWindow, kModeMessage, [] { g_ClickWait = 0; },
         [] { return g_GameMode == kModeMessage; }},
        {"auto", kCommandAuto, kModeMessage, [] { g_SkipActive = 1; },
         [] { return g_AutoActive == 1 && g_SkipActive == 0; }},
        {"auto in a menu", kCommandAuto, kModeMenuScreen, [] {}, [] { return g_AutoActive == 0; }},
        {"skip on unread text, read-only", kCommandSkip, kModeMessage, [] { g_SkipReadOnly = 1; },
         [] { return g_SkipActive == 0 && g_Clicks.empty(); }},
        {"skip on read text, read-only", kCommandSkip, kModeMessage,
         [] {
             // Read-only skipping looks at the read flag of the current scene and message. The row
             // before leaves that flag clear and gets neither skip nor click; setting it here
             // turns skip on and sends one click at 0,0.
             g_SkipReadOnly = 1;
             SetReadFlag(g_SceneNumber, g_MessageIndex, 1);
         },
         [] { return g_SkipActive == 1 && g_Clicks.size() == 1 && g_Clicks[0] == std::make_pair(0, 0); }},
        {"skip shows its mark by the buttons", kCommandSkip, kModeMessage,
         [] {
             // Record 16 is given a source row of 70 so that the check can find the same 70 in
             // record 17, the skip mark.
             g_Effects[16].kind = 1;
             g_Effects[16].srcY = 70;
         },
         [] {
             // The mark is expected at x 552 + 114 = 666, fully opaque at level 255.
             const EffectRecord& m = g_Effects[17];
             return m.x == 552 + 114 && m.y == 455 && m.srcX == 136 && m.srcY == 70 && m.kind == 1 && m.level == 255;
         }},
        {"skip off again takes the mark away", kCommandSkip, kModeMessage,
         [] {
             // Skip is already on, so the same command has to work as a toggle: it clears the flag
             // and the kind of record 17.
             g_SkipActive = 1;
             g_Effects[16].kind = 1;
             g_Effects[25].kind = 1;
             g_Effects[17].kind = 1;
         },
         [] { return g_SkipActive == 0 && g_Effects[17].kind == 0; }},
        {"skip in a menu", kCommandSkip, kModeMenuScreen, [] {}, [] { return g_SkipActive == 0; }},
        {"leave skip", kCommandSkipOff, kModeMenuScreen,
         [] {
             // The plain skip command does nothing in this mode, as the row above shows, while the
             // command to leave skip must still work and remove the mark.
             g_SkipActive = 1;
             g_Effects[17].kind = 1;
         },
         [] { return g_SkipActive == 0 && g_Effects[17].kind == 0; }},
        {"options without an option screen", kCommandOptions, kModeMessage, [] {},
         [] { return g_GameMode == kModeMessage && g_ScriptRunnable == 1; }},
        {"an id without a row", 40003, kModeMessage, [] {}, [] { return g_GameMode == kModeMessage; }},
    };
    for (const Case& c : cases) {
        // The fixture is rebuilt by hand for each row so that no row inherits another's state. The
        // first call comes on top of the framework's own SetUp, and the last TearDown is followed
        // by the framework's, so both have to stand being run twice in a row.
        SetUp();
        g_ScriptRunnable = 1;
        g_GameMode = c.mode;
        // Runs after the common values are set, so a row can override any of them.
        c.before();
        EXPECT_TRUE(Run(c.id)) << c.what;
        EXPECT_TRUE(c.holds()) << c.what;
        // SetUp does not touch the read flags, so the one set by the read-text row is cleared
        // here. Left set, it would make the message count as read in later rows and tests.
        SetReadFlag(g_SceneNumber, g_MessageIndex, 0);
        TearDown();
    }
}

TEST_F(MenuCommandIds, HelpOpensTheGamesReadmeOutOfFullScreen) {
    // In these two modes the command must send nothing to the shell.
    for (int32_t mode : {kModeAfterSwitch, kModeWindowedMovie}) {
        g_GameMode = mode;
        Run(kCommandHelp);
        EXPECT_TRUE(platform::headless::TakeShellRequests().empty()) << mode;
    }
    g_GameMode = kModeMessage;
    // Full screen and auto mode are both switched on first, so that the zeros checked at the end
    // prove the command turned them off.
    g_FullScreen = 1;
    g_AutoActive = 1;
    Run(kCommandHelp);
    const std::vector<platform::headless::ShellRecord> requests = platform::headless::TakeShellRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request, platform::ShellRequest::OpenFile);
    EXPECT_EQ(requests[0].target, "readme.txt");
    EXPECT_TRUE(requests[0].minimised) << "the window is out of the way first";
    EXPECT_EQ(g_FullScreen, 0);
    EXPECT_EQ(g_AutoActive, 0);
}

TEST_F(MenuCommandIds, TheSaveBoxWritesTheSlotOnlyOnOk) {
    // The answer is queued before the command because the box is opened and answered inside Run.
    platform::headless::QueueAnswer(false);
    // The slot is the distance from the first id, written with two digits: first + 2 gives
    // data/save02.odn.
    Run(kCommandSaveSlotFirst + 2);
    EXPECT_FALSE(folder_.Exists("data/save02.odn")) << "Cancel";
    platform::headless::QueueAnswer(true);
    Run(kCommandSaveSlotFirst + 2);
    EXPECT_TRUE(folder_.Exists("data/save02.odn")) << "OK";
    const std::vector<platform::headless::BoxRecord> boxes = platform::headless::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, fixtures::Sjis("セーブしますか？"));
    EXPECT_EQ(boxes[0].caption, fixtures::Sjis("確認"));
    EXPECT_EQ(g_RenderActive, 0) << "rendering as it was before the box";
    {
        // The block limits the lock to this one command. Slot 3 has not been used before, so a
        // file for it could only come from here.
        StateLockGuard hold;
        Run(kCommandSaveSlotFirst + 3);
    }
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty()) << "under the lock nothing is asked";
    EXPECT_FALSE(folder_.Exists("data/save03.odn"));
}

TEST_F(MenuCommandIds, TheLoadBoxAsksOnlyForASaveAndStartsItsFade) {
    Run(kCommandLoadSlotFirst + 4);
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty()) << "no file, no box";
    folder_.Write("data/save04.odn", Bytes(100, 0));
    Run(kCommandLoadSlotFirst + 4);
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty()) << "a file that is not a save, no box";
    // A save of scene 0, which the scenario text holds.
    fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({"%MoveAll(1);"}));
    // Replaces the 100 zero bytes with a well-formed save in the same slot, so the file's content
    // is what decides whether the box appears.
    folder_.Write("data/save04.odn", BuildSaveSlotFile(SaveSlotContents{}));
    platform::headless::QueueAnswer(false);
    Run(kCommandLoadSlotFirst + 4);
    EXPECT_EQ(g_GameMode, kModeMessage) << "Cancel";
    platform::headless::QueueAnswer(true);
    // The OK case starts from the picture viewer, with the background filled with 0x40, so that a
    // byte turned to 0 shows the picture was cleared.
    g_GameMode = kModePictureViewer;
    std::memset(g_BackgroundLayer, 0x40, kFrameBytes);
    Run(kCommandLoadSlotFirst + 4);
    const std::vector<platform::headless::BoxRecord> boxes = platform::headless::TakeMessageBoxes();
    // Only the Cancel and OK runs on the valid save opened a box, so index 1 is the one answered
    // with OK.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, fixtures::Sjis("ロードしますか？"));
    EXPECT_EQ(g_GameMode, kModeAfterSwitch);
    EXPECT_EQ(g_ActiveEffect, 10);
    // The command itself only notes slot 4 and sets up record 10 at level 0, the beginning of its
    // fade. The music stop is requested and the click wait dropped at the same time.
    EXPECT_EQ(g_PendingLoadSlot, 4);
    EXPECT_EQ(g_Effects[10].kind, kKindLoadFade);
    EXPECT_EQ(g_Effects[10].rate, 4500);
    EXPECT_EQ(g_Effects[10].level, 0);
    EXPECT_EQ(g_SoundSettings.bgmFadeState, kBgmStopNextFrame);
    EXPECT_EQ(g_BackgroundLayer[100], 0) << "the viewer's picture goes black";
    EXPECT_EQ(g_ClickWait, 0);
}

} // namespace
