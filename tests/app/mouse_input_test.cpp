// Mouse input by game mode: the per-mode table, the message screens' clicks and hover (the window buttons in their
// order, the page-wait click), the click waits of the other modes, and right clicks in the wide mode's bands.
#include "app/menu_commands.h"
#include "app/mouse_input.h"
#include "archive/system_files.h"
#include "commands/cmd_flow.h"
#include "commands/cmd_menu.h"
#include "commands/cmd_system.h"
#include "commands/cmd_window.h"
#include "common/backlog.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/movie_state.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/sound_device.h"
#include "platform/window.h"
#include "render/desktop.h"
#include "render/layers.h"
#include "render/presenter.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "screens/prompt.h"
#include "screens/window_buttons.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The one window handle these tests use: cursor positions are set for it, and the graphics and
// sound start-up receive the same value.
constexpr platform::WindowHandle kWindow = 1;

// Records of the layout, as the window commands fill them.
constexpr int kSave = 2, kLoad = 3, kQuickSave = 4, kQuickLoad = 5, kOption = 6, kErase = 7, kExit = 8, kVoice = 9,
              kAuto = 10, kSkip = 11, kChartEnable = 13, kLock = 19;

struct Spot {
    int32_t x, y;
};

// Puts the global game state into a known start before each test. The table-driven tests call
// SetUp again for each case, so one case's clicks do not leak into the next through the globals
// reset there. State that SetUp does not list, such as g_RenderActive or g_PendingLoadSlot, has to
// be set by the test that depends on it.
class MouseInput : public ::testing::Test {
protected:
    // The quick save writes into a data folder of its own; SetUp runs again inside some tests.
    MouseInput() : previous_(platform::GetCurrentFolder()) {
        // The switch comes before the folder is created because "data" is a relative path and must
        // land inside the temporary folder. The old folder was already read in the initialiser
        // list, so it is still known here.
        EXPECT_TRUE(platform::SetCurrentFolder(folder_.path()));
        EXPECT_TRUE(platform::CreateDirectory("data"));
    }
    // A destructor's body runs before the members are destroyed, so the process has left the
    // temporary folder by the time folder_ goes away.
    ~MouseInput() override { platform::SetCurrentFolder(previous_); }
    fixtures::TempFolder folder_;
    std::string previous_;

    // Besides running before each test, this is called in the middle of several. A case therefore
    // makes its own changes after this call; anything set earlier in the listed globals is lost.
    void SetUp() override {
        platform::headless::ResetBackend();
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_WindowLayout, 0, sizeof g_WindowLayout);
        for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
        std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
        g_SavedWindowGeometry = EffectRecord{};
        g_TempMovieState = TempMovieState{};
        g_SoundSettings = SoundSettings{};
        // The start is a message mode with no click wait, no skipping and no lock. A test that
        // needs a waiting message raises g_ClickWait itself or calls WaitingWindowWithButtons.
        g_GameMode = kModeMessage;
        g_PrevGameMode = 0;
        g_ClickWait = 0;
        g_SkipActive = 0;
        g_AutoActive = 0;
        g_SystemLocked = 0;
        g_SkipReadOnly = 0;
        g_ScriptRunnable = 0;
        g_QuickSaveExists = 0;
        // WhatTookTheClick takes any value other than 1 as proof that the window-mode switch was
        // clicked, so this start value and that check belong together.
        g_WindowModeFlag = 1;
        g_ActiveEffect = 0;
        // Scene 3 and message 5 are the pair under which the current message is marked read. The
        // tests pass the same two numbers to GetReadFlag and SetReadFlag, so a change here has to
        // be repeated there.
        g_SceneNumber = 3;
        g_MessageIndex = 5;
        // A nonzero start makes an untouched count (still 40) distinguishable from a rewound one
        // (17 in the page-wait test).
        g_CommandCounter = 40;
        g_MoveAllBRewind = 0;
        g_PromptPrevMode = 0;
        g_FullScreen = 0;
        g_WideFullScreen = 0;
        fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({""}));
    }
    // Runs after every test, although StartWide is the one helper here that starts Direct3D.
    void TearDown() override { ReleaseDirect3D(); }

    // A waiting message in a window with every button, each 40 x 20 at its own place.
    void WaitingWindowWithButtons() {
        // Two clicks are expected, not one, so that a single page-wait click leaves 1. That
        // differs both from an untouched wait (2) and from a finished one (0), and
        // WhatTookTheClick relies on it.
        g_ClickWait = 2;
        g_Effects[5].kind = 1;                            // the message window is shown
        g_Effects[16].kind = 1;                           // its buttons are active
        g_Effects[16].param = 1;                          // and the save buttons usable
        g_Effects[25].kind = 1;                           // the layout has quick-save buttons
        g_Effects[26] = {0, 0, 0, 0, 0, 0, 255, 0, 1, 0}; // the quick-save notice is up
        int column = 0;
        // The order of this list sets the columns, not the record numbers. The buttons start 50
        // apart and are 40 wide, which leaves a gap between neighbours: kErase is column 5 and
        // covers x 350 to 390, and kExit starts at 400.
        for (int index : {kSave, kLoad, kQuickSave, kQuickLoad, kOption, kErase, kExit, kVoice, kAuto, kSkip, kLock}) {
            // The hover picture's source x is ten times the record number, so each button has its
            // own value and the hover test can tell whose picture was taken. For kErase, record 7,
            // it is 70.
            g_WindowLayout[index] = WindowButton{100 + 50 * column, 500, 40, 20, 0, 0, 10 * index, 200, 1, 0, 0, 0};
            ++column;
        }
        // This record lends the chart button its enabled flag only. The button's rectangle is in
        // g_Effects[18] on the next line, so both must agree before a click at 120,550 opens the
        // chart.
        g_WindowLayout[kChartEnable].enabled = 1;
        g_Effects[18] = {100, 540, 0, 0, 40, 20, 0, 0, 1, 0};
        // This record is also the window-mode switch: its rectangle runs from 200,540 to 240,560,
        // its kind says whether the switch is shown, and its last value, the rate, is 30 while
        // g_WindowModeFlag is 1 and 0 after it is switched off.
        g_SavedWindowGeometry = {200, 540, 0, 0, 40, 20, 0, 0, 1, 30};
    }
    // Reads the layout at the moment of the call, so it must run after the layout is filled and
    // after a case has moved buttons. With the standard layout kLock is column 10, at 600,500, and
    // its centre is 620,510.
    static Spot Centre(int index) {
        const WindowButton& b = g_WindowLayout[index];
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // Drops the result of HandleLeftClick; the tests that use this helper judge a click by the
    // state it changes.
    static void Click(Spot at) { HandleLeftClick(at.x, at.y); }

    // The desktop size is read first and both full-screen flags are set before the device is
    // created and switched to 1280 x 720. A failed ASSERT in here ends this helper alone, and the
    // calling test carries on.
    void StartWide() {
        ReadDesktopResolution(); // 1920 x 1080: the wide mode is offered
        g_FullScreen = 1;
        g_WideFullScreen = 1;
        ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
        SwitchDirect3DScreenMode(kWindow, true, true, 1280.0f, 720.0f);
    }
};

