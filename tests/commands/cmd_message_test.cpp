// The message text, caption and log commands: reveals, the grid copy, the history, captions.
#include "archive/system_files.h"
#include "commands/cmd_flow.h"
#include "commands/cmd_message.h"
#include "commands/cmd_system.h"
#include "commands/command_table.h"
#include "common/backlog.h"
#include "common/state.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "scene/text_layout.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Starts each test with an empty history, no read marks, an open gate, text speed 2 and the system
// text selected, at scene 0 and message 0. Run sends a command, and the results are read mostly
// from effect record 6, which holds the message reveal, and from g_Backlog, whose entry 0 is the
// current message. The layers are allocated because showing a message also draws into the glyph
// canvas.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::ResetBackend();
        ASSERT_TRUE(AllocateLayers());
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_Backlog, 0, sizeof g_Backlog);
        std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
        g_GameMode = 0;
        g_ScriptRunnable = 1;
        g_ActiveEffect = 0;
        g_SkipActive = 0;
        g_TextSpeed = 2;
        g_FontFlag = 1;
        g_InCalledScript = 0;
        g_SystemLocked = 0;
        g_SceneNumber = g_MessageIndex = 0;
        // The system text is the starting choice because read marks count only in the scenario
        // text; a test that needs them selects kAdvText.
        SelectScriptText(kSysText);
    }
    void TearDown() override { FreeLayers(); }
    int32_t Run(const char* name, const std::string& text, std::vector<int32_t> ints) {
        return fixtures::RunCommand(name, ints, text);
    }
    EffectRecord& Text() { return g_Effects[6]; }
};

TEST_F(MessageTest, AnEmptyMessageIsReportedOnceAndTheScriptGoesOn) {
    EXPECT_EQ(Run("SetMessage", "", {255, 255, 255}), 1);
    auto boxes = platform::headless::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, fixtures::Sjis("SetMessage命令の文字列がありません。"));
    EXPECT_EQ(boxes[0].caption, fixtures::Sjis("文字数エラー"));
    // A message without text must not close the gate: no reveal would ever open it again.
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
}

// In record 6, height is the number of cells, srcX the time for one cell in units of 10 ms, rate
// the cells already shown and width the start time. Speed 2 gives srcX 6, so 60 ms a cell. A
// message shown at once has srcX 1 and all 10 cells counted from the start. Skipping goes further:
// the text is marked as shown and no effect runs.
TEST_F(MessageTest, TheRevealSpeedFollowsTheOptionsAndTheReadMarks) {
    const std::string text = fixtures::Sjis("あいうえおかきくけこ"); // ten cells
    struct Case {
        const char* what;
        int32_t textSpeed;
        uint8_t fontFlag, read, adv, skip;
        int32_t mode, atOnce;
        int32_t srcX, rate, active;
        int32_t kind;
    } cases[] = {
        {"speed 2: 60 ms a cell", 2, 1, 0, 0, 0, 0, 0, 6, 0, 6, kKindReveal},
        {"speed 0: at once", 0, 1, 0, 0, 0, 0, 0, 1, 10, 6, kKindReveal},
        {"the first cells at once", 2, 1, 0, 0, 0, 0, 5, 6, 5, 6, kKindReveal},
        {"a read message with the option off, in the scenario", 2, 0, 1, 1, 0, 0, 0, 1, 10, 6, kKindReveal},
        {"but not in the system text", 2, 0, 1, 0, 0, 0, 0, 6, 0, 6, kKindReveal},
        {"mode 1 shows every message at once with the option off", 1, 0, 0, 0, 0, 1, 0, 1, 10, 6, kKindReveal},
        {"skipping", 3, 1, 0, 0, 1, 0, 0, 1, 10, 0, kKindShown},
    };
    for (const Case& c : cases) {
        // Also empties the history and the read marks, so that entry 0 below is this case's
        // message and no earlier mark counts.
        SetUp();
        g_TextSpeed = c.textSpeed;
        g_FontFlag = c.fontFlag;
        g_GameMode = c.mode;
        g_SkipActive = c.skip;
        // Scene 0, message 0 is where SetUp puts the script, so this marks the very message about
        // to be shown.
        SetReadFlag(0, 0, c.read);
        if (c.adv) SelectScriptText(kAdvText);
        uint32_t now = platform::TimeGetTime();
        EXPECT_EQ(Run("SetMessage", text, {255, 128, 0, 0, c.atOnce}), 1) << c.what;
        EXPECT_EQ(Text().height, 10) << c.what;
        EXPECT_EQ(Text().srcX, c.srcX) << c.what;
        EXPECT_EQ(Text().rate, c.rate) << c.what;
        EXPECT_EQ(Text().kind, c.kind) << c.what;
        EXPECT_EQ(g_ActiveEffect, c.active) << c.what;
        // The gate closes in every case, even when skipping leaves no effect running.
        EXPECT_EQ(g_ScriptRunnable, 0) << c.what;
        // The start is moved back by the time the first cells would have taken. With 5 cells at 60
        // ms it is now - 10 * 6 * 5 = now - 300, so the reveal goes on from the sixth cell. Text
        // shown at once starts at 0.
        uint32_t start = c.rate == 10 ? 0u : now - uint32_t(10 * c.srcX * c.atOnce);
        EXPECT_EQ(uint32_t(Text().width), start) << c.what;
        EXPECT_EQ(std::string(g_Backlog[0].text), text) << c.what;
        // Colours are kept blue first: the arguments 255, 128, 0 put red 255 at index 2 and blue 0
        // at index 0, in the history as on the canvas.
        EXPECT_EQ(g_Backlog[0].textColor[2], 255) << c.what;
        EXPECT_EQ(g_GlyphCanvas[0], 0) << "blue";
        EXPECT_EQ(g_GlyphCanvas[2], 255) << "red";
    }
}

