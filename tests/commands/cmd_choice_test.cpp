// The choice commands' set-up: the modes they leave, record 22, the button records by entrance style, the source
// rows by flag, the text choices in the message window, the timed choices and the single button.
#include "commands/command_table.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "media/volumes.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "render/layers.h"
#include "scene/choice_state.h"
#include "scene/menu_state.h"
#include "script/flags.h"
#include "support/box_glyphs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::Kana;

// Expected values for one button, compared field by field with a PartRecord in g_MenuObjects;
// state is matched against the record's kind. Height is left out because it is checked as 48 for
// both buttons in the table.
struct Button {
    int32_t x, y, width, srcX, srcY, state;
};

// Builds the arguments a script statement would deliver. Integers and strings that a test doesn't
// give stay zero or empty, so {0} also means 0 for every later integer.
CommandArguments Statement(const char* name, const std::vector<int32_t>& ints,
                           const std::vector<std::string>& answers) {
    CommandArguments args{};
    std::strncpy(args.name, name, kAdvNameLimit);
    // Neither loop checks its index against the arrays, so callers must pass no more values than a
    // and s can hold.
    for (size_t i = 0; i < ints.size(); ++i) args.a[i] = ints[i];
    // Copying at most kArgStringSize - 1 bytes leaves the last byte at the zero from args{}, so
    // even an overlong answer ends in a terminator.
    for (size_t i = 0; i < answers.size(); ++i) std::strncpy(args.s[i], answers[i].c_str(), kArgStringSize - 1);
    return args;
}

// Runs a command through the same name lookup as FindAdvCommand's other callers, so a missing
// table entry or one still pointing at CommandNotYetBuilt fails the test. The checks are EXPECT
// because ASSERT can't be used in a function that returns a value; a null handler therefore has to
// be skipped by hand, giving -1.
int32_t RunChoice(const char* name, const std::vector<int32_t>& ints, const std::vector<std::string>& answers) {
    CommandArguments args = Statement(name, ints, answers);
    AdvCommandHandler handler = FindAdvCommand(name);
    EXPECT_NE(handler, nullptr) << name;
    EXPECT_NE(handler, &CommandNotYetBuilt) << name;
    return handler != nullptr ? handler(args) : -1;
}

// n answers of 2 + k kana each.
std::vector<std::string> Answers(int32_t n) {
    std::vector<std::string> answers;
    // The lengths differ so that cell counts tell the answers apart: n = 3 gives 2, 3 and 4 kana.
    // Each answer depends on k alone, so Answers(4) equals the first four of Answers(5).
    for (int32_t k = 0; k < n; ++k) answers.push_back(Kana(2 + k, 10 * k));
    return answers;
}

// The cells the layout uses for these answers, one line each: full lines before the last answer's cells.
int32_t CellsOf(int32_t n) { return n == 0 ? 0 : 26 * (n - 1) + 2 + (n - 1); }

// The buttons' rows by n, as the layout table gives them.
int32_t Row(int32_t n, int32_t k) {
    // Row takes n from 2 to 4 and k from 0 to 3; anything else reads outside the table.
    // Neighbouring buttons lie 78 apart, and 0 fills the places past n. Row(3, 2) reads
    // rows[1][2], which is 324.
    static const int32_t rows[3][4] = {{206, 284, 0, 0}, {168, 246, 324, 0}, {128, 206, 284, 362}};
    return rows[n - 2][k];
}

// Fixture for commands that work on global state. Tests that loop over cases call SetUp themselves
// before each one, so SetUp has to restore every global whose old value could satisfy or spoil a
// check.
class ChoiceCommands : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::ResetBackend();
        ASSERT_TRUE(AllocateLayers());
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
        for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
        g_ChoiceTimer = ChoiceTimer{};
        g_SoundSettings = SoundSettings{};
        // From here on many globals get values that differ from what a set-up choice leaves, so a
        // check for 0 or -1 proves that the command wrote it. A refused choice can likewise be
        // recognised by g_ScriptRunnable still being 1.
        g_GameMode = kModeMessage;
        g_PrevGameMode = 0;
        g_ScriptRunnable = 1;
        g_ActiveEffect = 0;
        g_ClickWait = 2;
        g_SkipActive = 1;
        g_KeyReleased = 1;
        g_KeyboardChoice = 1;
        // Has to follow the reset of g_SoundSettings above. The 77 is a marker: choices that
        // restart the timer leave 0, while the timed text choice leaves 77.
        g_SoundSettings.autoTimerStart = 77;
        g_Effects[7].kind = 1;
    }
    void TearDown() override {
        // The button placement test holds Enter down and ends without releasing it, so the key is
        // let go here.
        platform::headless::SetKeyDown(platform::Key::Enter, false);
        FreeLayers();
    }
    // As a member it is built before the first SetUp and destroyed after TearDown, so it covers
    // the whole test and is not rebuilt by the SetUp calls inside the loops.
    fixtures::UsingBoxGlyphs glyphs_;
};