// The spy modes record what reaches them; 75 is registered under the lock, 76 without.
struct SpyCall {
    // One of 'h', 'l' or 'r', for the hover, left-click and right-click handlers.
    char what;
    int32_t x, y;
    bool locked;
};
// Shared by the three spies and appended to in call order. Tests clear it before each step whose
// calls they count.
std::vector<SpyCall> g_SpyCalls;
// The lock is sampled inside the handler, because that is the one moment that shows whether the
// dispatcher took it for this mode. After the call it has been given back in either case.
void SpyHover(int32_t x, int32_t y) { g_SpyCalls.push_back({'h', x, y, StateLockHeldHere()}); }
void SpyLeft(int32_t x, int32_t y) { g_SpyCalls.push_back({'l', x, y, StateLockHeldHere()}); }
void SpyRight(int32_t x, int32_t y) { g_SpyCalls.push_back({'r', x, y, StateLockHeldHere()}); }
constexpr int32_t kLockedSpyMode = 75, kPlainSpyMode = 76;
// Registering replaces an existing entry, so each call also restores the full set of handlers for
// mode 76, which one test swaps for a partial entry.
void RegisterSpies() {
    g_SpyCalls.clear();
    ASSERT_TRUE(RegisterMouseMode(kLockedSpyMode, {SpyHover, SpyLeft, SpyRight, true}));
    ASSERT_TRUE(RegisterMouseMode(kPlainSpyMode, {SpyHover, SpyLeft, SpyRight, false}));
}

// Sends one move, one left click and one right click to each spy mode and checks the handler, the
// position and the lock. In windowed mode the coordinates reach the handlers unchanged.
TEST_F(MouseInput, ARegisteredModeGetsItsHandlersUnderTheLockWhereItAsks) {
    RegisterSpies();
    for (int32_t mode : {kLockedSpyMode, kPlainSpyMode}) {
        const bool locked = mode == kLockedSpyMode;
        g_SpyCalls.clear();
        g_GameMode = mode;
        // HandleMouseMove takes no position. It asks the platform for the cursor and stores the
        // answer in g_ClickPos, so a hover is steered by placing the cursor first, while clicks
        // carry their coordinates.
        platform::SetCursorClientPos(kWindow, 12, 34);
        EXPECT_TRUE(HandleMouseMove());
        EXPECT_EQ(g_ClickPos.x, 12);
        EXPECT_EQ(g_ClickPos.y, 34);
        EXPECT_TRUE(HandleLeftClick(56, 78));
        EXPECT_TRUE(HandleRightClick(90, 12));
        // An ASSERT rather than an EXPECT, since the loop below indexes three entries and would
        // read past the end if a handler had not run.
        ASSERT_EQ(g_SpyCalls.size(), 3u) << mode;
        const char order[] = {'h', 'l', 'r'};
        const Spot at[] = {{12, 34}, {56, 78}, {90, 12}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(g_SpyCalls[i].what, order[i]) << mode;
            EXPECT_EQ(g_SpyCalls[i].x, at[i].x) << mode;
            EXPECT_EQ(g_SpyCalls[i].y, at[i].y) << mode;
            EXPECT_EQ(g_SpyCalls[i].locked, locked) << mode << " " << order[i];
        }
        EXPECT_FALSE(StateLockHeldHere()) << "the lock is given back";
    }
}

// Checks that the dispatcher copes with a mode that has no entry, whether inside the table or
// outside it, and that registration refuses numbers outside it.
TEST_F(MouseInput, AModeNobodyRegisteredIgnoresTheMouse) {
    RegisterSpies();
    // 7 and 69 lie inside the table without an entry, -1 lies below it, and kMouseModeCount is the
    // first number past its end. The count must be above 76, because mode 76 registers
    // successfully.
    for (int32_t mode : {7, 69, -1, kMouseModeCount, 1000}) {
        g_GameMode = mode;
        g_ClickWait = 1;
        // A move reports true even when no handler exists, whereas a click without a handler
        // reports false.
        EXPECT_TRUE(HandleMouseMove()) << mode;
        EXPECT_FALSE(HandleLeftClick(400, 300)) << mode;
        EXPECT_FALSE(HandleRightClick(400, 300)) << mode;
        // The wait is set to 1 before the clicks, so a stray page-wait click would show up here as
        // 0.
        EXPECT_EQ(g_ClickWait, 1) << mode;
    }
    EXPECT_TRUE(g_SpyCalls.empty());
    EXPECT_FALSE(RegisterMouseMode(-1, {SpyHover, SpyLeft, SpyRight, false}));
    EXPECT_FALSE(RegisterMouseMode(kMouseModeCount, {SpyHover, SpyLeft, SpyRight, false}));
    // A later subsystem replaces a mode's entry; an empty entry ignores that action.
    ASSERT_TRUE(RegisterMouseMode(kPlainSpyMode, {nullptr, SpyLeft, nullptr, false}));
    g_GameMode = kPlainSpyMode;
    // The hover handler is null in this entry, so the call must pass over it without recording
    // anything. The size check below, which expects one entry, covers this call as well.
    HandleMouseMove();
    EXPECT_FALSE(HandleRightClick(1, 1));
    EXPECT_TRUE(HandleLeftClick(1, 1));
    ASSERT_EQ(g_SpyCalls.size(), 1u);
    EXPECT_EQ(g_SpyCalls[0].what, 'l');
}

