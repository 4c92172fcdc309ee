// The keyboard hook: its decision for every key case in both display modes, what each action does to the headless
// window, and installing and removing it more than once.
#include "app/key_hook.h"
#include "archive/system_files.h"
#include "common/effect_records.h"
#include "common/main_window.h"
#include "common/state.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_present.h"
#include "platform/window.h"
#include "render/presenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using platform::Key;
using platform::KeyEvent;

// Any nonzero handle serves here; TearDown puts 0 in g_MainWindow to mean that no window is left.
constexpr platform::WindowHandle kWindow = 1;

// The braces fill KeyEvent in field order: key, down, alt, win, ctrl. The modifiers are
// positional, so Ctrl+Esc has to be written Down(Key::Esc, false, false, true).
KeyEvent Down(Key key, bool alt = false, bool win = false, bool ctrl = false) { return {key, true, alt, win, ctrl}; }

// Calls the decision function directly, so no window, device or installed hook is involved. Each
// row runs for press and release under nine inputs: 19 rows give 19 * 2 * 9 = 342 decisions.
TEST(KeyHookDecision, EachKeyCaseByDisplayModeAltLockAndSystemVersion) {
    using A = HookAction;
    // An expected decision is a pair {swallow, action}, and the halves are independent. Win+D in
    // full screen is {false, Leave}: the key passes on and the game still leaves. Alt+Tab is
    // {true, None}: the key is eaten and nothing else happens. A new row needs all six pairs, in
    // the order given below.
    struct Case {
        const char* what;
        // Only the key and its modifiers count here; the loop overwrites the down flag.
        KeyEvent key;
        // Full screen: lock clear, lock set (version 6), lock set (version 5); windowed: lock clear v6, v5, set.
        HookDecision fullClear, fullSet6, fullSet5, windowClear6, windowClear5, windowSet;
    } cases[] = {
        {"Alt+Tab",
         Down(Key::Tab, true),
         {true, A::None},
         {true, A::None},
         {true, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"left Windows key",
         Down(Key::LWin),
         {true, A::Leave},
         {true, A::None},
         {true, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"right Windows key",
         Down(Key::RWin, false, true),
         {true, A::Leave},
         {true, A::None},
         {true, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"Win+Tab",
         Down(Key::Tab, false, true),
         {false, A::Leave},
         {false, A::Leave},
         {false, A::Leave},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"Win+D",
         Down(Key::D, false, true),
         {false, A::Leave},
         {false, A::Leave},
         {false, A::Leave},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"Win+M",
         Down(Key::M, false, true),
         {false, A::Leave},
         {false, A::Leave},
         {false, A::Leave},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"D alone",
         Down(Key::D),
         {false, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"L alone",
         Down(Key::L),
         {true, A::None},
         {true, A::StopMovieAndLeave},
         {true, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"Win+L",
         Down(Key::L, false, true),
         {true, A::None},
         {true, A::StopMovieAndLeave},
         {true, A::None},
         {false, A::Minimise},
         {true, A::None},
         {true, A::StopMovieMinimise}},
        {"Win+E",
         Down(Key::E, false, true),
         {false, A::LeaveKeepFrames},
         {true, A::StopMovieStayShown},
         {true, A::StopMovieStayShown},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"Win+R",
         Down(Key::R, false, true),
         {false, A::LeaveKeepFrames},
         {true, A::StopMovieStayShown},
         {true, A::StopMovieStayShown},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"Win+F",
         Down(Key::F, false, true),
         {false, A::LeaveKeepFrames},
         {true, A::StopMovieStayShown},
         {true, A::StopMovieStayShown},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"Win+F1",
         Down(Key::F1, false, true),
         {false, A::LeaveKeepFrames},
         {true, A::StopMovieStayShown},
         {true, A::StopMovieStayShown},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"Win+Pause",
         Down(Key::Pause, false, true),
         {false, A::LeaveKeepFrames},
         {true, A::StopMovieStayShown},
         {true, A::StopMovieStayShown},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"E alone",
         Down(Key::E),
         {false, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"Ctrl+Esc",
         Down(Key::Esc, false, false, true),
         {true, A::None},
         {true, A::None},
         {true, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"Alt+Esc",
         Down(Key::Esc, true),
         {true, A::None},
         {true, A::None},
         {true, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"Esc alone",
         Down(Key::Esc),
         {false, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
        {"Enter",
         Down(Key::Enter),
         {false, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None},
         {false, A::None}},
    };
    // Compares both halves of the decision. The trace text adds the input variant to the row's
    // name, so a failure names both. The actions are cast to int so that a mismatch prints as
    // numbers.
    auto expect = [](const char* how, const HookInput& in, HookDecision want) {
        SCOPED_TRACE(how);
        const HookDecision got = DecideKeyboardHook(in);
        EXPECT_EQ(got.swallow, want.swallow);
        EXPECT_EQ(int(got.action), int(want.action));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A release must get the same decision as its press. If only the press were swallowed, the
        // game would receive a key-up for a key it never saw go down.
        for (bool down : {true, false}) {
            KeyEvent k = c.key;
            k.down = down;
            expect("full, clear", {true, false, 6, kHookCodeAction, k}, c.fullClear);
            // With the lock clear, full screen does not depend on the system version, so this
            // reuses the version 6 column.
            expect("full, clear, v5", {true, false, 5, kHookCodeAction, k}, c.fullClear);
            expect("full, set", {true, true, 6, kHookCodeAction, k}, c.fullSet6);
            // With the lock set the version matters for L: version 6 expects {true,
            // StopMovieAndLeave}, version 5 only {true, None}.
            expect("full, set, v5", {true, true, 5, kHookCodeAction, k}, c.fullSet5);
            // In full screen with the lock clear, a hook code other than kHookCodeAction turns
            // every row into {false, None}, even Alt+Tab, which is otherwise swallowed.
            expect("full, another hook code", {true, false, 6, 3, k}, {false, A::None});
            expect("window, clear", {false, false, 6, kHookCodeAction, k}, c.windowClear6);
            // Win+L is the one row where the version matters in a window: version 6 passes the key
            // and minimises, version 5 swallows it and does nothing more.
            expect("window, clear, v5", {false, false, 5, kHookCodeAction, k}, c.windowClear5);
            expect("window, set", {false, true, 6, kHookCodeAction, k}, c.windowSet);
            // In a window with the lock set the hook code makes no difference: Win+L with code 3
            // is still {true, StopMovieMinimise}.
            expect("window, set, another hook code", {false, true, 6, 3, k}, c.windowSet);
        }
    }
}

// Runs the installed hook against the headless backend. The state lives in globals, so SetUp
// assigns it afresh, and the table test below calls SetUp again for each row.
class KeyHook : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::ResetBackend();
        std::memset(g_Effects, 0, sizeof g_Effects);
        g_MainWindow = kWindow;
        // Four different nonzero values, so a window position that was not restored, or was
        // restored with x and y swapped, shows up in the checks after leaving full screen.
        g_WindowedRect = WindowedRect{557, 226, 806, 628};
        g_FullScreen = 0;
        ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
        g_UseDirect3D = 1;
        // Both flags start at 1 so that an action that stops the game is visible as a change to 0.
        g_LogicActive = 1;
        g_RenderActive = 1;
        // Installing clears the Alt lock, so a test that wants the lock must set it after SetUp.
        ASSERT_TRUE(InstallKeyboardHook(kWindow));
    }
    void TearDown() override {
        // Harmless when a test has already removed the hook, since a repeated removal also
        // succeeds.
        RemoveKeyboardHook();
        ReleaseDirect3D();
        g_MainWindow = 0;
    }
    // Sets the flag and switches the device together, because the tests check g_FullScreen and the
    // device's windowed parameter separately.
    static void EnterFullScreen() {
        g_FullScreen = 1;
        SwitchDirect3DScreenMode(kWindow, true, false, 800.0f, 600.0f);
    }
    // The key events reach the backend as the input script's would; returns the messages they posted.
    static std::vector<platform::WindowMessage> Send(std::vector<std::pair<Key, bool>> keys) {
        std::vector<platform::headless::InputEvent> events;
        for (auto [key, down] : keys) {
            platform::headless::InputEvent e{};
            // Every event is due at frame 0, so one call delivers the whole sequence in list
            // order.
            e.frame = 0;
            e.kind = platform::headless::EventKind::Key;
            e.key = key;
            e.down = down;
            events.push_back(e);
        }
        platform::headless::SetEvents(events);
        std::vector<platform::WindowMessage> messages;
        // Draining the queue here means the next Send returns only its own messages. Key state
        // does carry over: a Ctrl pressed in one call stays held until a later call releases it.
        platform::WindowMessage m{};
        while (platform::PeekMessage(&m)) messages.push_back(m);
        return messages;
    }
    // Matches on the message kind alone, wherever it stands in the list; the key it carries is not
    // compared.
    static bool Has(const std::vector<platform::WindowMessage>& messages, uint32_t kind) {
        for (const auto& m : messages)
            if (m.kind == kind) return true;
        return false;
    }
};

// Follows the decisions through to their effects on the window, the device and the globals. The
// rows with L expect the version 6 results of the decision table.
TEST_F(KeyHook, EachActionOnTheHeadlessWindow) {
    struct Case {
        const char* what;
        bool fullScreen;
        uint8_t altLock;
        bool winHeld; // held since before full screen: the Windows key itself never passes there
        std::vector<std::pair<Key, bool>> keys;
        // Running stands for both the logic and the render flag. Send only collects messages and
        // nothing here handles them, so it shows what the hook itself did: Win+E with the lock
        // clear minimises and posts the activation message, yet running stays true.
        bool fullAfter, windowedDevice, minimised, running, deactivated;
        // Each row starts from 5. The actions that stop the movie leave 0; the others leave 5
        // untouched.
        uint8_t movieFlags;
    } cases[] = {
        {"Win alone in full screen",
         true,
         0,
         false,
         {{Key::LWin, true}, {Key::LWin, false}},
         false,
         true,
         true,
         false,
         true,
         5},
        {"Win+D in full screen", true, 0, true, {{Key::D, true}}, false, true, true, false, true, 5},
        {"Win+E in full screen: the deactivation stops the frames",
         true,
         0,
         true,
         {{Key::E, true}},
         false,
         true,
         true,
         true,
         true,
         5},
        {"Win+E with the lock: stopped, left shown",
         true,
         1,
         true,
         {{Key::E, true}},
         false,
         true,
         false,
         false,
         false,
         0},
        {"L with the lock in full screen", true, 1, false, {{Key::L, true}}, false, true, true, false, true, 0},
        {"Alt+Tab in full screen",
         true,
         0,
         false,
         {{Key::Alt, true}, {Key::Tab, true}},
         true,
         false,
         false,
         true,
         false,
         5},
        {"Ctrl+Esc in full screen",
         true,
         0,
         false,
         {{Key::Ctrl, true}, {Key::Esc, true}},
         true,
         false,
         false,
         true,
         false,
         5},
        {"Win+L in a window", false, 0, false, {{Key::LWin, true}, {Key::L, true}}, false, true, true, true, true, 5},
        {"Win+L in a window with the lock",
         false,
         1,
         false,
         {{Key::LWin, true}, {Key::L, true}},
         false,
         true,
         true,
         true,
         true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Sets the held state directly instead of sending a press. With the lock clear, a Windows
        // key press in full screen would itself leave full screen, before the row's own key was
        // tried.
        platform::headless::SetKeyDown(Key::LWin, c.winHeld);
        if (c.fullScreen) EnterFullScreen();
        // Has to follow SetUp, whose hook installation resets the lock to 0.
        SetAltLock(c.altLock);
        g_MovieFlags = 5;
        const std::vector<platform::WindowMessage> messages = Send(c.keys);
        EXPECT_EQ(g_FullScreen != 0, c.fullAfter);
        EXPECT_EQ(platform::headless::CurrentDevice().parameters.windowed, c.windowedDevice);
        EXPECT_EQ(platform::headless::MainWindowRecord().minimised, c.minimised);
        EXPECT_EQ(g_LogicActive != 0, c.running);
        EXPECT_EQ(g_RenderActive != 0, c.running);
        // In each row the activation message goes with minimising: Win+E with the lock leaves full
        // screen but stays shown, so none is expected.
        EXPECT_EQ(Has(messages, platform::kWmActivate), c.deactivated);
        EXPECT_EQ(g_MovieFlags, c.movieFlags);
        // The position is compared only where full screen was entered and then left. Alt+Tab, for
        // example, stays in full screen, so there is no restored window to measure.
        if (!c.fullScreen || c.fullAfter) continue;
        EXPECT_EQ(platform::headless::MainWindowRecord().x, g_WindowedRect.x);
        EXPECT_EQ(platform::headless::MainWindowRecord().y, g_WindowedRect.y);
        TearDown();
    }
}

TEST_F(KeyHook, ASwallowedKeyReachesNeitherThePolledStateNorAKeyUp) {
    EnterFullScreen();
    // Ctrl is never released here, so the Esc release also counts as Ctrl+Esc and is swallowed
    // like its press.
    const auto messages = Send({{Key::Ctrl, true}, {Key::Esc, true}, {Key::Esc, false}});
    EXPECT_TRUE(platform::IsKeyDown(Key::Ctrl)) << "Ctrl itself passes";
    EXPECT_FALSE(platform::IsKeyDown(Key::Esc));
    EXPECT_FALSE(Has(messages, platform::kWmKeyUp));
    // Releasing Ctrl first makes the following Esc a plain one, which full screen lets through.
    const auto plain = Send({{Key::Ctrl, false}, {Key::Esc, true}, {Key::Esc, false}});
    // The Esc press adds no message, so the two are the Ctrl release and then the Esc release. The
    // assertion also guards the index below.
    ASSERT_EQ(plain.size(), 2u) << "both key-ups";
    EXPECT_EQ(plain[1].wParam, uint32_t(Key::Esc));
}

TEST_F(KeyHook, InstallingReplacesAndRemovingTwiceIsHarmless) {
    EnterFullScreen();
    SetAltLock(1);
    // SetUp has already installed a hook, so this installs over a live one without removing it
    // first.
    EXPECT_TRUE(InstallKeyboardHook(kWindow));
    EXPECT_EQ(g_AltLock, 0) << "installing clears the lock";
    EXPECT_NE(g_KeyboardHook, 0u);
    // L tells the two lock states apart: with the lock clear it is swallowed and nothing else
    // happens, while with the lock set it would also leave full screen and post messages.
    EXPECT_TRUE(Send({{Key::L, true}, {Key::L, false}}).empty());
    EXPECT_FALSE(platform::IsKeyDown(Key::L)) << "the lock cleared, one filter, still installed";
    EXPECT_TRUE(RemoveKeyboardHook());
    // The second removal finds no hook and must still report success.
    EXPECT_TRUE(RemoveKeyboardHook());
    EXPECT_EQ(g_KeyboardHook, 0u);
    // The game is still in full screen, where an installed hook would swallow this Tab, so seeing
    // it held proves that the filter is gone.
    Send({{Key::Alt, true}, {Key::Tab, true}});
    EXPECT_TRUE(platform::IsKeyDown(Key::Tab)) << "with no hook Alt+Tab reaches the game";
}

} // namespace
