// The keyboard shortcuts over the headless key state: which key decides a frame, Enter's repeat, the once-per-press
// keys, Ctrl by mode and read state, and the cursor keys between choices (with the warp in both views).
#include "screens/prompt.h"
#include "app/mouse_input.h"
#include "app/shortcut_keys.h"
#include "app/window_proc.h"
#include "archive/system_files.h"
#include "commands/cmd_flow.h"
#include "commands/cmd_menu.h"
#include "common/state.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "render/desktop.h"
#include "render/presenter.h"
#include "scene/choice_state.h"
#include "scene/effects.h"
#include "screens/menu_script.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/engine_tables.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using platform::Key;
constexpr platform::WindowHandle kWindow = 1;

// Every mode's left click is recorded in place of its own handler.
std::vector<int32_t> g_ClickModes;
void RecordClick(int32_t, int32_t) { g_ClickModes.push_back(g_GameMode); }

class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::ResetBackend();
        for (int32_t mode = 0; mode < kMouseModeCount; ++mode)
            ASSERT_TRUE(RegisterMouseMode(mode, {nullptr, RecordClick, nullptr, false}));
        g_ClickModes.clear();
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
        std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
        g_GameMode = kModeMessage;
        g_PrevGameMode = 0;
        g_SkipActive = 0;
        g_ClickWait = 0;
        g_SkipReadOnly = 0;
        g_InCalledScript = 0;
        g_KeyboardChoice = -1;
        g_KeyReleased = 1;
        g_ExitRequested = 0;
        g_SceneNumber = 2;
        g_MessageIndex = 9;
        fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({""}));
        Frame({}); // a frame with no key down: the gate armed, Enter's count at 0
    }
    void TearDown() override {
        ReleaseDirect3D();
        fixtures::RestoreEngineTables(); // every mode clicked into the spy
    }
    // One logic frame's poll with exactly these keys down.
    static void Frame(std::initializer_list<Key> keys) {
        for (int k = 0; k < int(Key::Count); ++k) platform::headless::SetKeyDown(Key(k), false);
        for (Key key : keys) platform::headless::SetKeyDown(key, true);
        HandleShortcutKeys();
    }
    static void Press(Key key) {
        Frame({key});
        Frame({});
    }
};

TEST_F(Shortcuts, EnterHeldInAMessageModeClicksEveryEighthFrame) {
    for (int32_t mode : {kModeMessage, kModeMessageAll, 22}) {
        SetUp();
        g_GameMode = mode;
        std::vector<int32_t> clickFrames;
        for (int32_t frame = 0; frame < 30; ++frame) {
            const size_t before = g_ClickModes.size();
            Frame({Key::Enter});
            if (g_ClickModes.size() != before) clickFrames.push_back(frame);
        }
        EXPECT_EQ(clickFrames, (std::vector<int32_t>{0, 8, 16, 24})) << mode;
    }
}

TEST_F(Shortcuts, EnterElsewhereClicksOncePerPress) {
    g_GameMode = kModeOptionScreen;
    for (int32_t frame = 0; frame < 30; ++frame) Frame({Key::Enter});
    EXPECT_EQ(g_ClickModes.size(), 1u);
    Frame({});
    MainWindowProc(kWindow, platform::kWmKeyUp, uint32_t(Key::Enter), 0);
    for (int32_t frame = 0; frame < 30; ++frame) Frame({Key::Enter});
    EXPECT_EQ(g_ClickModes.size(), 2u) << "the release lets the next press click";
}

TEST_F(Shortcuts, EnterWhileSkippingOnlyStopsSkipping) {
    g_SkipActive = 1;
    Frame({Key::Enter});
    EXPECT_EQ(g_SkipActive, 0);
    EXPECT_TRUE(g_ClickModes.empty());
}

TEST_F(Shortcuts, TheFirstKeyFoundDownDecidesTheFrame) {
    g_ClickWait = 1;
    g_Effects[5].kind = 1; // a message waits in a shown window: Space would hide it
    Frame({Key::Enter, Key::Esc});
    EXPECT_EQ(g_ClickModes.size(), 1u);
    EXPECT_EQ(g_ExitRequested, 0) << "Enter comes before Esc";
    Frame({});
    Frame({Key::Ctrl, Key::Space});
    EXPECT_EQ(g_ClickModes.size(), 2u) << "Ctrl clicks";
    EXPECT_EQ(g_GameMode, kModeMessage) << "and Space waits";
    Frame({});
    Frame({Key::F1, Key::Space});
    EXPECT_EQ(g_GameMode, kModeMessage) << "F1 held: nothing else this frame";
    Frame({Key::Space});
    EXPECT_EQ(g_GameMode, 5) << "F1 did not use up Space's press";
    Frame({});
    Frame({Key::Esc});
    EXPECT_EQ(g_GameMode, kModePrompt) << "the quit prompt";
    EXPECT_EQ(g_PromptState.kind, kPromptQuit);
}