// A line has 27 cells of two bytes, and a copied "/r" takes up a cell itself. In the first example
// two characters, the code and 25 spaces make 28 cells, so the third character lands in the second
// cell of the next line.
TEST_F(MessageTest, TheGridCopyPadsLineBreaksToTheNextLine) {
    auto grid = [](const std::string& text) {
        BuildTextGridCopy(text.c_str(), text.size() + 1);
        // Takes the whole buffer, so the comparisons also check that the bytes after the text are
        // zero; padded fills up the expected text to match.
        return std::string(g_TextGridCopy, sizeof g_TextGridCopy);
    };
    const std::string a = fixtures::Sjis("あ"), b = fixtures::Sjis("い"), c = fixtures::Sjis("う");
    const std::string space = "\x81\x40";
    auto spaces = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += space;
        return s;
    };
    auto padded = [](std::string s) {
        s.resize(kTextGridCopyBytes, '\0');
        return s;
    };
    // Two characters, "/r", a third: 25 spaces after the "/r", the third in the second cell of the next line.
    EXPECT_EQ(grid(a + b + "/r" + c), padded(a + b + "/r" + spaces(25) + c));
    EXPECT_EQ(grid("/r" + a), padded(a)) << "a break at a line start is passed over";
    EXPECT_EQ(grid(a + "/s" + b), padded(a + space + b));
    EXPECT_EQ(grid(a + "/w" + b), padded(a + "/w" + b)) << "other codes are copied as they stand";
    // A break in the last cell: a space fills it and the break is dropped at the next line's start.
    std::string full;
    for (int i = 0; i < 26; ++i) full += a;
    EXPECT_EQ(grid(full + "/r" + b), padded(full + space + b));
    // A break just after a lone hanging mark at the start of a later line is passed over too.
    const std::string comma = "\x81\x41";
    std::string line = full + a; // 27 cells: the next character starts line 2
    EXPECT_EQ(grid(line + comma + "/r" + b), padded(line + comma + b));
    // The copy stops at its 512 bytes.
    std::string long_text;
    // 300 characters are 600 bytes, more than the copy holds.
    for (int i = 0; i < 300; ++i) long_text += a;
    EXPECT_EQ(grid(long_text).size(), kTextGridCopyBytes);
}

// Entry 0 is left empty, as after the click, with the message just read in entry 1. The command
// joins its text to that message, moves the history one place forward and takes the message number
// back from 4 to 3, so that the two parts count as one message.
TEST_F(MessageTest, AddMessageAfterTheClickContinuesThePreviousMessage) {
    std::strcpy(g_Backlog[1].text, "ab");
    std::strcpy(g_Backlog[2].text, "older");
    g_MessageIndex = 4;
    EXPECT_EQ(Run("AddMessage", "cd", {}), 0);
    EXPECT_EQ(g_MessageIndex, 3);
    EXPECT_STREQ(g_Backlog[0].text, "abcd");
    EXPECT_STREQ(g_Backlog[1].text, "older");
    EXPECT_EQ(Text().kind, kKindReveal);
    EXPECT_EQ(g_ActiveEffect, 6);
    // Without the click it appends to the current message.
    EXPECT_EQ(Run("AddMessage", "ef", {}), 0);
    EXPECT_STREQ(g_Backlog[0].text, "abcdef");
    EXPECT_EQ(g_MessageIndex, 3);
}