// The screen is 1280 x 720 and the 4:3 picture is 960 wide, which leaves a band of 160 on each
// side. Left clicks there are dropped, while right clicks are moved to the nearest picture point
// and still delivered.
TEST_F(MouseInput, InTheWideModeLeftClicksInTheBandsAreIgnoredAndRightClicksTakeTheNearestPoint) {
    StartWide();
    RegisterSpies();
    g_GameMode = kPlainSpyMode;
    // The wide mode's arithmetic: the picture lies at x 160 to 1120, x' = (x - 160) x 0.8333333, y' = y x 0.8333333.
    auto game = [](int32_t v) { return int32_t(double(v) * 0.8333333); };
    // The expected values go through the same truncation as the real mapping. For 640,360 the
    // offset is 480, and 480 x 0.8333333 is just under 400, so the game x is 399; likewise y is
    // 299. A rounded expectation of 400,300 would fail.
    struct Case {
        int32_t x, y;
        bool leftTaken;
        int32_t gameX, gameY; // where the right click lands
    } cases[] = {
        {640, 360, true, game(480), game(360)}, {160, 0, true, 0, 0},          {1120, 719, true, 799, 599},
        {159, 300, false, 0, game(300)},        {0, 100, false, 0, game(100)}, {1121, 300, false, 799, game(300)},
        {1279, 719, false, 799, 599},           {-40, -10, false, 0, 0}, // the cursor beyond the screen's edge
        {1300, 800, false, 799, 599},
    };
    // Each position gets a left click and then a right click. The order matters to the checks: the
    // right click's record is always the last one, whether or not the left click was delivered.
    for (const Case& c : cases) {
        g_SpyCalls.clear();
        EXPECT_EQ(HandleLeftClick(c.x, c.y), c.leftTaken) << c.x << "," << c.y;
        EXPECT_TRUE(HandleRightClick(c.x, c.y)) << c.x << "," << c.y;
        // A left click inside the picture adds a record of its own, which makes two. In a band its
        // handler is not called and the right click's record stands alone.
        ASSERT_EQ(g_SpyCalls.size(), c.leftTaken ? 2u : 1u) << c.x << "," << c.y;
        const SpyCall& right = g_SpyCalls.back();
        EXPECT_EQ(right.what, 'r');
        // Points beyond the picture are pulled to its edge before scaling. For x 1121 the offset
        // is cut to 960, which gives 799, the last game column; for x -40 it becomes 0.
        EXPECT_EQ(right.x, c.gameX) << c.x << "," << c.y;
        EXPECT_EQ(right.y, c.gameY) << c.x << "," << c.y;
    }
    // The skip rule clicks at the picture's top-left corner, in the band's edge.
    g_SpyCalls.clear();
    // The corner has to be given in screen coordinates. Screen x 160 maps to game x 0 and counts
    // as inside the picture, while 159 would fall in the band and the click would be dropped.
    EXPECT_EQ(SkipClickX(), 160);
    EXPECT_TRUE(SkipClick());
    ASSERT_EQ(g_SpyCalls.size(), 1u);
    EXPECT_EQ(g_SpyCalls[0].x, 0);
    EXPECT_EQ(g_SpyCalls[0].y, 0);
    // The hover of a cursor in a band does not run; the polled position is kept all the same.
    g_SpyCalls.clear();
    // x 100 lies left of 160, in the band. The stored position is the raw 100, not a value mapped
    // or clamped to the picture.
    platform::SetCursorClientPos(kWindow, 100, 200);
    HandleMouseMove();
    EXPECT_TRUE(g_SpyCalls.empty());
    EXPECT_EQ(g_ClickPos.x, 100);
}

// Follows a page wait of two clicks to its end. The first click must leave everything but the
// count alone. The second files the message in the backlog, marks it read, stops the voice,
// removes the marker and lets the script run on.
TEST_F(MouseInput, ThePageWaitClickCountsDownThenFilesTheMessage) {
    struct Case {
        const char* what;
        uint8_t text;       // the script text that is current
        bool backlogPushed; // record 0 has text and the message record a kind
        int32_t rewind;     // g_MoveAllBRewind
    } cases[] = {
        {"scenario text", kAdvText, true, 0},
        {"system text: nothing is marked read", kSysText, true, 0},
        {"no message shown: record 0 is only cleared", kAdvText, false, 0},
        {"a MoveAllB wait rewinds the statement count", kAdvText, true, 17},
    };
    for (const Case& c : cases) {
        // Puts back message 5, the command counter and the cleared read flags, all of which the
        // second click of the previous case may have changed.
        SetUp();
        // The choice decides whether the message is marked read: with the scenario text it is,
        // with the system text it is not. It comes after SetUp, which loads a scenario text.
        SelectScriptText(c.text);
        g_ClickWait = 2;
        std::strcpy(g_Backlog[0].text, "current");
        g_Backlog[0].voiceNumber = 7;
        std::strcpy(g_Backlog[1].text, "older");
        std::strcpy(g_Backlog[64].text, "oldest");
        // This kind decides whether record 0 is pushed into the history. With 0 the text "current"
        // is discarded, and "older" stays in record 1.
        g_Effects[6].kind = c.backlogPushed ? 1 : 0;
        g_Effects[7].kind = 1; // the page-wait marker
        g_SoundSettings.autoTimerStart = 1234;
        g_SoundSettings.autoDelay = 500;
        g_MoveAllBRewind = c.rewind;
        // The message's voice is still playing.
        ASSERT_TRUE(InitSoundEngine(kWindow));
        // The buffer is put straight into g_VoiceBuffer to stand for a voice still playing. The
        // engine must be started first, because the buffer is created on its device.
        g_VoiceBuffer = platform::CreateSoundBuffer(g_SoundDevice, 1, 44100);
        ASSERT_NE(g_VoiceBuffer, nullptr);
        platform::PlaySoundBuffer(g_VoiceBuffer, true);

        // The wait goes from 2 to 1. The checks after it show that the read flag, backlog, marker
        // and voice wait for the last click.
        Click({400, 300});
        EXPECT_EQ(g_ClickWait, 1) << c.what;
        EXPECT_EQ(g_ScriptRunnable, 0) << c.what << ": the first of two clicks only counts";
        EXPECT_EQ(GetReadFlag(3, 5), 0) << c.what;
        EXPECT_STREQ(g_Backlog[0].text, "current") << c.what;
        EXPECT_EQ(g_Effects[7].kind, 1) << c.what;
        EXPECT_NE(g_VoiceBuffer, nullptr) << c.what;

        Click({400, 300});
        EXPECT_EQ(g_ClickWait, 0) << c.what;
        EXPECT_EQ(g_ScriptRunnable, 1) << c.what;
        const bool scenario = c.text == kAdvText;
        EXPECT_EQ(GetReadFlag(3, 5), scenario ? 1 : 0) << c.what;
        // Marking the message read and moving the index from 5 to 6 go together. The flag is
        // therefore checked at 5, the index the message had before the click.
        EXPECT_EQ(g_MessageIndex, scenario ? 6 : 5) << c.what;
        EXPECT_EQ(g_Backlog[0].text[0], 0) << c.what;
        EXPECT_EQ(g_Backlog[0].voiceNumber, 0) << c.what << ": record 0 is cleared whole";
        if (c.backlogPushed) {
            // The push shifts the history by one: "current" goes from record 0 to 1 and "older"
            // from 1 to 2. The voice number travels with its text, so the message can still be
            // replayed from the history.
            EXPECT_STREQ(g_Backlog[1].text, "current") << c.what;
            EXPECT_EQ(g_Backlog[1].voiceNumber, 7) << c.what;
            EXPECT_STREQ(g_Backlog[2].text, "older") << c.what;
        } else {
            EXPECT_STREQ(g_Backlog[1].text, "older") << c.what;
        }
        EXPECT_EQ(g_Effects[7].kind, 0) << c.what << ": the marker goes";
        EXPECT_EQ(g_SoundSettings.autoTimerStart, 0u) << c.what;
        EXPECT_EQ(g_SoundSettings.autoDelay, 0) << c.what;
        // The rewind value replaces the counter and is not subtracted from it: with 17 the counter
        // goes from 40 to 17. Zero means that no rewind is pending, and the value is cleared once
        // used.
        EXPECT_EQ(g_CommandCounter, c.rewind != 0 ? c.rewind : 40) << c.what;
        EXPECT_EQ(g_MoveAllBRewind, 0) << c.what;
        EXPECT_EQ(g_VoiceBuffer, nullptr) << c.what << ": the voice is stopped";
        EXPECT_FALSE(StateLockHeldHere());
        // Each case starts the sound engine itself, so it has to be released before the next round
        // of the loop.
        ReleaseSoundEngine();
    }
}

