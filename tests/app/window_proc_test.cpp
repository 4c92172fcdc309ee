// The main window's procedure over the headless window and device: activation in each display mode, the desktop
// change that brings full screen back, the close request, clicks at the polled position and the viewer's wheel.
#include "screens/prompt.h"
#include "app/mouse_input.h"
#include "app/shortcut_keys.h"
#include "app/window_proc.h"
#include "app/winmain.h"
#include "archive/system_files.h"
#include "common/state.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_present.h"
#include "platform/window.h"
#include "render/desktop.h"
#include "render/presenter.h"
#include "scene/effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr platform::WindowHandle kWindow = 1;
constexpr int32_t kModeIgnoringTheMouse = kModeAfterReset;

class WindowProc : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::ResetBackend();
        ReadDesktopResolution();
        std::memset(g_Effects, 0, sizeof g_Effects);
        g_FullScreen = 0;
        g_WideFullScreen = 0;
        g_GameMode = kModeIgnoringTheMouse;
        g_WindowedRect = WindowedRect{557, 226, 806, 628};
        g_ExitRequested = 0;
        g_SkipActive = 0;
        g_ClickWait = 0;
        ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
        g_UseDirect3D = 1;
    }
    void TearDown() override { ReleaseDirect3D(); }
    static int32_t Activate(bool on, bool minimised = false) {
        uint32_t wParam = (on ? platform::kWaActive : platform::kWaInactive) | (minimised ? 1u << 16 : 0u);
        return MainWindowProc(kWindow, platform::kWmActivate, wParam, 0);
    }
    static void EnterFullScreen() {
        g_FullScreen = 1;
        SwitchDirect3DScreenMode(kWindow, true, false, 800.0f, 600.0f);
    }
};