TEST_F(ChoiceCommands, TextChoicesTakeTheirModeFromTheModeBeforeAndRefuseFewerThanTwoAnswers) {
    // The expected mode is a base plus n - 2, with n capped at 4. The base is 33 when the mode
    // before was 1 or 11, otherwise 9 in these cases: 4 answers from mode 11 give 33 + 2 = 35, and
    // 5 answers from mode 0 give 9 + 2 = 11.
    struct Case {
        const char* command;
        int32_t n, before;
        int32_t mode; // -1: nothing set up
    } cases[] = {
        {"SetSelect", 2, 0, 9},  {"SetSelect", 3, 0, 10},   {"SetSelect", 4, 10, 11},  {"SetSelect", 2, 9, 9},
        {"SetSelect", 2, 1, 33}, {"SetSelect", 4, 11, 35},  {"SetSelect", 5, 0, 11},   {"SetSelect", 1, 0, -1},
        {"SetSelect", 0, 1, -1}, {"SetSelect++", 3, 0, 10}, {"SetSelect++", 2, 1, 33}, {"SetSelect++", 1, 0, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        g_GameMode = c.before;
        // Marks the message in record 0. Both forms clear that record, but only the timed one
        // first moves it on to record 1, where the 5 is looked for below. It must be set after
        // SetUp, which empties the backlog.
        g_Backlog[0].voiceNumber = 5;
        const bool timed = std::strcmp(c.command, "SetSelect++") == 0;
        RunChoice(c.command, {0, 0, 0, 5000}, Answers(c.n));
        const std::string what =
            std::string(c.command) + " n " + std::to_string(c.n) + " from " + std::to_string(c.before);
        // A refused choice must leave the mode and script running as they were, since no buttons
        // would exist to get the player out of a choice mode.
        if (c.mode < 0) {
            EXPECT_EQ(g_GameMode, c.before) << what;
            EXPECT_EQ(g_ScriptRunnable, 1) << what << ": the script reads on";
            EXPECT_EQ(g_Effects[6].kind, 0) << what;
            EXPECT_EQ(g_ChoiceTimer.state, 0) << what;
            continue;
        }
        const int32_t n = std::min(c.n, 4);
        EXPECT_EQ(g_GameMode, c.mode) << what;
        EXPECT_EQ(g_PrevGameMode, c.before) << what;
        EXPECT_EQ(g_ScriptRunnable, 0) << what;
        EXPECT_EQ(g_ClickWait, 0) << what;
        const EffectRecord& text = g_Effects[6];
        EXPECT_EQ(text.x, 128) << what;
        // The height holds a count of cells, not pixels. Two answers give 29: one full line of 26
        // plus the 3 kana of the second answer.
        EXPECT_EQ(text.height, CellsOf(n)) << what;
        EXPECT_EQ(text.rate, CellsOf(n)) << what << ": every cell shown at once";
        EXPECT_EQ(text.kind, 1) << what;
        EXPECT_EQ(text.level, 255) << what;
        std::string joined;
        // The backlog keeps the answers as one text, with the two characters /r between neighbours
        // and none after the last.
        for (int32_t k = 0; k < n; ++k) joined += (k > 0 ? "/r" : "") + Answers(n)[size_t(k)];
        EXPECT_EQ(std::string(g_Backlog[0].text), joined) << what;
        EXPECT_EQ(g_Backlog[0].voiceNumber, 0) << what << ": record 0 is cleared";
        EXPECT_EQ(g_Backlog[0].textColor[0] + g_Backlog[0].textColor[1] + g_Backlog[0].textColor[2], 3 * 255);
        EXPECT_EQ(g_KeyReleased, timed ? 0 : 1) << what;
        EXPECT_EQ(g_Effects[7].kind, timed ? 1 : 0) << what << ": the timed choice keeps the highlight";
        EXPECT_EQ(g_KeyboardChoice, timed ? 1 : -1) << what;
        EXPECT_EQ(g_SoundSettings.autoTimerStart, timed ? 77u : 0u) << what;
        EXPECT_EQ(g_Backlog[1].voiceNumber, timed ? 5 : 0) << what << ": the timed choice keeps the last message";
        EXPECT_EQ(g_ChoiceTimer.state, timed ? 1 : 0) << what;
    }
}

// The expected steps fit limit / 488 in whole numbers, raised to at least 1: 5000 gives 10, 976
// gives exactly 2, and 487 would give 0 and becomes 1. A zero or negative limit also ends at 1,
// though the limit itself is stored unchanged.
TEST_F(ChoiceCommands, TheTimedTextChoiceStoresItsLimitAndAGaugeStepThatNeverDividesByZero) {
    const struct { int32_t limit, step; } cases[] = {{5000, 10}, {976, 2}, {487, 1}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) {
        SetUp();
        platform::headless::SetClock(0x20000000u);
        // The limit is the fourth integer; the three 9s show that the earlier ones don't affect
        // the timer. Unlike the button choices, which return kCommandStop, this command returns
        // kCommandContinue.
        EXPECT_EQ(RunChoice("SetSelect++", {9, 9, 9, c.limit}, Answers(2)), kCommandContinue);
        EXPECT_EQ(g_ChoiceTimer.state, 1);
        EXPECT_EQ(g_ChoiceTimer.startTime, 0x20000000u);
        EXPECT_EQ(g_ChoiceTimer.limit, c.limit);
        EXPECT_EQ(g_ChoiceTimer.gaugeStep, c.step) << c.limit;
    }
}

TEST_F(ChoiceCommands, ButtonChoicesPlaceTheirButtonsByEntranceStyle) {
    struct Case {
        const char* command;
        int32_t style, n, before;
        int32_t mode, level, rate, kind, active;
        Button first, second; // buttons 1 and 2; every button's y follows the same rule
    };
    constexpr int32_t kEnter = 0x40000;
    // Style 0 puts the buttons in their final rows and goes straight to mode 9 + n - 2, even from
    // mode 1; styles outside 0 to 4 act as style 0. Styles 1 to 4 enter mode 21 with record 22
    // active: 1 stacks the buttons at y 246, 2 starts them with widths 0, -120 and so on, 3 stacks
    // them at y 0, and 4 starts them at zero width from alternate sides. The rate starts at n for
    // styles 0, 1 and 3, and at 0 for 2 and 4.
    const Case cases[] = {
        {"SetSelectEx", 0, 3, 0, 10, 0, 3, 1, 0, {76, 168, 664, 76, 48, 1}, {76, 246, 664, 76, 48, 1}},
        {"SetSelectEx", 0, 3, 1, 10, 0, 3, 1, 0, {76, 168, 664, 76, 48, 1}, {76, 246, 664, 76, 48, 1}},
        {"SetSelectEx", 0, 2, 10, 9, 0, 2, 1, 0, {76, 206, 664, 76, 48, 1}, {76, 284, 664, 76, 48, 1}},
        {"SetSelectEx", 0, 5, 0, 11, 0, 4, 1, 0, {76, 128, 664, 76, 48, 1}, {76, 206, 664, 76, 48, 1}},
        {"SetSelectEx", 1, 3, 0, 21, 1, 3, kEnter, 22, {76, 246, 664, 76, 48, 1}, {76, 246, 664, 76, 48, 1}},
        {"SetSelectEx", 2, 4, 1, 21, 2, 0, kEnter, 22, {0, 128, 0, 76, 48, 0}, {0, 206, -120, 76, 48, 0}},
        {"SetSelectEx", 3, 2, 0, 21, 3, 2, kEnter, 22, {76, 0, 664, 76, 48, 1}, {76, 0, 664, 76, 48, 1}},
        {"SetSelectEx", 4, 3, 0, 21, 4, 0, kEnter, 22, {0, 168, 0, 720, 48, 1}, {800, 246, 0, 80, 48, 1}},
        {"SetSelectEx", 9, 3, 0, 10, 0, 3, 1, 0, {76, 168, 664, 76, 48, 1}, {76, 246, 664, 76, 48, 1}},
        {"SetSelectEx", -1, 2, 0, 9, 0, 2, 1, 0, {76, 206, 664, 76, 48, 1}, {76, 284, 664, 76, 48, 1}},
        {"SetSelectExM", 0, 2, 0, 9, 0, 2, 1, 0, {76, 206, 664, 76, 96, 1}, {76, 284, 664, 76, 96, 1}},
        {"SetSelectTM", 0, 2, 0, 9, 0, 2, 1, 0, {80, 206, 656, 80, 48, 1}, {80, 284, 656, 80, 48, 1}},
        {"SetSelectTM", 3, 2, 0, 21, 3, 2, kEnter, 22, {80, 0, 656, 80, 48, 1}, {80, 0, 656, 80, 48, 1}},
        {"SetSelectTM", 2, 2, 0, 21, 2, 0, kEnter, 22, {0, 206, 0, 76, 48, 0}, {0, 284, -120, 76, 48, 0}},
    };
    for (const Case& c : cases) {
        SetUp();
        g_GameMode = c.before;
        g_Backlog[1].voiceNumber = 8;
        g_MenuObjects[30].kind = 1;
        // Pressed after SetUp, which resets the backend. With Enter held, g_KeyReleased must drop
        // from the seeded 1 to 0.
        platform::headless::SetKeyDown(platform::Key::Enter, true);
        EXPECT_EQ(RunChoice(c.command, {c.style, 3}, Answers(c.n)), kCommandStop);
        const std::string what = std::string(c.command) + " style " + std::to_string(c.style) + " n " +
                                 std::to_string(c.n) + " from " + std::to_string(c.before);
        const int32_t n = std::min(c.n, 4);
        EXPECT_EQ(g_GameMode, c.mode) << what;
        EXPECT_EQ(g_PrevGameMode, c.before) << what;
        EXPECT_EQ(g_ActiveEffect, c.active) << what;
        EXPECT_EQ(g_ScriptRunnable, 0) << what;
        EXPECT_EQ(g_SkipActive, 0) << what;
        EXPECT_EQ(g_Effects[7].kind, 0) << what;
        const EffectRecord& r = g_Effects[22];
        EXPECT_EQ(r.level, c.level) << what;
        // The parameter is the zero-based layout number, the same n - 2 that picks the line in
        // Row.
        EXPECT_EQ(r.param, n - 2) << what;
        EXPECT_EQ(r.rate, c.rate) << what;
        EXPECT_EQ(r.kind, c.kind) << what;
        EXPECT_EQ(r.height, CellsOf(n)) << what;
        EXPECT_EQ(r.y, 0) << what;
        const Button want[2] = {c.first, c.second};
        for (int k = 0; k < 2; ++k) {
            const PartRecord& b = g_MenuObjects[k];
            EXPECT_EQ(b.x, want[k].x) << what << " button " << k;
            EXPECT_EQ(b.y, want[k].y) << what << " button " << k;
            EXPECT_EQ(b.width, want[k].width) << what << " button " << k;
            EXPECT_EQ(b.height, 48) << what;
            EXPECT_EQ(b.srcX, want[k].srcX) << what << " button " << k;
            EXPECT_EQ(b.srcY, want[k].srcY) << what << " button " << k;
            EXPECT_EQ(b.kind, want[k].state) << what << " button " << k;
        }
        // Buttons 3 and 4 follow the table too (0 past n), with the same geometry as buttons 1 and 2.
        for (int k = 2; k < 4; ++k) {
            // Styles 1 and 3 give all four records the same y, even those past n: with three
            // answers in style 1, button 4 is still at 246.
            const bool fixedRow = c.level == 1 || c.level == 3;
            EXPECT_EQ(g_MenuObjects[k].y, fixedRow ? c.first.y : (k < n ? Row(n, k) : 0)) << what << " button " << k;
            if (c.level == 2) {
                // The widths step down for all four records whatever n is, so buttons 3 and 4
                // start at -240 and -360 even with two answers.
                EXPECT_EQ(g_MenuObjects[k].width, -120 * k) << what;
            }
        }
        EXPECT_EQ(g_MenuObjects[30].kind, 0) << what << ": the menu objects are cleared";
        EXPECT_EQ(g_Backlog[66].voiceNumber, 8) << what << ": the last message parked";
        EXPECT_EQ(GetBacklogCursor(), 1) << what;
        EXPECT_EQ(g_ClickWait, 0) << what;
        EXPECT_EQ(g_KeyReleased, 0) << what << ": Enter was down";
        EXPECT_EQ(g_SoundSettings.autoTimerStart, 0u) << what;
        EXPECT_EQ(g_KeyboardChoice, -1) << what;
    }
}

TEST_F(ChoiceCommands, ButtonChoicesWithFewerThanTwoAnswersSetNothingUp) {
    for (const char* command : {"SetSelectEx", "SetSelectExM", "SetSelectEx+", "SetSelectTM"})
        for (int32_t n : {0, 1}) {
            SetUp();
            // The marker must survive, so the answers have to be counted before the menu objects
            // are cleared.
            g_MenuObjects[3].kind = 1;
            RunChoice(command, {0, 3}, Answers(n));
            EXPECT_EQ(g_GameMode, kModeMessage) << command << " " << n;
            EXPECT_EQ(g_ScriptRunnable, 1) << command << " " << n;
            EXPECT_EQ(g_Effects[22].kind, 0) << command << " " << n;
            EXPECT_EQ(g_MenuObjects[3].kind, 1) << command << " " << n;
        }
}

// Bank 0 tests the script flags and banks 1 to 3 test unlock rows 0 to 2; any other bank tests
// nothing. A set flag moves that answer's source row from 48 to 96, and an index outside the bank
// (100 for script flags, 1024 for unlock flags) counts as not set.
TEST_F(ChoiceCommands, AnAnswersFlagPicksTheSecondButtonRow) {
    struct Case {
        const char* what;
        int32_t bank, index;
        bool unlock;       // the flag is set in unlock row bank - 1, else in the script flags
        int32_t answer;    // the answer (0-based) given the flag's index
        int32_t second[4]; // source rows
    } cases[] = {
        {"script flag 5 for answer 2", 0, 5, false, 1, {48, 96, 48, 48}},
        {"unlock row 1 element 7 for answer 3", 2, 7, true, 2, {48, 48, 96, 48}},
        {"unlock row 2 element 1023 for answer 1", 3, 1023, true, 0, {96, 48, 48, 48}},
        {"bank 7 tests no flag", 7, 5, false, 1, {48, 48, 48, 48}},
        {"script flag index 100 is outside", 0, 100, false, 1, {48, 48, 48, 48}},
        {"unlock index 1024 is outside", 1, 1024, true, 1, {48, 48, 48, 48}},
        {"a negative bank", -1, 5, false, 1, {48, 48, 48, 48}},
    };
    for (const Case& c : cases) {
        SetUp();
        // Banks 7 and -1 fall to the else branch and set script flag 5, which shows that an
        // unknown bank doesn't fall back to the script flags.
        if (c.unlock && c.bank >= 1 && c.bank <= 3)
            SetUnlockFlag(c.bank - 1, c.index, 1);
        else
            SetFlagValue(c.index, 1);
        // The second integer is the bank and the following ones are one flag index per answer. The
        // 99s are valid indexes whose flags SetUp cleared, so only the answer under test can
        // change: answer 2 (0-based) puts its index in ints[4].
        std::vector<int32_t> ints = {0, c.bank, 99, 99, 99, 99};
        ints[size_t(2 + c.answer)] = c.index;
        RunChoice("SetSelectEx+", ints, Answers(4));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g_MenuObjects[k].srcY, c.second[k]) << c.what << " button " << k;
    }
}