TEST_F(Shortcuts, EscDoesNothingInThePromptOrMinimised) {
    g_GameMode = kModePrompt;
    Frame({Key::Esc});
    EXPECT_EQ(g_ExitRequested, 0);
    g_GameMode = kModeMessage;
    platform::ShowMainWindow(kWindow, platform::ShowKind::Minimise);
    Frame({Key::Esc});
    EXPECT_EQ(g_ExitRequested, 0);
}

TEST_F(Shortcuts, SpaceHidesAndShowsTheWindowOncePerPress) {
    g_ClickWait = 1;
    g_Effects[5].kind = 1;
    for (int32_t frame = 0; frame < 10; ++frame) Frame({Key::Space});
    EXPECT_EQ(g_GameMode, 5) << "held, it acted once";
    EXPECT_EQ(g_PrevGameMode, kModeMessage);
    Frame({});
    Press(Key::Space);
    EXPECT_EQ(g_GameMode, kModeMessage);

    struct Case {
        const char* what;
        int32_t mode, prev, clickWait, shown;
        uint8_t skip;
        int32_t modeAfter;
    } cases[] = {
        {"hidden from a picture viewer: it stays hidden", 5, 12, 1, 1, 0, 5},
        {"hidden from a choice", 5, 34, 1, 1, 0, 34},
        {"hidden from the single-button choice", 5, 28, 1, 1, 0, 28},
        {"no message waits", kModeMessage, 0, 0, 1, 0, kModeMessage},
        {"no window shown", kModeMessageAll, 0, 1, 0, 0, kModeMessageAll},
        {"a choice hides without a wait", 10, 0, 0, 1, 0, 5},
        {"skipping: Space stops it first", kModeMessage, 0, 1, 1, 1, kModeMessage},
    };
    for (const Case& c : cases) {
        SetUp();
        g_GameMode = c.mode;
        g_PrevGameMode = c.prev;
        g_ClickWait = c.clickWait;
        g_Effects[5].kind = c.shown;
        g_SkipActive = c.skip;
        Press(Key::Space);
        EXPECT_EQ(g_GameMode, c.modeAfter) << c.what;
        EXPECT_EQ(g_SkipActive, 0) << c.what;
    }
}

