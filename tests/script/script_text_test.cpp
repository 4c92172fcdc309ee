// Script texts and the cursor movers: jumps, skips, branches, checkpoints, the fast-forward, loading.
#include "common/index_digits.h"
#include "common/state.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/posix/posix.h"
#include "script/flags.h"
#include "script/save_state.h"
#include "script/script_text.h"
#include "script/statement.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// The name and first argument of the statement the interpreter would read next.
std::string NextStatement() {
    // Reads through a copy, because ReadStatement advances the cursor it is given. Tests can
    // therefore peek as often as they like without moving g_ScriptCursor.
    ScriptCursor at = g_ScriptCursor;
    CommandArguments args;
    if (!ReadStatement(at, kAdvReader, &args)) return "(end)";
    return std::string(args.name) + "(" + std::to_string(args.a[0]) + ")";
}

class ScriptTextTest : public ::testing::Test {
protected:
    // Resets the state that the fast-forward writes. The script cursor is not reset, so each test
    // places it itself after loading.
    void SetUp() override {
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
        g_CommandCounter = 0;
        g_SceneNumber = 0;
        g_MessageIndex = 0;
    }
    // Puts an index in front of the scripts, which JumpToScript needs to find them by number.
    void Load(const std::vector<std::string>& scripts) {
        fixtures::LoadScriptText(kAdvText, fixtures::IndexedText(scripts));
    }
};

TEST_F(ScriptTextTest, JumpsLandOnEachScriptAndRunOnIntoTheNext) {
    Load({"%A(0);", "%B(1);%C(1);", "%D(2);"});
    ASSERT_TRUE(JumpToScript(0));
    EXPECT_EQ(NextStatement(), "A(0)");
    ASSERT_TRUE(JumpToScript(2));
    EXPECT_EQ(NextStatement(), "D(2)");
    ASSERT_TRUE(JumpToScript(1));
    CommandArguments args;
    // Both reads work on g_ScriptCursor itself and step over B and C, the whole of script 1.
    // Nothing stops the cursor at a script's end.
    ReadStatement(g_ScriptCursor, kAdvReader, &args);
    ReadStatement(g_ScriptCursor, kAdvReader, &args);
    EXPECT_EQ(NextStatement(), "D(2)") << "the last statement of script 1 is followed by script 2";
}

TEST_F(ScriptTextTest, JumpsOutsideTheIndexLeaveTheCursor) {
    Load({"%A(0);", "%B(1);"});
    ASSERT_TRUE(JumpToScript(1));
    // Taken after a successful jump to script 1, so a failed jump that rewound to the start would
    // be noticed.
    ScriptCursor before = g_ScriptCursor;
    for (int32_t n : {-1, 3, 4, 1000, 0x7FFFFFFF}) {
        EXPECT_FALSE(JumpToScript(n)) << n;
        EXPECT_EQ(g_ScriptCursor.offset, before.offset) << n;
    }
    // An index without a terminator names no script at all.
    fixtures::LoadScriptText(kAdvText, "0000000000000000%A(0);");
    EXPECT_FALSE(JumpToScript(0));
}

// Lower-case digits read as ordinary hexadecimal, but an upper-case letter counts as its distance
// from '0': 'A' is 65 - 48 = 17 and 'F' is 22. Eight 'F's therefore wrap to 0x77777776 and are not
// taken for the terminator that eight 'f's give.
TEST_F(ScriptTextTest, IndexDigitsReadByTheArchiveRule) {
    struct Case {
        const char* digits;
        uint32_t value;
    } cases[] = {{"00000000", 0},
                 {"0000001f", 31},
                 {"ffffffff", kIndexTerminator},
                 {"0000000A", 17},
                 {"FFFFFFFF", 0x11111111u * 22u}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadIndexDigits(reinterpret_cast<const uint8_t*>(c.digits)), c.value) << c.digits;
}

// A count of zero or less succeeds without moving. Asking for more than the text holds fails and
// leaves the cursor where it was: there are five statements and two markers, so 6 and 3 are too
// many.
TEST_F(ScriptTextTest, SkippingStatementsAndMarkers) {
    Load({"%A(1);%A(2);%A(3);%A(4);#x#%A(5);"});
    struct Case {
        uint8_t ch;
        int32_t n;
        bool moved;
        std::string next;
    } cases[] = {
        {'%', 0, true, "A(1)"},  {'%', -2, true, "A(1)"}, {'%', 3, true, "A(4)"},
        {'#', 0, true, "A(1)"},  {'#', 2, true, "A(5)"},  {'%', 6, false, "A(1)"}, // too few: stays
        {'#', 3, false, "A(1)"},
    };
    for (const Case& c : cases) {
        JumpToScript(0);
        bool moved = c.ch == '%' ? SkipScriptCommands(c.n) : SkipToNthChar(c.ch, c.n);
        EXPECT_EQ(moved, c.moved) << char(c.ch) << c.n;
        EXPECT_EQ(NextStatement(), c.next) << char(c.ch) << c.n;
    }
    // A marker at the cursor itself counts.
    JumpToScript(0);
    // The cursor ends up just past the marker it found. The '%' of A(1) is the one counted, so the
    // next statement read is A(2).
    SkipToNthChar('%', 1);
    EXPECT_EQ(NextStatement(), "A(2)");
}