// Without a wait the click goes to the running effect. It jumps the reveal to its end and leaves
// the message, the backlog and the read flags as they were, so an impatient click does not lose
// text.
TEST_F(MouseInput, WithoutAWaitAClickCompletesTheRunningRevealAndDoesNotAdvance) {
    g_ClickWait = 0;
    g_Effects[6] = {0, 0, 0, 0, 0, 30, 255, 0, kKindReveal, 5}; // 5 of 30 cells shown
    g_ActiveEffect = 6;
    std::strcpy(g_Backlog[0].text, "current");
    Click({400, 300});
    EXPECT_EQ(g_Effects[6].rate, 30) << "every cell shown";
    EXPECT_EQ(g_Effects[6].kind, kKindShown);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_MessageIndex, 5) << "nothing marked read";
    EXPECT_STREQ(g_Backlog[0].text, "current");
    // The count stays at 0 and does not drop below it, which would upset the next wait.
    EXPECT_EQ(g_ClickWait, 0);
}

// This area is a fixed rectangle, tested while every button record is still zero. It is the way to
// toggle skipping when no message waits, and it needs g_Effects[16] to be active.
TEST_F(MouseInput, WithoutAWaitTheSkipAreaTogglesSkippingWhileTheButtonsAreActive) {
    struct Case {
        Spot at;
        int32_t buttons;
        uint8_t skipAfter;
    } cases[] = {
        {{735, 551}, 1, 1}, {{799, 571}, 1, 1}, // both corners of 735..799 x 551..571
        {{734, 560}, 1, 0}, {{760, 572}, 1, 0}, {{760, 560}, 0, 0},
    };
    for (const Case& c : cases) {
        g_SkipActive = 0;
        // Auto mode starts switched on so that both outcomes are visible: starting to skip turns
        // it off, and a missed click leaves it on.
        g_AutoActive = 1;
        g_Effects[16].kind = c.buttons;
        Click(c.at);
        EXPECT_EQ(g_SkipActive, c.skipAfter) << c.at.x << "," << c.at.y;
        EXPECT_EQ(g_AutoActive, c.skipAfter != 0 ? 0 : 1) << c.at.x << "," << c.at.y;
    }
    // A second click there stops skipping again.
    g_Effects[16].kind = 1;
    g_SkipActive = 1;
    Click({760, 560});
    EXPECT_EQ(g_SkipActive, 0);
}

// Which button took a click, read back from what each one changes.
enum class Took { PageWait, Nothing, Skip, Auto, Erase, QuickSave, SaveOrLoad, Chart, Lock, WindowMode };
// Depends on the start values of WaitingWindowWithButtons: the notice up, the window flag 1 and
// the wait 2. The skip test must come before the page-wait test, because a SKIP click also brings
// the wait to 1. SAVE and LOAD share one answer. VOICE, OPTION and EXIT change nothing that is
// read here, so Nothing means the click was used up without advancing the message.
Took WhatTookTheClick() {
    if (g_GameMode == 58) return Took::Chart;
    if (g_GameMode == 5) return Took::Erase;
    if (g_QuickSaveExists != 0) return Took::QuickSave;
    if (g_Effects[26].kind == 0) return Took::SaveOrLoad;
    if (g_WindowLayout[kLock].countOrState != 0) return Took::Lock;
    if (g_WindowModeFlag != 1) return Took::WindowMode;
    if (g_SkipActive != 0) return Took::Skip;
    if (g_AutoActive != 0) return Took::Auto;
    if (g_ClickWait == 1) return Took::PageWait;
    return Took::Nothing;
}