TEST_F(MessageTest, EraseMessageFadesAtItsSpeed) {
    Text().kind = kKindShown;
    Text().level = 255;
    Text().rate = 30;
    EXPECT_EQ(Run("EraseMessage", "", {2}), 0);
    EXPECT_EQ(Text().kind, kKindMessageFadeOut);
    EXPECT_EQ(g_ScriptRunnable, 0);
    // Brackets the end of the fade: it still runs after 910 ms and is over at 915 ms, when the
    // last step removes the text and opens the gate.
    platform::headless::AdvanceClock(910);
    EXPECT_EQ(StepActiveEffect(), 1);
    platform::headless::AdvanceClock(5);
    EXPECT_EQ(StepActiveEffect(), 2);
    EXPECT_EQ(Text().kind, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
    // Nothing is left to fade, so the command returns 1 and the script needn't wait.
    EXPECT_EQ(Run("EraseMessage", "", {0}), 1);
}

TEST_F(MessageTest, CaptionsRunInTheirModeAndReturn) {
    // Captions place the text elsewhere, so the line's position has to be kept on entry and
    // restored by EndTelopMode at the end of the test.
    Text().y = 88;
    g_Effects[5].kind = 1;
    EXPECT_EQ(Run("SetTelopMode", "", {3, 200, 0}), 1);
    EXPECT_EQ(g_GameMode, 21);
    EXPECT_EQ(g_Effects[31].kind, kKindShown);
    EXPECT_EQ(g_Effects[31].param, 200);
    EXPECT_EQ(g_Effects[5].kind, 0);
    EXPECT_EQ(g_SystemLocked, 1);

    // Style 5 is in the table and gives rate 50. Caption and text share the kind 0x200 and
    // g_ActiveEffect stays 0, so the fade doesn't run as the active effect.
    EXPECT_EQ(Run("SetTelopMessage", fixtures::Sjis("字幕"), {255, 255, 255, 100, 300, 30, 40, 5, 0}), 1);
    EXPECT_EQ(g_Effects[31].rate, 50);
    EXPECT_EQ(g_Effects[31].kind, 0x200);
    EXPECT_EQ(Text().kind, 0x200);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(Text().width, 0);
    // A style outside the table shows the text at once.
    EXPECT_EQ(Run("SetTelopMessage", fixtures::Sjis("字幕"), {255, 255, 255, 100, 300, 30, 40, 9, 0}), 1);
    EXPECT_EQ(Text().kind, kKindShown);
    EXPECT_EQ(Text().rate, 2);
    EXPECT_EQ(g_ScriptRunnable, 1);

    // The way out starts from the full level 255 and has a rate of its own.
    EXPECT_EQ(Run("EraseTelopMessage", "", {2, 3, 1}), 0);
    EXPECT_EQ(g_Effects[31].kind, 0x100);
    EXPECT_EQ(Text().width, 255);
    EXPECT_EQ(g_Effects[31].rate, 75);
    EXPECT_EQ(g_Effects[31].srcX, 1);
    platform::headless::SetKeyDown(platform::Key::Ctrl, true);
    EXPECT_EQ(Run("EraseTelopMessage", "", {2, 0, 0}), 0);
    EXPECT_EQ(g_Effects[31].kind, kKindShown) << "Ctrl removes it at once";
    EXPECT_EQ(g_ScriptRunnable, 1);
    // The key state belongs to the backend and would stay down for the commands that follow.
    platform::headless::SetKeyDown(platform::Key::Ctrl, false);

    // The first argument is the mode to go on in. The lock set by SetTelopMode is lifted here, so
    // each caption mode needs its end.
    EXPECT_EQ(Run("EndTelopMode", "", {1, 0}), 1);
    EXPECT_EQ(g_GameMode, 1);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_SystemLocked, 0);
    EXPECT_EQ(Text().y, 88) << "the text line comes back";
}

TEST_F(MessageTest, TheLogCommandsActOnTheHistory) {
    // Well behind the current message, so that LogReset must clear more than the newest entry.
    std::strcpy(g_Backlog[5].text, "old");
    EXPECT_EQ(Run("WriteLogFile", "", {12, 34}), 0);
    // The two numbers go into the current message's history entry, as its voice and sound effect.
    EXPECT_EQ(g_Backlog[0].voiceNumber, 12);
    EXPECT_EQ(g_Backlog[0].soundEffect, 34);
    EXPECT_EQ(Run("LogReset", "", {}), 0);
    EXPECT_EQ(g_Backlog[5].text[0], 0);
    g_Effects[7].kind = 1;
    EXPECT_EQ(Run("EraseRoll", "", {}), 1);
    EXPECT_EQ(g_Effects[7].kind, 0);
}

} // namespace