TEST_F(Shortcuts, CtrlClicksAtThePictureCornerByModeAndReadState) {
    struct Case {
        const char* what;
        int32_t mode;
        uint8_t readOnly, read, text, called;
        int32_t captionField; // the caption record's third field
        bool clicks;
    } cases[] = {
        {"mode 0, read", kModeMessage, 1, 1, kAdvText, 0, 0, true},
        {"mode 0, unread, read-only skipping", kModeMessage, 1, 0, kAdvText, 0, 0, false},
        {"mode 0, unread, skipping everything", kModeMessage, 0, 0, kAdvText, 0, 0, true},
        {"mode 0, unread system text", kModeMessage, 1, 0, kSysText, 0, 0, true},
        {"mode 0, unread, in a called script", kModeMessage, 1, 0, kAdvText, 1, 0, true},
        {"mode 1 skips unread text too", kModeMessageAll, 1, 0, kAdvText, 0, 0, true},
        {"picture viewer", 12, 1, 0, kAdvText, 0, 0, true},
        {"picture viewer, all", 13, 1, 0, kAdvText, 0, 0, true},
        {"message variant", 22, 1, 0, kAdvText, 0, 0, true},
        {"click wait", 24, 1, 0, kAdvText, 0, 0, true},
        {"timed wait", 27, 1, 0, kAdvText, 0, 0, true},
        {"caption", 21, 0, 0, kAdvText, 0, 0, true},
        {"caption still revealing", 21, 0, 0, kAdvText, 0, 3, false},
        {"a menu", 2, 0, 0, kAdvText, 0, 0, false},
        {"a choice", 10, 0, 0, kAdvText, 0, 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        g_GameMode = c.mode;
        g_SkipReadOnly = c.readOnly;
        SetReadFlag(2, 9, c.read);
        SelectScriptText(c.text);
        g_InCalledScript = c.called;
        g_Effects[31].srcX = c.captionField;
        Frame({Key::Ctrl});
        Frame({Key::Ctrl});
        EXPECT_EQ(g_ClickModes.size(), c.clicks ? 2u : 0u) << c.what << ": every frame it is held";
    }
}

// Where the cursor was put, read back from the host as the next frame's poll does.
ClickPoint Cursor() {
    ClickPoint p{};
    platform::GetCursorClientPos(kWindow, &p.x, &p.y);
    return p;
}

TEST_F(Shortcuts, TheCursorKeysMoveBetweenTheChoices) {
    struct Step {
        Key key;
        int32_t choice; // g_KeyboardChoice afterwards
        ClickPoint at;  // the cursor afterwards (game point = window point when unscaled)
    };
    struct Case {
        const char* what;
        int32_t mode;
        bool buttons;
        int32_t start;
        std::vector<Step> steps;
    };
    // Plain choices' lines: x 264, y 502 + 32 x index, inside the line the hover tests. Button choices: x 400, the
    // button's y + 10.
    const Case cases[] = {
        {"three plain choices: Down jumps to the second first",
         10,
         false,
         -1,
         {{Key::Down, 1, {264, 534}},
          {Key::Down, 2, {264, 566}},
          {Key::Down, 2, {264, 566}},
          {Key::Up, 1, {264, 534}},
          {Key::Up, 0, {264, 502}},
          {Key::Up, 0, {264, 502}}}},
        {"Up from none goes to the first", 11, false, -1, {{Key::Up, 0, {264, 502}}}},
        {"three button choices",
         34,
         true,
         -1,
         {{Key::Down, 1, {400, 210}},
          {Key::Down, 2, {400, 310}},
          {Key::Down, 2, {400, 310}},
          {Key::Up, 1, {400, 210}}}},
        {"the single-button choice", 28, true, 2, {{Key::Down, 0, {400, 110}}, {Key::Up, 0, {400, 110}}}},
        {"a choice left from an earlier question counts as the last one",
         9,
         true,
         7,
         {{Key::Down, 7, {0, 0}}, {Key::Up, 0, {400, 110}}}},
        {"not a choice: nothing", kModeMessage, false, -1, {{Key::Down, -1, {0, 0}}, {Key::Up, -1, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SetUp();
        g_GameMode = c.mode;
        g_Effects[22].kind = c.buttons ? 1 : 0;
        for (int i = 0; i < kMenuItemCount; ++i) g_MenuObjects[i].y = 100 + 100 * i;
        g_KeyboardChoice = c.start;
        platform::SetCursorClientPos(kWindow, 0, 0);
        for (const Step& step : c.steps) {
            for (int frame = 0; frame < 3; ++frame) Frame({step.key}); // held: one move
            Frame({});
            EXPECT_EQ(g_KeyboardChoice, step.choice) << c.what;
            EXPECT_EQ(Cursor().x, step.at.x) << c.what;
            EXPECT_EQ(Cursor().y, step.at.y) << c.what;
        }
    }
}

TEST_F(Shortcuts, InTheWideModeTheCursorGoesToTheScaledPoint) {
    ReadDesktopResolution();
    g_FullScreen = 1;
    ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
    SwitchDirect3DScreenMode(kWindow, true, true, 1280.0f, 720.0f);
    g_GameMode = 10;
    Press(Key::Down);
    // The game point (264, 534) drawn at scale 1.2 from x 160.
    EXPECT_EQ(g_ClickPos.x, 264);
    EXPECT_EQ(g_ClickPos.y, 534);
    EXPECT_EQ(Cursor().x, int32_t(264 * 1.2f + 160));
    EXPECT_EQ(Cursor().y, int32_t(534 * 1.2f));
    // The next frame's hover finds the choice there again.
    HandleMouseMove();
    int32_t x = g_ClickPos.x, y = g_ClickPos.y;
    ASSERT_TRUE(WindowToGamePoint(&x, &y));
    EXPECT_NEAR(x, 264, 1);
    EXPECT_NEAR(y, 534, 1);
}

TEST_F(Shortcuts, EachOncePerPressKeyNeedsAFrameWithNoKeyDown) {
    g_GameMode = 10;
    Frame({Key::Down});
    EXPECT_EQ(g_KeyboardChoice, 1);
    Frame({Key::Down, Key::Left}); // another key down does not re-arm the gate
    Frame({Key::Down});
    EXPECT_EQ(g_KeyboardChoice, 1);
    Frame({Key::Left}); // Left ignores the gate and leaves it as it is
    Frame({Key::Down});
    EXPECT_EQ(g_KeyboardChoice, 1);
    Frame({});
    Frame({Key::Down});
    EXPECT_EQ(g_KeyboardChoice, 2);
}

} // namespace
