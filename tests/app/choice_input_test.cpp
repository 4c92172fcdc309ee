// Mouse input of the choices in the scene: the answers' hit geometry, the branch each answer takes, the order of
// answers and window buttons, the slide-outs of style 2 and of the single button, the hover and the right click.
#include "app/mouse_input.h"
#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "scene/choice_state.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "scene/window_state.h"
#include "screens/choice_window.h"
#include "screens/menu_actions.h"
#include "script/script_text.h"
#include "script/statement.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the click, pointer and right-click handlers on a headless platform and checks what they
// leave in the shared scene globals. SetUp puts a choice of three answers on screen and parks the
// script cursor right after the choice statement. A test then places its buttons or window, sends
// one input and reads the game mode, the effect records and the script cursor. An answer shows as
// a cursor moved to that answer's branch. Tests that walk a table call SetUp again for each row,
// because a taken answer changes nearly all of this state.
constexpr platform::WindowHandle kWindow = 1;
// Indices into g_WindowLayout, used by WindowButtonsOverAnswers to place the three buttons.
constexpr int kErase = 7, kQuickLoad = 5, kOption = 6;

// Reads the statement at a copy of the cursor, so asking for the name does not advance the script.
// The result joins name and first argument, as in "A(2)". An untouched cursor and a taken first
// answer both give "A(1)", so the tests also check the mode or the runnable flag.
std::string NextName() {
    ScriptCursor at = g_ScriptCursor;
    CommandArguments args;
    if (!ReadStatement(at, kAdvReader, &args)) return "(end)";
    return std::string(args.name) + "(" + std::to_string(args.a[0]) + ")";
}

// Filled by RecordMenuCommand, which stands in for the real menu handler, and emptied by SetUp so
// that a test sees just its own commands.
std::vector<uint32_t> g_MenuCommands;
bool RecordMenuCommand(platform::WindowHandle, uint32_t id) {
    g_MenuCommands.push_back(id);
    return true;
}

class ChoiceInput : public ::testing::Test {
protected:
    // Must reset whatever a click can change, since the tables below call it between rows and a
    // leftover mode or record would decide the next row.
    void SetUp() override {
        platform::headless::ResetBackend();
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_WindowLayout, 0, sizeof g_WindowLayout);
        std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
        for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
        g_ChoiceTimer = ChoiceTimer{};
        g_GameMode = 10;
        g_PrevGameMode = 0;
        g_ClickWait = 0;
        g_SkipActive = 0;
        g_AutoActive = 0;
        g_SystemLocked = 0;
        g_QuickSaveExists = 0;
        g_ScriptRunnable = 0;
        g_ActiveEffect = 0;
        // -1 stands for no item under the pointer; the hover test expects it back when the pointer
        // is off the answers.
        g_LastHoveredItem = -1;
        saved_ = g_MenuActions;
        g_MenuActions.handleMenuCommand = RecordMenuCommand;
        g_MenuCommands.clear();
        // The choice statement, then one branch per answer and the timed choice's branch after them.
        fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({"%Q(0);#%A(1);#%A(2);#%A(3);#%A(4);#%A(5);"}));
        JumpToScript(0);
        ScriptCursor at = g_ScriptCursor;
        CommandArguments args;
        ASSERT_TRUE(ReadStatement(at, kAdvReader, &args));
        // Leaves the cursor behind the choice statement, in front of the first marker, which is
        // where answers start counting their branches.
        g_ScriptCursor = at;
    }
    void TearDown() override { g_MenuActions = saved_; }

    // Three style-0 buttons at their rows: x 76 to 740, y 168, 246, 324, 48 high.
    static void ThreeButtons(int32_t style = 0) {
        // Record 22 carries the entrance style in level and the number of buttons in rate. Style 2
        // makes a taken answer slide out first; with style 0 the answer takes effect within the
        // click.
        g_Effects[22] = EffectRecord{0, 0, 0, 0, 0, 0, style, 1, 1, 3};
        for (int k = 0; k < 3; ++k) g_MenuObjects[k] = PartRecord{76, 168 + 78 * k, 664, 48, 76, 48, 0, 0, 1, 0, 0, 0};
    }
    // A window with its buttons active: ERASE over the second answer's line, QLOAD over the third, OPTION apart.
    static void WindowButtonsOverAnswers() {
        // The button rectangles are chosen against the plain answer lines: y 530 to 540 lies in
        // the second line (521 to 552), y 560 to 570 in the third (553 to 584), and y 100 is above
        // all of them.
        g_Effects[16].kind = 1;
        g_Effects[25].kind = 1;
        g_WindowLayout[kErase] = WindowButton{300, 530, 40, 10, 0, 0, 0, 0, 1, 0, 0, 0};
        g_WindowLayout[kQuickLoad] = WindowButton{300, 560, 40, 10, 0, 0, 0, 0, 1, 0, 0, 0};
        g_WindowLayout[kOption] = WindowButton{700, 100, 40, 10, 0, 0, 0, 0, 1, 0, 0, 0};
    }
    MenuActions saved_;
};