// Checks the order in which buttons are tried, and what happens when one is missing, inactive or
// refused. A button that is refused by the lock still takes the click, while one that is not
// usable lets it through to the next candidate and finally to the page wait.
TEST_F(MouseInput, WhileAMessageWaitsTheFirstButtonHitTakesTheClick) {
    struct Case {
        const char* what;
        // Runs after the standard window is filled in. The "over" cases lay a second button on the
        // first one's place; the answer then shows which of the two is tried first.
        std::function<void()> setUp;
        // A function, not a plain point, because the layout is still empty when this table is
        // built and a case may move its buttons.
        std::function<Spot()> at;
        Took took;
    } cases[] = {
        {"SKIP", [] {}, [] { return Centre(kSkip); }, Took::Skip}, // its SkipClick is the page-wait click
        {"SKIP over AUTO", [] { g_WindowLayout[kAuto] = g_WindowLayout[kSkip]; }, [] { return Centre(kSkip); },
         Took::Skip},
        {"AUTO", [] {}, [] { return Centre(kAuto); }, Took::Auto},
        {"AUTO over VOICE", [] { g_WindowLayout[kVoice] = g_WindowLayout[kAuto]; }, [] { return Centre(kAuto); },
         Took::Auto},
        {"VOICE (replays, no advance)", [] {}, [] { return Centre(kVoice); }, Took::Nothing},
        {"VOICE over ERASE", [] { g_WindowLayout[kErase] = g_WindowLayout[kVoice]; }, [] { return Centre(kVoice); },
         Took::Nothing},
        {"ERASE", [] {}, [] { return Centre(kErase); }, Took::Erase},
        {"ERASE over QSAVE", [] { g_WindowLayout[kQuickSave] = g_WindowLayout[kErase]; }, [] { return Centre(kErase); },
         Took::Erase},
        {"QSAVE", [] {}, [] { return Centre(kQuickSave); }, Took::QuickSave},
        {"QSAVE over SAVE", [] { g_WindowLayout[kSave] = g_WindowLayout[kQuickSave]; },
         [] { return Centre(kQuickSave); }, Took::QuickSave},
        {"QSAVE with the window hidden writes nothing", [] { g_Effects[5].kind = 0; },
         [] { return Centre(kQuickSave); }, Took::Nothing},
        {"QSAVE without quick-save buttons falls through", [] { g_Effects[25].kind = 0; },
         [] { return Centre(kQuickSave); }, Took::PageWait},
        {"QSAVE without usable save buttons falls through to SAVE",
         [] {
             // The one flag switches off quick save and SAVE together. SAVE is put under the
             // cursor as well, yet it cannot take the click either, so the page wait gets it and
             // the wait drops to 1.
             g_Effects[16].param = 0;
             g_WindowLayout[kSave] = g_WindowLayout[kQuickSave];
         },
         [] { return Centre(kQuickSave); }, Took::PageWait},
        {"QLOAD (no quick save yet)", [] {}, [] { return Centre(kQuickLoad); }, Took::Nothing},
        {"QLOAD without quick-save buttons falls through", [] { g_Effects[25].kind = 0; },
         [] { return Centre(kQuickLoad); }, Took::PageWait},
        {"OPTION", [] {}, [] { return Centre(kOption); }, Took::Nothing},
        {"OPTION over SAVE", [] { g_WindowLayout[kSave] = g_WindowLayout[kOption]; }, [] { return Centre(kOption); },
         Took::Nothing},
        {"SAVE", [] {}, [] { return Centre(kSave); }, Took::SaveOrLoad},
        {"SAVE without usable save buttons falls through", [] { g_Effects[16].param = 0; },
         [] { return Centre(kSave); }, Took::PageWait},
        {"LOAD", [] {}, [] { return Centre(kLoad); }, Took::SaveOrLoad},
        {"EXIT", [] {}, [] { return Centre(kExit); }, Took::Nothing},
        {"EXIT over the chart button",
         [] {
             // Moves the chart button from 100,540 to kExit's place at 400,500. Both are 40 x 20,
             // so they cover the same area and the click at its centre hits both.
             g_Effects[18].x = g_WindowLayout[kExit].x;
             g_Effects[18].y = 500;
         },
         [] { return Centre(kExit); }, Took::Nothing},
        {"chart button", [] {},
         [] {
             return Spot{120, 550};
         },
         Took::Chart},
        {"chart button not present", [] { g_Effects[18].kind = 0; },
         [] {
             return Spot{120, 550};
         },
         Took::PageWait},
        {"chart button not enabled", [] { g_WindowLayout[kChartEnable].enabled = 0; },
         [] {
             return Spot{120, 550};
         },
         Took::PageWait},
        {"chart button over the side-menu lock",
         [] {
             // Here the lock button moves instead, onto the chart button's place, so 120,550 lies
             // inside both rectangles.
             g_WindowLayout[kLock].x = 100;
             g_WindowLayout[kLock].y = 540;
         },
         [] {
             return Spot{120, 550};
         },
         Took::Chart},
        {"side-menu lock", [] {}, [] { return Centre(kLock); }, Took::Lock},
        {"side-menu lock over the window-mode switch",
         [] {
             // The window-mode switch goes to the lock button's corner at 600,500. The lock is
             // tried first, so the window flag stays 1.
             g_SavedWindowGeometry.x = g_WindowLayout[kLock].x;
             g_SavedWindowGeometry.y = 500;
         },
         [] { return Centre(kLock); }, Took::Lock},
        {"window-mode switch", [] {},
         [] {
             return Spot{220, 550};
         },
         Took::WindowMode},
        {"window-mode switch not shown", [] { g_SavedWindowGeometry.kind = 0; },
         [] {
             return Spot{220, 550};
         },
         Took::PageWait},
        {"anywhere else", [] {},
         [] {
             return Spot{400, 300};
         },
         Took::PageWait},
        {"a disabled button cannot be hit", [] { g_WindowLayout[kSkip].enabled = 0; }, [] { return Centre(kSkip); },
         Took::PageWait},
        {"inactive buttons fall through", [] { g_Effects[16].kind = 0; }, [] { return Centre(kErase); },
         Took::PageWait},
        {"the rectangle's far corner is inside", [] {},
         [] {
             const WindowButton& b = g_WindowLayout[kErase];
             // Right and bottom edges count as hits. For kErase this is 390,520, still clear of
             // kExit, which starts at 400.
             return Spot{b.x + b.width, b.y + b.height};
         },
         Took::Erase},
        {"one past it is not", [] {},
         [] {
             const WindowButton& b = g_WindowLayout[kErase];
             // One pixel left of the near edge, at 349,500. kErase starts at 350 and kOption, the
             // neighbour on that side, ends at 340, so the point hits neither.
             return Spot{b.x - 1, b.y};
         },
         Took::PageWait},
        {"locked: SKIP is taken and does nothing", [] { g_SystemLocked = 1; }, [] { return Centre(kSkip); },
         Took::Nothing},
        {"locked: QSAVE is taken and does nothing", [] { g_SystemLocked = 1; }, [] { return Centre(kQuickSave); },
         Took::Nothing},
        {"locked: the chart button does nothing", [] { g_SystemLocked = 1; },
         [] {
             return Spot{120, 550};
         },
         Took::Nothing},
        {"locked: the window-mode switch does nothing", [] { g_SystemLocked = 1; },
         [] {
             return Spot{220, 550};
         },
         Took::Nothing},
        {"locked: the side-menu lock still turns", [] { g_SystemLocked = 1; }, [] { return Centre(kLock); },
         Took::Lock},
        {"locked: the page-wait click is not refused", [] { g_SystemLocked = 1; },
         [] {
             return Spot{400, 300};
         },
         Took::PageWait},
        {"read-only skipping on unread text in mode 0: SKIP does nothing", [] { g_SkipReadOnly = 1; },
         [] { return Centre(kSkip); }, Took::Nothing},
        {"the same on read text skips",
         [] {
             g_SkipReadOnly = 1;
             // Marks scene 3, message 5, the pair set in SetUp. Together with the unread case
             // above this shows that the read flag decides whether SKIP may start in mode 0.
             SetReadFlag(3, 5, 1);
         },
         [] { return Centre(kSkip); }, Took::Skip},
        {"the same in mode 1 skips",
         [] {
             g_SkipReadOnly = 1;
             // The message is still unread here. In this mode the read-only setting does not hold
             // SKIP back.
             g_GameMode = kModeMessageAll;
         },
         [] { return Centre(kSkip); }, Took::Skip},
    };
    // The order is fixed: reset, fill the window, apply the case's change, and only then work out
    // the point to click.
    for (const Case& c : cases) {
        SetUp();
        WaitingWindowWithButtons();
        c.setUp();
        Click(c.at());
        EXPECT_EQ(WhatTookTheClick(), c.took) << c.what;
    }
}

