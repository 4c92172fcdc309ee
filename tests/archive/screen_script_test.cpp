// The statement form every screen-script dialect shares, and the runner over a dialect's table of names.
#include "archive/screen_script.h"
#include "common/state.h"
#include "lib/screen_script_writer.h"
#include "platform/headless/headless.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds short script texts to the statement reader and to the command runner and compares what
// comes out. The reader cases collect statements through ReadAll, which calls
// ReadScreenScriptStatement with one moving cursor until it returns false. The runner cases go
// through RunEntry, which builds an archive in memory, finds one entry and runs it against
// kDialect, whose handlers append to the global g_Ran. That log has to be cleared before a run, or
// the traces of an earlier run would count. The archive cases instead have OpenScreenScript take
// its file from a temporary folder.
std::vector<uint8_t> AsBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

struct Read {
    std::string name;
    std::vector<uint32_t> numbers;
};

// Every statement of a text as the top-level reader takes them, up to the end mark.
std::vector<Read> ReadAll(const std::string& text, int slots = kScreenScriptSlots, NameEnd end = NameEnd::Parenthesis) {
    const std::vector<uint8_t> bytes = AsBytes(text);
    std::vector<Read> out;
    size_t cursor = 0;
    ScreenScriptStatement s;
    while (ReadScreenScriptStatement(bytes, &cursor, slots, end, &s)) {
        EXPECT_LE(cursor, bytes.size());
        out.push_back(Read{s.name, std::vector<uint32_t>(s.a, s.a + kScreenScriptSlots)});
    }
    return out;
}

// Pads the list with zeros to a full row, so one comparison also covers the slots a statement
// leaves unset. The list may hold at most kScreenScriptSlots values, since std::copy does not
// check the room.
std::vector<uint32_t> Numbers(std::initializer_list<uint32_t> first) {
    std::vector<uint32_t> all(kScreenScriptSlots, 0);
    std::copy(first.begin(), first.end(), all.begin());
    return all;
}

// Inside a list just digits and commas count: -5 gives 5, 1 2 joins to 12, and quotes, letters, +
// and $ are passed over. Values wrap at 32 bits, so 4294967296 becomes 0. A ; ends the statement
// even without the closing parenthesis.
TEST(ScreenScriptStatement, ReadsNamesAndUnsignedNumbersAsTheFormSays) {
    struct Case {
        const char* text;
        const char* name;
        std::vector<uint32_t> numbers;
    } cases[] = {
        {"%SetMenu( 10 , 20 , 30 );", "SetMenu", Numbers({10, 20, 30})},
        {"%SetMenu(10,20,30 );", "SetMenu", Numbers({10, 20, 30})},
        {"%SetObject(-5);", "SetObject", Numbers({5})},
        {"%X(1 2);", "X", Numbers({12})},
        {"%X();", "X", Numbers({})},
        {"%X(1,2;", "X", Numbers({1, 2})},
        {"%X(\"7\"+x,$8);", "X", Numbers({7, 8})},
        {"%X(4294967296,4294967295);", "X", Numbers({0, 4294967295u})},
        {"comment line\r\n// more\r\n%X(3);", "X", Numbers({3})},
    };
    for (const Case& c : cases) {
        const std::vector<Read> read = ReadAll(c.text);
        ASSERT_EQ(read.size(), 1u) << c.text;
        EXPECT_EQ(read[0].name, c.name) << c.text;
        EXPECT_EQ(read[0].numbers, c.numbers) << c.text;
    }
}

TEST(ScreenScriptStatement, KeepsTheDialectsSlotsAndDropsTheRest) {
    std::string list;
    for (int i = 1; i <= 22; ++i) list += std::to_string(i) + (i < 22 ? "," : "");
    const std::vector<Read> twenty = ReadAll("%X(" + list + ");");
    ASSERT_EQ(twenty.size(), 1u);
    for (int i = 0; i < kScreenScriptSlots; ++i) EXPECT_EQ(twenty[0].numbers[size_t(i)], uint32_t(i + 1));
    const std::vector<Read> sixteen = ReadAll("%X(" + list + ");", kScreenScriptShortSlots);
    EXPECT_EQ(sixteen[0].numbers[15], 16u);
    EXPECT_EQ(sixteen[0].numbers[16], 0u) << "past the dialect's slots nothing is kept";
}

TEST(ScreenScriptStatement, EndsAtTheEndMarkBetweenStatementsOnly) {
    const std::vector<Read> read = ReadAll("%A(1,$2);$%B(3);");
    ASSERT_EQ(read.size(), 1u) << "a $ in a list is ignored; one between statements ends the script";
    EXPECT_EQ(read[0].numbers, Numbers({1, 2}));
}

TEST(ScreenScriptStatement, AStatementWithoutParenthesesSwallowsTheNextOne) {
    // Names end at the opening parenthesis here, so %Foo; has no end of its own and its name runs
    // on to the ( of SetMenu.
    const std::vector<Read> read = ReadAll("%Foo;%SetMenu(1);%B(2);");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "Foo;%SetMenu");
    EXPECT_EQ(read[1].name, "B");
    // The If blocks' reader ends names at ";" too.
    const std::vector<Read> block =
        ReadAll("%else;%endif();%SetMenu(1);", kScreenScriptSlots, NameEnd::ParenthesisOrSemicolon);
    ASSERT_EQ(block.size(), 3u);
    EXPECT_EQ(block[0].name, "else");
    EXPECT_EQ(block[1].name, "endif");
    EXPECT_EQ(block[2].numbers, Numbers({1}));
}