// The lines are 32 rows each and touch without a gap, with both ends included: 489 to 520, 521 to
// 552 and 553 to 584, for x from 34 to 756. So y 520 still takes the first answer and y 521 the
// second.
TEST_F(ChoiceInput, PlainAnswersAreHitInsideTheirLinesOnly) {
    struct Case {
        int32_t x, y;
        std::string next; // "" when nothing is chosen
    } cases[] = {
        {400, 488, ""},     {400, 489, "A(1)"}, {400, 520, "A(1)"}, {400, 521, "A(2)"},
        {400, 552, "A(2)"}, {400, 553, "A(3)"}, {400, 584, "A(3)"}, {400, 585, ""},
        {33, 500, ""},      {34, 500, "A(1)"},  {756, 500, "A(1)"}, {757, 500, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        HandleLeftClick(c.x, c.y);
        const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
        if (c.next.empty()) {
            EXPECT_EQ(g_GameMode, 10) << at;
            EXPECT_EQ(NextName(), "A(1)") << at << ": the cursor stays after the choice";
            EXPECT_EQ(g_ScriptRunnable, 0) << at;
        } else {
            EXPECT_EQ(NextName(), c.next) << at;
            EXPECT_EQ(g_GameMode, kModeMessage) << at;
            EXPECT_EQ(g_ScriptRunnable, 1) << at;
        }
    }
}

// Here the border pixels do not count. A button at x 76 with width 664 is hit from 77 to 739, and
// one at y 168 with height 48 from 169 to 215. Modes 10 and 11 go on in mode 0, mode 34 in mode 1.
TEST_F(ChoiceInput, ButtonAnswersExcludeTheirEdgesAndReturnToTheModeTheyCameFrom) {
    struct Case {
        int32_t mode, x, y;
        std::string next;
        int32_t after;
    } cases[] = {
        {10, 76, 190, "", 10},     {10, 77, 190, "A(1)", 0},  {10, 739, 190, "A(1)", 0}, {10, 740, 190, "", 10},
        {10, 400, 168, "", 10},    {10, 400, 169, "A(1)", 0}, {10, 400, 215, "A(1)", 0}, {10, 400, 216, "", 10},
        {10, 400, 270, "A(2)", 0}, {34, 400, 340, "A(3)", 1}, {11, 400, 340, "A(3)", 0},
    };
    for (const Case& c : cases) {
        SetUp();
        g_GameMode = c.mode;
        ThreeButtons();
        // Set so that the check for 0 after an answer shows that the answer itself stopped the
        // timer.
        g_ChoiceTimer.state = 1;
        HandleLeftClick(c.x, c.y);
        const std::string at = std::to_string(c.mode) + " at " + std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(g_GameMode, c.after) << at;
        if (c.next.empty()) {
            EXPECT_EQ(g_Effects[22].kind, 1) << at;
            continue;
        }
        EXPECT_EQ(NextName(), c.next) << at;
        EXPECT_EQ(g_ScriptRunnable, 1) << at;
        EXPECT_EQ(g_ChoiceTimer.state, 0) << at;
        EXPECT_EQ(g_Effects[22].kind, 0) << at;
        EXPECT_EQ(GetBacklogCursor(), 0) << at;
    }
}

TEST_F(ChoiceInput, WindowButtonsComeFirstExceptFromTheOtherModes) {
    struct Case {
        const char* what;
        int32_t mode;
        bool quickSave;
        int32_t x, y;
        int32_t after;
        std::string next;
    } cases[] = {
        {"mode 9: ERASE over answer 2 hides the window", 10, false, 310, 535, kModeWindowHidden, "A(1)"},
        {"mode 34: answer 2 under ERASE is taken", 34, false, 310, 535, kModeMessageAll, "A(2)"},
        {"QLOAD without a quick save lets answer 3 be taken", 10, false, 310, 565, kModeMessage, "A(3)"},
        {"QLOAD with a quick save asks for the quick load and ends the click", 10, true, 310, 565, -1, "A(1)"},
    };
    for (const Case& c : cases) {
        SetUp();
        g_GameMode = c.mode;
        g_QuickSaveExists = c.quickSave ? 1 : 0;
        WindowButtonsOverAnswers();
        HandleLeftClick(c.x, c.y);
        // A negative value means that the exact mode is left open; the row then demands only that
        // the click did not also take the answer lying under the button.
        if (c.after >= 0)
            EXPECT_EQ(g_GameMode, c.after) << c.what;
        else
            EXPECT_NE(g_GameMode, kModeMessage) << c.what << ": no answer's mode";
        EXPECT_EQ(NextName(), c.next) << c.what;
    }
    // The menu buttons act without the window's conditions and reach the menu commands.
    SetUp();
    WindowButtonsOverAnswers();
    HandleLeftClick(710, 105);
    // Comparing the whole list also proves that one click sends exactly one command.
    EXPECT_EQ(g_MenuCommands, std::vector<uint32_t>{40062});
}

// The chart button over the choices and the choice window: the chart view comes back to the mode it left, also
// after a prompt in the view has zeroed the prompt's own return mode.
TEST_F(ChoiceInput, TheChartButtonKeepsTheModeTheChartViewReturnsTo) {
    struct Case {
        int32_t mode;
        bool window;
        int32_t back;
    } cases[] = {{10, false, 10}, {34, false, 34}, {kModeSelectWindow, true, kModeSelectWindow}};
    for (const Case& c : cases) {
        SetUp();
        g_GameMode = c.mode;
        // Cleared first, so the value checked below must have been stored by this click.
        g_ChartReturnMode = 0;
        g_WindowLayout[13].enabled = 1;
        // The click at 710, 105 falls in this 40 by 20 rectangle at 700, 100; slot 13 of the
        // layout only gets its enabled flag.
        g_Effects[18] = EffectRecord{700, 100, 0, 0, 40, 20, 0, 0, 1, 0};
        if (c.window)
            SelectClick(710, 105);
        else
            HandleLeftClick(710, 105);
        EXPECT_EQ(g_GameMode, kModeChartFade) << c.mode;
        EXPECT_EQ(g_PromptPrevMode, c.back) << c.mode;
        EXPECT_EQ(g_ChartReturnMode, c.back) << c.mode;
    }
}

// The script cursor moves to the branch at the click, but the script may not run until the slide
// is over. Meanwhile record 22 changes its level from 2 to 5 and keeps the zero-based answer in
// param, 1 for the second button.
TEST_F(ChoiceInput, StyleTwoButtonsSlideOutBeforeTheirBranch) {
    for (int32_t mode : {10, 34}) {
        SetUp();
        g_GameMode = mode;
        ThreeButtons(2);
        g_MenuObjects[kGaugeBarObject].kind = 1;
        HandleLeftClick(400, 270);
        const EffectRecord& r = g_Effects[22];
        EXPECT_EQ(r.level, 5) << mode;
        EXPECT_EQ(r.param, 1) << mode;
        EXPECT_EQ(r.rate, 0) << mode;
        EXPECT_EQ(r.kind, 0x40000) << mode;
        EXPECT_EQ(g_ActiveEffect, 22) << mode;
        EXPECT_EQ(g_MenuObjects[0].kind, 4) << mode;
        EXPECT_EQ(g_MenuObjects[kGaugeBarObject].kind, 0) << mode;
        EXPECT_EQ(g_PrevGameMode, mode);
        EXPECT_EQ(g_GameMode, kModeCaptionOrEntrance) << mode;
        EXPECT_EQ(NextName(), "A(2)") << mode;
        // The slide runs to its end and gives the mode an answer gives.
        for (int frame = 0; frame < 100 && g_ActiveEffect == 22; ++frame) StepActiveEffect();
        EXPECT_EQ(g_GameMode, mode == 10 ? kModeMessage : kModeMessageAll) << mode;
        EXPECT_EQ(g_ScriptRunnable, 1) << mode;
    }
}

// There is nothing to choose between, so the cursor stays where SetUp left it. The first click at
// y 500 misses the button, which spans y 246 to 294, and must leave level at 32; the hit raises it
// to 33.
TEST_F(ChoiceInput, TheSingleButtonSlidesOutAndTheScriptGoesOnAfterTheStatement) {
    for (int32_t mode : {kModeSingleButton, kModeSingleButtonAll}) {
        SetUp();
        g_GameMode = mode;
        g_Effects[22] = EffectRecord{0, 0, 0, 0, 0, 0, 32, 0, 1, 1};
        g_MenuObjects[0] = PartRecord{76, 246, 664, 48, 76, 48, 0, 0, 1, 0, 0, 0};
        HandleLeftClick(400, 500);
        EXPECT_EQ(g_Effects[22].level, 32) << mode << ": only the button is hit";
        HandleLeftClick(400, 270);
        EXPECT_EQ(g_Effects[22].level, 33) << mode;
        EXPECT_EQ(g_MenuObjects[0].kind, 4) << mode;
        EXPECT_EQ(g_ActiveEffect, 22) << mode;
        // The limit of 100 frames makes a slide that never ends fail the checks below instead of
        // hanging the test.
        for (int frame = 0; frame < 100 && g_ActiveEffect == 22; ++frame) StepActiveEffect();
        EXPECT_EQ(g_GameMode, mode == kModeSingleButton ? kModeMessage : kModeMessageAll) << mode;
        EXPECT_EQ(g_ScriptRunnable, 1) << mode;
        EXPECT_EQ(NextName(), "A(1)") << mode << ": no marker skipped";
    }
}

// The highlight is record 7, and the hovered item is counted from zero, so the second answer is 1.
// Its plain band starts at 488 + 32 = 520, its button at 168 + 78 = 246. The pointer at y 230 is
// in the gap between the first button's end at 216 and the second's start.
TEST_F(ChoiceInput, HoverHighlightsTheAnswerUnderThePointer) {
    struct Case {
        bool buttons;
        int32_t x, y;
        EffectRecord highlight; // kind 0: none
    } cases[] = {
        {false, 400, 530, {0, 520, 0, 0, 800, 32, 255, 0, 1, 0}},
        {false, 400, 600, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {true, 400, 270, {76, 246, 76, 0, 664, 48, 255, 0, 1, 0}},
        {true, 400, 230, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.buttons) ThreeButtons();
        // HandleMouseMove takes no coordinates, so the pointer has to be placed before the call.
        platform::SetCursorClientPos(kWindow, c.x, c.y);
        HandleMouseMove();
        const EffectRecord& h = g_Effects[7];
        const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(h.kind, c.highlight.kind) << at;
        EXPECT_EQ(g_LastHoveredItem, c.highlight.kind != 0 ? 1 : -1) << at;
        if (c.highlight.kind == 0) continue;
        EXPECT_EQ(h.x, c.highlight.x) << at;
        EXPECT_EQ(h.y, c.highlight.y) << at;
        EXPECT_EQ(h.srcX, c.highlight.srcX) << at;
        EXPECT_EQ(h.width, c.highlight.width) << at;
        EXPECT_EQ(h.height, c.highlight.height) << at;
        EXPECT_EQ(h.level, 255) << at;
    }
}

// One right click does one thing: while skip is on it only ends skip and removes record 17, and
// the mode stays 10. The second click finds skip off and hides the window, storing mode 10 as the
// previous mode.
TEST_F(ChoiceInput, ARightClickLeavesSkipFirstThenHidesTheWindow) {
    g_SkipActive = 1;
    g_Effects[17].kind = 1;
    HandleRightClick(10, 10);
    EXPECT_EQ(g_SkipActive, 0);
    EXPECT_EQ(g_Effects[17].kind, 0);
    EXPECT_EQ(g_GameMode, 10);
    HandleRightClick(10, 10);
    EXPECT_EQ(g_GameMode, kModeWindowHidden);
    EXPECT_EQ(g_PrevGameMode, 10);
}

TEST_F(ChoiceInput, AnAnswerWithSkipOnShowsTheSkipMark) {
    // srcX starts at 0 and srcY at 40, so the checks can tell that the answer sets srcX to 28 and
    // that the mark's srcY agrees with this record's.
    g_Effects[16] = EffectRecord{0, 0, 0, 40, 0, 0, 0, 1, 1, 0};
    g_SkipActive = 1;
    HandleLeftClick(400, 500);
    EXPECT_EQ(g_Effects[16].srcX, 28);
    const EffectRecord& mark = g_Effects[17];
    EXPECT_EQ(mark.x, 552 + 114);
    EXPECT_EQ(mark.y, 353 + 102);
    EXPECT_EQ(mark.srcX, 136);
    EXPECT_EQ(mark.srcY, 40);
    EXPECT_EQ(mark.width, 24);
    EXPECT_EQ(mark.kind, 1);
}

} // namespace