TEST_F(ScriptTextTest, BranchMarkersTakeTheTrueOrTheFalsePart) {
    Load({"%GetFlag(5);#%LoadScript(10);#%LoadScript(20);"});
    for (int holds = 0; holds < 2; ++holds) {
        JumpToScript(0);
        CommandArguments args;
        ASSERT_TRUE(ReadStatement(g_ScriptCursor, kAdvReader, &args));
        // After the condition has been read, the first '#' opens the true part and the second the
        // false part, so the choice is simply how many markers to skip.
        SkipToNthChar('#', holds ? 1 : 2);
        EXPECT_EQ(NextStatement(), holds ? "LoadScript(10)" : "LoadScript(20)");
    }
}

// Only the first argument is compared, so the 7 in the second checkpoint plays no part. The
// checkpoint reader has no sign: -2 reads as 0 followed by 2, which is why 0 finds X(3). It does
// count digits inside quotes, so "4" matches 4.
TEST_F(ScriptTextTest, CheckpointsAreFoundForwardAcrossScripts) {
    Load({"%CP_Start(1);%X(1);%CP_Start(2,7);%X(2);", "%CP_Start(-2);%X(3);%CP_Start(\"4\");%X(4);"});
    struct Case {
        int32_t k;
        std::string next;
    } cases[] = {{2, "X(2)"}, {1, "X(1)"}, {0, "X(3)"}, {4, "X(4)"}, {9, "CP_Start(1)"}};
    for (const Case& c : cases) {
        JumpToScript(0);
        // The result is 1 even for checkpoint 9, which does not exist; the cursor then stands at
        // the first statement.
        EXPECT_EQ(FindCheckpoint(c.k), 1);
        EXPECT_EQ(NextStatement(), c.next) << c.k;
    }
}

TEST_F(ScriptTextTest, FastForwardAppliesItsFiveCommandsUpToEndSkip) {
    Load({"%SetFlag(3);%SetBGM(5);%EndSkip();%After(0);"});
    JumpToScript(0);
    ASSERT_TRUE(FastForwardToEndSkip());
    EXPECT_EQ(g_Flags[3], 1);
    // SetFlag, SetBGM and EndSkip itself are counted; After is not reached.
    EXPECT_EQ(g_CommandCounter, 3);
    EXPECT_EQ(ScriptByteAt(g_ScriptCursor), ';');
    // The cursor stops on the semicolon of EndSkip, so normal reading goes on with the statement
    // behind it.
    EXPECT_EQ(NextStatement(), "After(0)");

    Load({"%SetOmake(2,5);%LoadScript(1);%NotCounted(0);", "%SetTitle(\"Chapter\");%EndSkip();"});
    JumpToScript(0);
    ASSERT_TRUE(FastForwardToEndSkip());
    EXPECT_EQ(g_UnlockFlags[2][5], 1);
    EXPECT_EQ(g_SceneNumber, 1);
    // SetOmake and LoadScript came before the restart, so only SetTitle and EndSkip are left in
    // the count.
    EXPECT_EQ(g_CommandCounter, 2) << "the load restarts the count at 0";
    EXPECT_STREQ(g_SaveTitle, "Chapter");
}

// Nothing jumps over the false part at the end of the true one, so a condition that holds sets
// both flags and one that fails sets only flag 2. An empty condition counts as holding.
TEST_F(ScriptTextTest, FastForwardBranchesOnFlags) {
    struct Case {
        std::string test;
        uint8_t flag1, flag2;
    } cases[] = {
        {"%GetFlag();", 1, 1},    // no arguments: the true part, which runs on into the false part
        {"%GetFlag(5);", 0, 1},   // flag 5 clear: the false part only
        {"%GetFlag(500);", 0, 1}, // a flag outside the table is not set
        {"%GetFlag(7,8);", 1, 1}, // both set below
    };
    for (const Case& c : cases) {
        std::memset(g_Flags, 0, sizeof g_Flags);
        // Set after the clearing, for the case that tests two flags at once.
        g_Flags[7] = g_Flags[8] = 1;
        Load({c.test + "#%SetFlag(1);#%SetFlag(2);%EndSkip();"});
        JumpToScript(0);
        FastForwardToEndSkip();
        EXPECT_EQ(g_Flags[1], c.flag1) << c.test;
        EXPECT_EQ(g_Flags[2], c.flag2) << c.test;
    }
}