TEST(ScreenScriptStatement, TheEndOfTheTextActsAsTheEndMark) {
    // A statement cut off by the end of the text is dropped whole, even when its name and numbers
    // are already there, as in %SetMenu(1,2.
    for (const char* text : {"", "%", "%SetMe", "%SetMenu(1,2", "text without statements"})
        EXPECT_TRUE(ReadAll(text).empty()) << text;
    // The reader skips the 45 bytes past the limit and still finds the list, so the long name
    // costs no statement.
    const std::vector<Read> longName = ReadAll("%" + std::string(300, 'N') + "(1);");
    ASSERT_EQ(longName.size(), 1u);
    EXPECT_EQ(longName[0].name, std::string(255, 'N')) << "a name is cut at 255 bytes";
}

// A dialect of two names that records what ran.
std::vector<std::string> g_Ran;
void RecordA(ScreenScriptRun&, const ScreenScriptStatement& s) { g_Ran.push_back("A" + std::to_string(s.a[0])); }
void RecordB(ScreenScriptRun&, const ScreenScriptStatement& s) { g_Ran.push_back("B" + std::to_string(s.a[0])); }
// Setting ended makes the runner stop after this statement, so %B(1);%Stop();%B(2);$ logs just B1.
void Stop(ScreenScriptRun& run, const ScreenScriptStatement&) { run.ended = true; }
// A stands twice with different handlers, so %A(2); logs A2 and then B2: the runner goes on
// through the table after a match.
constexpr ScreenScriptCommand kDialect[] = {{"A", RecordA}, {"B", RecordB}, {"A", RecordB}, {"Stop", Stop}};

std::vector<std::string> RunEntry(const std::vector<std::string>& entries, int32_t entry) {
    Bytes archive = BuildScreenScriptArchive(entries);
    std::vector<uint8_t> text(archive.begin(), archive.end());
    // The built archive has the form of the file on disk; this pass turns it into the readable
    // text that FindScreenScriptEntry and the runner expect.
    ScrambleScriptArchive(&text);
    // The start is set to the end of the text first, so a lookup that leaves it alone makes the
    // run find nothing.
    ScreenScript script{text, text.size()};
    FindScreenScriptEntry(script.text, entry, &script.start);
    g_Ran.clear();
    RunScreenScript(script, kScreenScriptSlots, kDialect, std::size(kDialect));
    return g_Ran;
}

TEST(RunScreenScript, ComparesEveryNameAndRunsOnlyItsEntry) {
    const std::vector<std::string> entries = {"%A(1);$", "%A(2);%SetChartObject(9);%B(3);$%A(4);", "%B(5);$"};
    EXPECT_EQ(RunEntry(entries, 1), (std::vector<std::string>{"A2", "B2", "B3"}))
        << "each comparison stands alone; another dialect's name and what follows $ do nothing";
    EXPECT_EQ(RunEntry(entries, 2), (std::vector<std::string>{"B5"}));
    EXPECT_TRUE(RunEntry(entries, 3).empty()) << "an entry outside the index runs nothing";
    EXPECT_EQ(RunEntry({"%B(1);%Stop();%B(2);$"}, 0), (std::vector<std::string>{"B1"}));
    // %B(2) lacks its ; when the text ends, so it is dropped and B1 alone remains.
    EXPECT_EQ(RunEntry({"%B(1);%B(2)"}, 0), (std::vector<std::string>{"B1"})) << "the text ends without $";
}

class ScreenScriptArchive : public fixtures::InTempFolder {};

TEST_F(ScreenScriptArchive, AMissingArchiveShowsItsBoxAndRequestsTheExit) {
    platform::headless::TakeMessageBoxes();
    for (int attempt = 0; attempt < 2; ++attempt) {
        g_ExitRequested = 0;
        ScreenScript script;
        EXPECT_FALSE(OpenScreenScript(0, &script));
        EXPECT_EQ(g_ExitRequested, 1);
        const auto boxes = platform::headless::TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << "one box per attempt";
        EXPECT_EQ(boxes[0].text, fixtures::Sjis("エラーコード[0x17854606]"));
        EXPECT_EQ(boxes[0].caption, fixtures::Sjis("ファイルが存在しません。"));
    }
    // The flag is global; it is put back so that later tests do not start with an exit requested.
    g_ExitRequested = 0;
}

TEST_F(ScreenScriptArchive, OpensAnEntryOfTheScrambledFile) {
    // The archive is written as built, without the ScrambleScriptArchive call RunEntry makes,
    // because OpenScreenScript has to undo that form itself.
    folder_.Write("data06.odn", BuildScreenScriptArchive({"%A(1);$", "%B(2);$"}));
    ScreenScript script;
    ASSERT_TRUE(OpenScreenScript(1, &script));
    g_Ran.clear();
    RunScreenScript(script, kScreenScriptSlots, kDialect, std::size(kDialect));
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"B2"}));
}

} // namespace