// The second integer is the number of frames per countdown step, raised to 1 when it is zero or
// negative. The bar's value is its alpha: 255 for style 0, where the buttons stand at once, and 0
// for the entrance styles tried here.
TEST_F(ChoiceCommands, TheTimedButtonChoiceSetsUpItsGaugeVisibleOnlyOnceTheButtonsAreUp) {
    const struct {
        int32_t style, framesPerStep;
        int32_t alpha, steps;
    } cases[] = {{0, 4, 255, 4}, {2, 4, 0, 4}, {1, 0, 0, 1}, {0, -3, 255, 1}};
    for (const auto& c : cases) {
        SetUp();
        // A leftover mark from an earlier countdown; the command must put it back to 30 along with
        // the countdown itself.
        g_CountdownSoundMark = 3;
        RunChoice("SetSelectTM", {c.style, c.framesPerStep}, Answers(2));
        const PartRecord& bar = g_MenuObjects[kGaugeBarObject];
        EXPECT_EQ(bar.x, 0);
        EXPECT_EQ(bar.y, 400);
        EXPECT_EQ(bar.width, 800);
        EXPECT_EQ(bar.height, 32);
        EXPECT_EQ(bar.srcY, 340);
        EXPECT_EQ(bar.kind, kGaugeRunning);
        EXPECT_EQ(bar.value, c.alpha) << c.style;
        EXPECT_EQ(GaugeCountdown(), 30);
        EXPECT_EQ(GaugeFrameCounter(), 0);
        EXPECT_EQ(GaugeFramesPerStep(), c.steps) << c.framesPerStep;
        // The fill lies at the same y as the bar and takes its picture from the row just below it,
        // 340 + 32 = 372. It starts with no height and kind 0.
        const PartRecord& fill = g_MenuObjects[kGaugeFillObject];
        EXPECT_EQ(fill.srcY, 372);
        EXPECT_EQ(fill.height, 0);
        EXPECT_EQ(fill.kind, 0);
        EXPECT_EQ(fill.y, 400);
        EXPECT_EQ(g_CountdownSoundMark, 30);
    }
}