TEST_F(WindowProc, ActivationPausesAndResumesByDisplayMode) {
    struct Case {
        const char* what;
        bool fullScreen, on;
        int32_t result;
        uint8_t running;     // g_LogicActive and g_RenderActive afterwards
        uint8_t fullAfter;   // g_FullScreen afterwards
        uint32_t pauseMs;    // how long the call sleeps
        bool windowedDevice; // the back buffer afterwards
        bool minimised;      // the window afterwards
        uint8_t keyReleased; // g_KeyReleased afterwards (0 before)
    } cases[] = {
        {"windowed, on", false, true, 1, 1, 0, 350, true, false, 0},
        {"windowed, off", false, false, 0, 0, 0, 0, true, false, 1},
        {"full screen, on", true, true, 0, 1, 1, 0, false, false, 0},
        {"full screen, off: a minimised 800 x 600 window", true, false, 0, 0, 0, 0, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Activate(!c.on); // windowed: the opposite state first, so this call is a change
        if (c.fullScreen) EnterFullScreen();
        g_LogicActive = c.on ? 0 : 1;
        g_RenderActive = c.on ? 0 : 1;
        g_KeyReleased = 0;
        const uint32_t before = platform::TimeGetTime();
        EXPECT_EQ(Activate(c.on), c.result);
        EXPECT_EQ(platform::TimeGetTime() - before, c.pauseMs);
        EXPECT_EQ(g_LogicActive, c.running);
        EXPECT_EQ(g_RenderActive, c.running);
        EXPECT_EQ(g_FullScreen, c.fullAfter);
        EXPECT_EQ(g_KeyReleased, c.keyReleased);
        const platform::headless::DeviceRecord device = platform::headless::CurrentDevice();
        ASSERT_TRUE(device.exists);
        EXPECT_EQ(device.parameters.windowed, c.windowedDevice);
        EXPECT_EQ(device.parameters.backBufferWidth, 800);
        EXPECT_EQ(device.parameters.backBufferHeight, 600);
        EXPECT_EQ(device.captioned, c.windowedDevice);
        const platform::headless::WindowRecord& window = platform::headless::MainWindowRecord();
        EXPECT_EQ(window.minimised, c.minimised);
        if (c.minimised) {
            EXPECT_TRUE(window.shown);
            EXPECT_EQ(window.x, 557);
            EXPECT_EQ(window.y, 226);
            EXPECT_EQ(window.width, 806);
            EXPECT_EQ(window.height, 628);
        }

        // The host reports the same state again later: nothing more happens.
        g_LogicActive = 7;
        const uint32_t again = platform::TimeGetTime();
        EXPECT_EQ(Activate(c.on), 0);
        EXPECT_EQ(g_LogicActive, 7);
        EXPECT_EQ(platform::TimeGetTime(), again);
    }
}

TEST_F(WindowProc, AMinimisedOrClickActivatedWindowCountsByItsState) {
    Activate(true);
    g_LogicActive = 1;
    Activate(true, true); // minimised: deactivated
    EXPECT_EQ(g_LogicActive, 0);
    EXPECT_EQ(MainWindowProc(kWindow, platform::kWmActivate, 2, 0), 1) << "a click activation is an activation";
    EXPECT_EQ(g_LogicActive, 1);
}

TEST_F(WindowProc, ADesktopThatChangedSinceStartUpTakesTheGameBackToFullScreen) {
    struct Case {
        const char* what;
        int32_t startW, startH, nowW, nowH;
        uint8_t wide;
        uint8_t fullAfter;
        int32_t backW, backH;
        bool scaled;
    } cases[] = {
        {"unchanged: windowed", 1920, 1080, 1920, 1080, 1, 0, 800, 600, false},
        {"changed, wide chosen on a wide desktop", 1920, 1080, 1280, 1024, 1, 1, 1280, 720, true},
        {"changed, wide not chosen", 1920, 1080, 1280, 1024, 0, 1, 800, 600, false},
        {"changed, wide chosen on a standard desktop", 1024, 768, 1920, 1080, 1, 1, 800, 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        platform::headless::SetDesktopSize(c.startW, c.startH);
        ReadDesktopResolution();
        g_WideFullScreen = c.wide;
        Activate(false);
        platform::headless::SetDesktopSize(c.nowW, c.nowH);
        EXPECT_EQ(Activate(true), 1);
        EXPECT_EQ(g_FullScreen, c.fullAfter);
        const platform::headless::DeviceRecord device = platform::headless::CurrentDevice();
        EXPECT_EQ(device.parameters.windowed, c.fullAfter == 0);
        EXPECT_EQ(device.parameters.backBufferWidth, c.backW);
        EXPECT_EQ(device.parameters.backBufferHeight, c.backH);
        EXPECT_EQ(g_ViewScaled != 0, c.scaled);
    }
}

TEST_F(WindowProc, CloseAsksTheQuitPromptExceptInThePromptOrMinimised) {
    struct Case {
        const char* what;
        int32_t mode;
        bool minimised;
        uint32_t command;
        int32_t result;
        bool asks; // the quit prompt opens
    } cases[] = {
        {"close", 0, false, platform::kScClose, 0, true},
        {"the other close command", 51, false, 0xF063, 0, true},
        {"in the prompt", kModePrompt, false, platform::kScClose, 1, false},
        {"minimised", 0, true, platform::kScClose, 1, false},
        {"another system command", 0, false, 0xF020, 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        g_GameMode = c.mode;
        g_PromptState.kind = 0;
        if (c.minimised) platform::ShowMainWindow(kWindow, platform::ShowKind::Minimise);
        EXPECT_EQ(MainWindowProc(kWindow, platform::kWmSysCommand, c.command, 0), c.result) << c.what;
        EXPECT_EQ(g_GameMode == kModePrompt && g_PromptState.kind == kPromptQuit, c.asks) << c.what;
        EXPECT_EQ(g_ExitRequested, 0) << c.what;
    }
}

TEST_F(WindowProc, AClickWhileSkippingInAMessageModeOnlyStopsSkipping) {
    for (uint32_t button : {platform::kWmLButtonDown, platform::kWmRButtonDown}) {
        for (int32_t mode : {kModeMessage, kModeMessageAll}) {
            g_GameMode = mode;
            g_SkipActive = 1;
            g_ClickWait = 1;
            g_Effects[5].kind = 1;
            g_Effects[17].kind = 1;
            EXPECT_EQ(MainWindowProc(kWindow, button, 1, 0), 0);
            EXPECT_EQ(g_SkipActive, 0) << mode;
            EXPECT_EQ(g_Effects[17].kind, 0) << mode << ": the button highlight goes";
            EXPECT_EQ(g_ClickWait, 1) << mode << ": the text does not advance";
            EXPECT_EQ(g_GameMode, mode);
        }
    }
    // In another mode the click is a click.
    g_GameMode = 24;
    g_SkipActive = 1;
    g_ClickWait = 2;
    MainWindowProc(kWindow, platform::kWmLButtonDown, 1, 0);
    EXPECT_EQ(g_ClickWait, 1);
    EXPECT_EQ(g_SkipActive, 1);
}

std::vector<ClickPoint> g_Clicks;
void RecordClick(int32_t x, int32_t y) { g_Clicks.push_back({x, y}); }

TEST_F(WindowProc, ClicksLandWhereTheCursorWasLastPolled) {
    constexpr int32_t kSpyMode = 75;
    ASSERT_TRUE(RegisterMouseMode(kSpyMode, {nullptr, RecordClick, RecordClick, false}));
    g_GameMode = kSpyMode;
    platform::SetCursorClientPos(kWindow, 100, 200);
    HandleMouseMove();
    platform::SetCursorClientPos(kWindow, 300, 400); // moved since the last frame's poll
    const int32_t at = int32_t(300u | 400u << 16);
    MainWindowProc(kWindow, platform::kWmLButtonDown, 1, at);
    MainWindowProc(kWindow, platform::kWmRButtonDown, 2, at);
    ASSERT_EQ(g_Clicks.size(), 2u);
    for (const ClickPoint& click : g_Clicks) {
        EXPECT_EQ(click.x, 100);
        EXPECT_EQ(click.y, 200);
    }
}

TEST_F(WindowProc, TheWheelStepsTheViewerAndPagesTheBacklogElsewhere) {
    g_GameMode = 23;
    g_ClickWait = 3;
    const uint32_t towards = uint32_t(uint16_t(int16_t(-120))) << 16, away = 120u << 16;
    MainWindowProc(kWindow, platform::kWmMouseWheel, towards, 0);
    EXPECT_EQ(g_ClickWait, 2) << "towards the user counts the viewer's click wait down";
    MainWindowProc(kWindow, platform::kWmMouseWheel, 0, 0);
    EXPECT_EQ(g_ClickWait, 1) << "a delta of 0 counts as towards";
    MainWindowProc(kWindow, platform::kWmMouseWheel, away, 0);
    EXPECT_EQ(g_ClickWait, 1) << "away steps back, which is no click";
    g_GameMode = kModeMessage;
    MainWindowProc(kWindow, platform::kWmMouseWheel, towards, 0);
    EXPECT_EQ(g_ClickWait, 1) << "in a message mode the wheel is a backlog command, not a click";
}

} // namespace