TEST_F(ScriptTextTest, FastForwardWithoutEndSkipStopsAtTheEndOfTheText) {
    Load({"%SetFlag(4);%SetFlag(500);%Unfinished("});
    JumpToScript(0);
    EXPECT_FALSE(FastForwardToEndSkip());
    EXPECT_EQ(g_Flags[4], 1);
    // SetFlag(500) counts as a command although it names no flag in the table; the unfinished
    // statement is never read whole and does not count.
    EXPECT_EQ(g_CommandCounter, 2);
}

// Script 0 loads itself, so EndSkip is never reached. Each load also restarts the command count at
// 0, so that count cannot be what ends the loop. That the call returns at all is half of the test.
TEST_F(ScriptTextTest, FastForwardThatLoopsThroughALoadIsBounded) {
    Load({"%SetFlag(6);%LoadScript(0);%EndSkip();"});
    JumpToScript(0);
    EXPECT_FALSE(FastForwardToEndSkip());
    EXPECT_EQ(g_Flags[6], 1);
}

TEST_F(ScriptTextTest, SavedCursorIsRestoredOnce) {
    Load({"%A(1);%A(2);"});
    // Clears what an earlier test may have saved, since the first restore below must find nothing.
    g_SavedScriptCursor = SavedScriptCursor{};
    JumpToScript(0);
    ScriptCursor start = g_ScriptCursor;
    SkipScriptCommands(1);
    EXPECT_FALSE(RestoreScriptCursor()) << "nothing saved: the cursor stays";
    EXPECT_EQ(NextStatement(), "A(2)");
    g_SavedScriptCursor = SavedScriptCursor{true, start};
    EXPECT_TRUE(RestoreScriptCursor());
    EXPECT_EQ(NextStatement(), "A(1)");
    // Restoring uses up the saved cursor, so a later call cannot jump back a second time.
    EXPECT_FALSE(g_SavedScriptCursor.valid);
}

class ScriptLoadTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        g_ExitRequested = 0;
    }
};

TEST_F(ScriptLoadTest, ReadsBothTextsUnscrambled) {
    fixtures::WriteGame(folder_, {"%Sys(1);"}, {"%Adv(2);"});
    ASSERT_TRUE(LoadScriptTexts());
    EXPECT_EQ(g_AdvScriptSelected, kSysText);
    // Offset 0 is the start of the index, not of a statement. That works because the reader passes
    // over everything before the first '%'.
    EXPECT_EQ(g_ScriptCursor.offset, 0u);
    EXPECT_EQ(NextStatement(), "Sys(1)");
    // Each text keeps its own start: selecting the other one makes its first statement the next to
    // be read.
    SelectScriptText(kAdvText);
    EXPECT_EQ(NextStatement(), "Adv(2)");
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());
    EXPECT_EQ(g_ExitRequested, 0);
}

TEST_F(ScriptLoadTest, AMissingArchiveIsReportedAndTheOtherStillRead) {
    fixtures::WriteGame(folder_, {"%Sys(1);"}, {"%Adv(2);"});
    // Removed after the complete game was written, so data02.odn is the only thing that differs
    // from the successful load.
    ASSERT_EQ(::unlink(folder_.File("data02.odn").c_str()), 0);
    // One missing archive makes the whole load report failure, but the other text is still read
    // and can be selected below.
    EXPECT_FALSE(LoadScriptTexts());
    EXPECT_EQ(g_ExitRequested, 1);
    auto boxes = platform::headless::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, fixtures::Sjis("エラーコード[0x08579502]"));
    EXPECT_EQ(boxes[0].caption, fixtures::Sjis("ファイルが存在しません。"));
    SelectScriptText(kAdvText);
    EXPECT_EQ(NextStatement(), "Adv(2)");
}

TEST_F(ScriptLoadTest, AnArchiveFoundButUnreadableHasTheOtherCode) {
    fixtures::WriteGame(folder_, {"%Sys(1);"}, {"%Adv(2);"});
    // The file exists and only opening it fails, which gives a code starting with 0x1 where the
    // missing archive above gave 0x0.
    platform::posix::FailOpeningForTest("data03.odn");
    EXPECT_FALSE(LoadScriptTexts());
    // Set back right after the call, before the ASSERT below can leave the test early and let the
    // forced failure reach later tests.
    platform::posix::FailOpeningForTest("");
    auto boxes = platform::headless::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, fixtures::Sjis("エラーコード[0x18579502]"));
}

} // namespace
