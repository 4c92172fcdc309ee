// The statement readers: the worked readings, the limits, and the end of the text.
#include "script/statement.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Reading {
    std::string text;
    std::string name;
    std::vector<int32_t> ints; // a0.. (the rest must be 0)
    std::vector<std::string> strings;
};

void ExpectReads(const StatementRules& rules, const Reading& r) {
    SCOPED_TRACE(r.text);
    fixtures::LoadScriptText(kSysText, r.text);
    ScriptCursor at{kSysText, 0};
    CommandArguments args;
    ASSERT_TRUE(ReadStatement(at, rules, &args));
    EXPECT_EQ(std::string(args.name), r.name);
    for (int i = 0; i < kArgIntSlots; ++i)
        EXPECT_EQ(args.a[i], i < int(r.ints.size()) ? r.ints[size_t(i)] : 0) << "a" << i;
    for (int i = 0; i < kArgStringSlots; ++i)
        EXPECT_EQ(std::string(args.s[i]), i < int(r.strings.size()) ? r.strings[size_t(i)] : "") << "s" << i;
    EXPECT_EQ(r.text[at.offset], ';') << "the cursor is left on the statement's semicolon";
}

TEST(StatementReader, WorkedReadings) {
    const Reading cases[] = {
        {"%SetBackGround(12,2);", "SetBackGround", {12, 2}, {}},
        {"%Cmd(5,-3,7);", "Cmd", {5, 0, -3, 7}, {}},
        {"%Cmd(5,-3);", "Cmd", {5, 0, 3}, {}}, // a trailing minus stays positive
        {"%Cmd(10-4,2);", "Cmd", {10, -4, 2}, {}},
        {"%SetMessage(\"t\",255,255,255);", "SetMessage", {255, 255, 255}, {"t"}},
        {"%Cmd(1,2,\"abc\");", "Cmd", {1, 2}, {"abc"}},
        {"%Cmd(\"a\",\"b\",1);", "Cmd", {1}, {"a", "b"}},
        {"%Cmd();", "Cmd", {}, {}},
        {"%Cmd(\"\",\"x\");", "Cmd", {}, {"", "x"}}, // an empty text still uses its slot
        {"free text #\r\n%Cmd(7);", "Cmd", {7}, {}},
        {"%Cmd(1 , 2)x;", "Cmd", {1, 2}, {}},      // spaces and letters are ignored
        {"%Cmd(\"abc\";5);", "Cmd", {5}, {"abc"}}, // the byte after the quote is passed over, ";" too
        {"%Name With Space(1);", "Name With Space", {1}, {}},
        {"%Cmd(4294967297,-4294967295,0);", "Cmd", {1, 0, 1}, {}}, // digit runs wrap at 2^32, then the sign
    };
    for (const Reading& r : cases) ExpectReads(kAdvReader, r);
}

TEST(StatementReader, OtherReadersDifferAsTheirRulesSay) {
    // The skip and fast-forward readers have no sign; the checkpoint reader counts digits inside quotes.
    ExpectReads(kSkipReader, {"%Cmd(5,-3,7);", "Cmd", {5, 3, 7}, {}});
    ExpectReads(kFastForwardReader, {"%Cmd(\"a\",\"b\",\"c\",\"d\",\"e\");", "Cmd", {}, {"a", "b", "c", "d"}});
    ExpectReads(kCheckpointReader, {"%CP_Start(\"12\",-2);", "CP_Start", {12, 0, 2}, {}});
}

TEST(StatementReader, CutsOverlongPartsButKeepsStatementBoundaries) {
    std::string longName(100, 'N');
    std::string longText(300, 'x');
    std::string text = "%" + longName + "(\"" + longText +
                       "\",1,2,3,4,5,6,7,8,9,10,11,12,\"a\",\"b\",\"c\",\"d\",\"e\",\"f\");"
                       "%Next(42);";
    fixtures::LoadScriptText(kSysText, text);
    ScriptCursor at{kSysText, 0};
    CommandArguments args;
    ASSERT_TRUE(ReadStatement(at, kAdvReader, &args));
    EXPECT_EQ(std::string(args.name), std::string(63, 'N'));
    EXPECT_EQ(std::string(args.s[0]), std::string(199, 'x'));
    EXPECT_EQ(args.a[0], 1);
    EXPECT_EQ(args.a[9], 10);
    EXPECT_EQ(std::string(args.s[5]), "e"); // the seventh text is dropped
    ASSERT_TRUE(ReadStatement(at, kAdvReader, &args));
    EXPECT_EQ(std::string(args.name), "Next");
    EXPECT_EQ(args.a[0], 42);
}

TEST(StatementReader, StopsAtTheEndOfTheTextWithoutMovingTheCursor) {
    const char* cases[] = {"", "no statement here", "%Name", "%Name(1,2", "%Name(\"open text;", "%Name(\"x\""};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        fixtures::LoadScriptText(kSysText, text);
        ScriptCursor at{kSysText, 0};
        CommandArguments args;
        EXPECT_FALSE(ReadStatement(at, kAdvReader, &args));
        EXPECT_EQ(at.offset, 0u);
    }
}

} // namespace