// One answer is enough here, unlike in the other choices. The flag is tested as for SetSelectEx+,
// so bank 7 leaves the source row at 48 even with flag 4 set.
TEST_F(ChoiceCommands, TheSingleButtonStartsGrowingFromTheLeftInTheEntranceMode) {
    const struct {
        int32_t bank, index;
        bool flagSet;
        int32_t srcY;
    } cases[] = {{0, 4, true, 96}, {0, 4, false, 48}, {7, 4, true, 48}};
    for (const auto& c : cases) {
        SetUp();
        // Differs from the mode SetUp leaves, so the g_PrevGameMode check shows that the mode was
        // really saved.
        g_GameMode = kModeMessageAll;
        if (c.flagSet) SetFlagValue(4, 1);
        EXPECT_EQ(RunChoice("SetSelectSingle", {c.bank, c.index}, {Kana(3)}), kCommandStop);
        EXPECT_EQ(g_GameMode, kModeCaptionOrEntrance);
        EXPECT_EQ(g_PrevGameMode, kModeMessageAll);
        EXPECT_EQ(g_ActiveEffect, 22);
        EXPECT_EQ(g_ScriptRunnable, 0);
        const EffectRecord& r = g_Effects[22];
        EXPECT_EQ(r.level, 32);
        EXPECT_EQ(r.param, 0);
        EXPECT_EQ(r.kind, 0x40000);
        EXPECT_EQ(r.height, 3);
        const PartRecord& b = g_MenuObjects[0];
        EXPECT_EQ(b.x, 0);
        // The middle row of the three-answer layout, Row(3, 1).
        EXPECT_EQ(b.y, 246);
        EXPECT_EQ(b.width, 0);
        EXPECT_EQ(b.height, 48);
        EXPECT_EQ(b.srcX, 76);
        EXPECT_EQ(b.srcY, c.srcY);
        EXPECT_EQ(b.kind, 1);
        EXPECT_EQ(GetBacklogCursor(), 1);
    }
}

TEST_F(ChoiceCommands, EachAnswerKeepsOneLineOfTheLayout) {
    // A 30-cell first answer is cut at 26 cells, so the second answer still starts the second line.
    RunChoice("SetSelectEx", {0}, {Kana(30), Kana(2, 40)});
    // Without the cut the first answer would count 30 cells and the height would be 32 instead of
    // 28.
    EXPECT_EQ(g_Effects[22].height, 26 + 2);
    // The expected plane needs no separator: 26 cells fill the first line, so the next two fall at
    // the start of the second.
    const std::vector<uint8_t> want = fixtures::BoxGlyphPlane(Kana(26) + Kana(2, 40));
    EXPECT_EQ(std::memcmp(g_ScratchLayer, want.data(), want.size()), 0);
}

} // namespace