// Looks closer at what the actions write, where the table above needs just enough to tell them
// apart.
TEST_F(MouseInput, TheButtonActionsChangeWhatTheyName) {
    WaitingWindowWithButtons();
    Click(Centre(kSkip));
    EXPECT_EQ(g_SkipActive, 1);
    EXPECT_EQ(g_ClickWait, 1) << "the skip click follows";
    // Skipping is on from the click before, so this shows that the two modes exclude each other:
    // turning auto on ends skipping.
    Click(Centre(kAuto));
    EXPECT_EQ(g_AutoActive, 1);
    EXPECT_EQ(g_SkipActive, 0);

    SetUp();
    WaitingWindowWithButtons();
    // The standard window already has the notice up. It is taken down first, so that the quick
    // save must raise it.
    g_Effects[26].kind = 0;
    Click(Centre(kQuickSave));
    EXPECT_EQ(g_QuickSaveExists, 1);
    EXPECT_EQ(g_Effects[26].kind, kKindShown);
    EXPECT_EQ(g_Effects[26].level, 255);

    SetUp();
    WaitingWindowWithButtons();
    g_GameMode = kModeMessageAll;
    Click(Centre(kErase));
    // Mode 5 hides the window. The mode it came from is kept in g_PrevGameMode, and a later click
    // brings that one back.
    EXPECT_EQ(g_GameMode, 5);
    EXPECT_EQ(g_PrevGameMode, kModeMessageAll);

    SetUp();
    WaitingWindowWithButtons();
    // Opening the chart clears g_MenuPartsMask, so the layers must exist before the click.
    // FreeLayers at the end of the block gives them back.
    ASSERT_TRUE(AllocateLayers());
    // A nonzero fill makes the clearing visible. The first and the last byte are checked
    // afterwards, which catches a clear that stops short.
    std::memset(g_MenuPartsMask, 0x5A, kFrameBytes);
    g_GameMode = kModeMessageAll;
    Click({120, 550});
    EXPECT_EQ(g_GameMode, 58);
    // The chart screen remembers its way back in g_PromptPrevMode, not in g_PrevGameMode as the
    // hidden window does.
    EXPECT_EQ(g_PromptPrevMode, kModeMessageAll);
    EXPECT_EQ(g_Effects[10].kind, kKindFadeIn);
    EXPECT_EQ(g_Effects[10].level, 0);
    EXPECT_EQ(g_Effects[10].rate, 9500);
    // An exact comparison, which holds only while the clock stands still between the click and
    // this read.
    EXPECT_EQ(g_EffectStartTime, platform::TimeGetTime());
    EXPECT_EQ(g_MenuPartsMask[0], 0);
    EXPECT_EQ(g_MenuPartsMask[kFrameBytes - 1], 0);
    FreeLayers();

    SetUp();
    WaitingWindowWithButtons();
    // Starting from 0, each click flips the state. The third click shows that it can be locked
    // again after a release.
    for (int32_t expected : {1, 0, 1}) {
        Click(Centre(kLock));
        EXPECT_EQ(g_WindowLayout[kLock].countOrState, expected);
    }
    // The flag starts at 1, so the first click turns it to 0 and the second back to 1. The
    // record's rate follows it, 0 and then 30.
    for (uint8_t expected : {0, 1}) {
        Click({220, 550});
        EXPECT_EQ(g_WindowModeFlag, expected);
        EXPECT_EQ(g_SavedWindowGeometry.rate, expected != 0 ? 30 : 0);
    }
    EXPECT_EQ(g_ClickWait, 2) << "no button click was a page-wait click";
}

// Moves the cursor over each kind of button and reads the highlight from g_Effects[17]. The search
// has conditions of its own: VOICE needs a voice, most buttons need a waiting message, and the
// side-menu lock does not.
TEST_F(MouseInput, TheHoverHighlightsTheFirstButtonUnderTheCursor) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<Spot()> at;
        int32_t kind;          // of the highlight afterwards
        int32_t x, srcX, srcY; // its place and picture, when shown
    } cases[] = {
        {"ERASE", [] {}, [] { return Centre(kErase); }, 1, 100 + 50 * 5, 10 * kErase, 200},
        {"VOICE with a voice, over ERASE",
         [] {
             // VOICE lights up only if the current message has a voice number. The case without
             // one leaves this at 0 and expects no highlight.
             g_Backlog[0].voiceNumber = 3;
             g_WindowLayout[kErase] = g_WindowLayout[kVoice];
             // The copied record would otherwise carry VOICE's picture too. With 1 here and the
             // expected 90, ten times record 9, the result shows which button won.
             g_WindowLayout[kErase].hoverSrcX = 1;
         },
         [] { return Centre(kVoice); }, 1, 100 + 50 * 7, 10 * kVoice, 200},
        {"VOICE without one", [] {}, [] { return Centre(kVoice); }, 0, 0, 0, 0},
        {"SAVE needs usable save buttons", [] { g_Effects[16].param = 0; }, [] { return Centre(kSave); }, 0, 0, 0, 0},
        {"buttons need a waiting message", [] { g_ClickWait = 0; }, [] { return Centre(kOption); }, 0, 0, 0, 0},
        {"the chart button has a fixed highlight", [] {},
         [] {
             // The cursor is inside the button at 100 to 140, but the highlight is expected at x
             // 415: its place and picture do not come from the button's record.
             return Spot{120, 550};
         },
         1, 415, 469, 194},
        {"the side-menu lock, free", [] {}, [] { return Centre(kLock); }, 1, 100 + 50 * 10, 10 * kLock, 200},
        {"the side-menu lock, locked: its picture one width on", [] { g_WindowLayout[kLock].countOrState = 1; },
         [] { return Centre(kLock); }, 1, 100 + 50 * 10, 10 * kLock + 40, 200},
        {"the lock needs no waiting message", [] { g_ClickWait = 0; }, [] { return Centre(kLock); }, 1, 100 + 50 * 10,
         10 * kLock, 200},
        {"nothing under the cursor", [] {},
         [] {
             return Spot{400, 300};
         },
         0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        WaitingWindowWithButtons();
        // A leftover highlight with odd values makes both outcomes provable: it must vanish when
        // nothing is hit and be overwritten when something is.
        g_Effects[17] = {1, 1, 1, 1, 1, 1, 255, 0, 1, 0}; // a highlight from the last frame
        // The window-mode switch has its own highlight level. None of these cases points at the
        // switch, so each move must bring the level from 9 to 0.
        g_SavedWindowGeometry.level = 9;
        c.setUp();
        const Spot at = c.at();
        platform::SetCursorClientPos(kWindow, at.x, at.y);
        HandleMouseMove();
        const EffectRecord& h = g_Effects[17];
        EXPECT_EQ(h.kind, c.kind) << c.what;
        EXPECT_EQ(g_SavedWindowGeometry.level, 0) << c.what;
        // Once the highlight is hidden, its place and picture carry no meaning, so they are not
        // compared.
        if (c.kind == 0) continue;
        EXPECT_EQ(h.x, c.x) << c.what;
        EXPECT_EQ(h.srcX, c.srcX) << c.what;
        EXPECT_EQ(h.srcY, c.srcY) << c.what;
        EXPECT_EQ(h.level, 255) << c.what;
    }
    // Skipping or a locked system leave the highlight as it was.
    for (int locked = 0; locked < 2; ++locked) {
        SetUp();
        WaitingWindowWithButtons();
        // The cursor is sent to an empty spot, where a normal hover would set this to 0. Staying
        // at 1 shows that the hover stopped before touching the highlight.
        g_Effects[17].kind = 1;
        if (locked != 0)
            g_SystemLocked = 1;
        else
            g_SkipActive = 1;
        platform::SetCursorClientPos(kWindow, 400, 300);
        HandleMouseMove();
        EXPECT_EQ(g_Effects[17].kind, 1) << locked;
    }
}

// The icon covers x 743 to 767 and y 454 to 474 with both ends included, and it is tied to the
// voice number in record 0.
TEST_F(MouseInput, TheBacklogViewHighlightsItsVoiceIconOnlyForAVoice) {
    g_GameMode = 6;
    for (int32_t voice : {0, 4}) {
        g_Backlog[0].voiceNumber = voice;
        // Set before each move, so that the round without a voice proves that the highlight is
        // removed and not merely left off.
        g_Effects[17].kind = 1;
        platform::SetCursorClientPos(kWindow, 767, 474); // the icon's far corner
        HandleMouseMove();
        EXPECT_EQ(g_Effects[17].kind, voice != 0 ? 1 : 0) << voice;
        if (voice != 0) {
            EXPECT_EQ(g_Effects[17].x, 743);
            EXPECT_EQ(g_Effects[17].y, 454);
            EXPECT_EQ(g_Effects[17].width, 24);
            EXPECT_EQ(g_Effects[17].height, 20);
            EXPECT_EQ(g_Effects[17].srcX, 206);
            EXPECT_EQ(g_Effects[17].srcY, 272);
        }
    }
    // One pixel right of the icon's last column. Record 0 still has voice 4 from the loop, so the
    // position alone turns the highlight off.
    platform::SetCursorClientPos(kWindow, 768, 474);
    HandleMouseMove();
    EXPECT_EQ(g_Effects[17].kind, 0);
}

// Walks one window through a chain of right clicks: the first ends skipping and auto mode, the
// second hides the window, the third shows it again.
TEST_F(MouseInput, RightClicksInTheMessageModesLeaveSkippingThenHideTheWindow) {
    g_ClickWait = 1;
    g_Effects[5].kind = 1;
    g_SkipActive = 1;
    g_AutoActive = 1;
    HandleRightClick(400, 300);
    EXPECT_EQ(g_SkipActive, 0);
    EXPECT_EQ(g_AutoActive, 0);
    EXPECT_EQ(g_GameMode, kModeMessage) << "the first only stops skipping";
    HandleRightClick(400, 300);
    EXPECT_EQ(g_GameMode, 5);
    EXPECT_EQ(g_PrevGameMode, kModeMessage);
    HandleRightClick(400, 300);
    EXPECT_EQ(g_GameMode, kModeMessage) << "a click in the hidden mode shows the window again";
    // Set by hand to try the left button as well. g_PrevGameMode still holds the message mode from
    // the hiding above, and that is where the click returns to.
    g_GameMode = 5;
    HandleLeftClick(10, 10);
    EXPECT_EQ(g_GameMode, kModeMessage);
    EXPECT_EQ(g_ClickWait, 1) << "showing the window is not a page-wait click";

    // Without a waiting message, or with the window already gone, there is nothing to hide.
    for (auto setUp : {+[] { g_ClickWait = 0; }, +[] { g_Effects[5].kind = 0; }}) {
        SetUp();
        g_ClickWait = 1;
        g_Effects[5].kind = 1;
        // This is the case's own change, not the fixture's SetUp. The plus signs in the list turn
        // both lambdas into plain function pointers, which gives them the common type the braces
        // need.
        setUp();
        HandleRightClick(400, 300);
        EXPECT_EQ(g_GameMode, kModeMessage);
    }
}

// Each of these modes shares g_ClickWait but does something different when it reaches 0. The cases
// set up what the mode should clean away, click until the wait ends, and then check the result.
TEST_F(MouseInput, TheClickWaitsOfTheOtherModesCountDownToTheirEnds) {
    struct Case {
        const char* what;
        int32_t mode;
        bool right;
        int32_t clickWait;
        std::function<void()> setUp;
        std::function<void()> check; // after the clicks that bring the wait to 0
    } cases[] = {
        {"8: the message is revealed and its mode comes back", 8, false, 2,
         [] {
             // Mode 8 returns to the mode stored here. 1 is used because SetUp leaves 0, so the
             // restored value cannot be mistaken for the default.
             g_PrevGameMode = 1;
             g_Effects[7].kind = 1;
         },
         [] {
             EXPECT_EQ(g_Effects[7].kind, 0);
             EXPECT_EQ(g_Effects[6].kind, kKindReveal);
             EXPECT_EQ(g_ActiveEffect, 6);
             EXPECT_EQ(g_GameMode, 1);
         }},
        {"21: one click ends the caption's wait", 21, false, 3,
         [] {
             g_Effects[31].srcX = 5;
             g_Effects[7].kind = 1;
         },
         [] {
             EXPECT_EQ(g_Effects[31].srcX, 0);
             EXPECT_EQ(g_Effects[7].kind, 0);
             EXPECT_EQ(g_ScriptRunnable, 1);
         }},
        {"23: the viewer steps on with the gate open", 23, false, 2, [] {}, [] { EXPECT_EQ(g_ScriptRunnable, 1); }},
        {"24: the wait ends", 24, false, 2, [] { g_ActiveEffect = 12; },
         [] {
             EXPECT_EQ(g_ActiveEffect, 0);
             EXPECT_EQ(g_ScriptRunnable, 1);
         }},
        {"24 right: the wait ends too", 24, true, 2, [] { g_ActiveEffect = 12; },
         [] {
             EXPECT_EQ(g_ActiveEffect, 0);
             EXPECT_EQ(g_ScriptRunnable, 1);
         }},
        {"25: drawing comes back", 25, false, 2, [] { g_RenderActive = 0; },
         [] {
             EXPECT_EQ(g_RenderActive, 1);
             EXPECT_EQ(g_ScriptRunnable, 1);
         }},
        {"25 right: the same", 25, true, 1, [] { g_RenderActive = 0; }, [] { EXPECT_EQ(g_RenderActive, 1); }},
        {"27: the wait's record goes and its mode comes back", 27, false, 2,
         [] {
             g_PrevGameMode = 1;
             g_ActiveEffect = 12;
             g_Effects[12].kind = kKindSetWait;
             // A second nonzero field, so the check can tell that the record was cleared beyond
             // its kind.
             g_Effects[12].level = 99;
         },
         [] {
             EXPECT_EQ(g_Effects[12].kind, 0);
             EXPECT_EQ(g_Effects[12].level, 0);
             EXPECT_EQ(g_ActiveEffect, 0);
             EXPECT_EQ(g_GameMode, 1);
             EXPECT_EQ(g_ScriptRunnable, 1);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        g_GameMode = c.mode;
        g_ClickWait = c.clickWait;
        c.setUp();
        // Mode 21 ends its wait at once: one click takes it from 3 to 0. The other modes need one
        // click for each count.
        const int32_t clicks = c.mode == 21 ? 1 : c.clickWait;
        for (int32_t i = 0; i < clicks; ++i) {
            // Checked before every click, so a script released too early, for example after the
            // first of two, is reported with the click's number.
            EXPECT_EQ(g_ScriptRunnable, 0) << c.what << ": click " << i;
            if (c.right)
                HandleRightClick(400, 300);
            else
                HandleLeftClick(400, 300);
        }
        EXPECT_EQ(g_ClickWait, 0) << c.what;
        c.check();
    }
}

// With the wait already at 0 a click must not count further. Mode 24 uses it to finish the running
// reveal, from 5 of 30 cells to 30, and the modes in the loop leave the wait, the script and the
// mode alone.
TEST_F(MouseInput, WithNoClicksExpectedTheWaitModesFinishOrIgnore) {
    // Mode 24 completes the running effect; 25 and 27 ignore the click.
    g_GameMode = 24;
    g_Effects[6] = {0, 0, 0, 0, 0, 30, 255, 0, kKindReveal, 5};
    g_ActiveEffect = 6;
    HandleLeftClick(400, 300);
    EXPECT_EQ(g_Effects[6].rate, 30);
    for (int32_t mode : {25, 27, 8, 23}) {
        g_GameMode = mode;
        g_ClickWait = 0;
        g_ScriptRunnable = 0;
        HandleLeftClick(400, 300);
        EXPECT_EQ(g_ClickWait, 0) << mode;
        EXPECT_EQ(g_ScriptRunnable, 0) << mode;
        EXPECT_EQ(g_GameMode, mode);
    }
}

TEST_F(MouseInput, TheViewerWheelStepsOnOrKeepsOneClickWhenThereIsNothingMore) {
    // No gallery is unlocked yet, so a step forward is refused and the last click is kept.
    g_GameMode = 23;
    g_ClickWait = 2;
    ViewModeWheelForward();
    // The first step counts like a click, from 2 to 1. The next one would end the wait, but since
    // it is refused the count is held at 1 and the script stays stopped.
    EXPECT_EQ(g_ClickWait, 1);
    ViewModeWheelForward();
    EXPECT_EQ(g_ClickWait, 1);
    EXPECT_EQ(g_ScriptRunnable, 0);
}

// A right click leaves the viewer at once instead of counting the wait down. It clears the wait,
// sets mode 8, starts a fade and moves the script cursor to the return script.
TEST_F(MouseInput, ARightClickInTheViewerGoesToItsReturnScriptBehindAFade) {
    ASSERT_TRUE(AllocateLayers());
    std::memset(g_IncomingLayer, 0x77, kFrameBytes);
    // Three short scripts that differ in their second character, so the place the cursor lands on
    // can be recognised from two bytes.
    fixtures::LoadScriptText(kSysText, fixtures::IndexedText({"%A();", "%B();", "%C();"}));
    struct Case {
        // Slot 2 leads to script 2, which begins with %C. Slot 0 leads to script 1, which begins
        // with %B, while the scene number still becomes 0.
        int32_t pending, script;
    } cases[] = {{2, 2}, {0, 1}};
    for (const Case& c : cases) {
        g_GameMode = 23;
        g_ClickWait = 1;
        g_PendingLoadSlot = c.pending;
        HandleRightClick(400, 300);
        EXPECT_EQ(g_GameMode, 8);
        EXPECT_EQ(g_SceneNumber, c.pending) << "the scene number is the slot, even when it is 0";
        EXPECT_EQ(g_ClickWait, 0);
        EXPECT_EQ(g_ActiveEffect, 10);
        EXPECT_EQ(g_Effects[10].kind, kKindFadeIn);
        EXPECT_EQ(g_Effects[10].rate, 4500);
        EXPECT_EQ(g_IncomingLayer[0], 0);
        std::string rest;
        // Reads through a copy of the cursor, so the script's own position does not move. A
        // negative value marks the end of the text, and the size limit stops after two characters.
        for (ScriptCursor at = g_ScriptCursor; ScriptByteAt(at) >= 0 && rest.size() < 2; ++at.offset)
            rest += char(ScriptByteAt(at));
        EXPECT_EQ(rest, std::string("%") + char('A' + c.script)) << c.pending;
    }
    FreeLayers();
}

} // namespace
