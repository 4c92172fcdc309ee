// The name lists: a name's line number plus the list's base, the lists' line limits and the byte-exact lines.
#include "script/name_lists.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test writes its own lists, and the line "n<i>" sits at index i, so an expected result can
// be read straight off the name.
class NameListTest : public fixtures::InTempFolder {
protected:
    // Lines "n0" .. "n<count - 1>", each ended by a single LF.
    void WriteNumbered(const std::string& list, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "n" + std::to_string(i) + "\n";
        folder_.WriteText(list, text);
    }
};

// The files are longer than the limits on purpose, so that -1 comes from the limit and not from
// the end of the file. data01.lst and data05.lst are searched up to index 100, data00.lst up to
// 201: "n201" with base 3 gives 204, "n202" gives -1. The upper-case spelling still finds the file
// but misses the limit.
TEST_F(NameListTest, ANameGivesItsLinePlusTheBaseWithinTheListsLimit) {
    WriteNumbered("data01.lst", 150);
    WriteNumbered("data05.lst", 150);
    WriteNumbered("data00.lst", 250);
    WriteNumbered("other.lst", 400);
    struct Case {
        const char *name, *list;
        int32_t base, result;
    } cases[] = {
        {"n0", "data01.lst", 10, 10},    {"n100", "data01.lst", 10, 110}, {"n101", "data01.lst", 10, -1},
        {"n5", "data05.lst", 0, 5},      {"n100", "data05.lst", 0, 100},  {"n101", "data05.lst", 0, -1},
        {"n201", "data00.lst", 3, 204},  {"n202", "data00.lst", 3, -1},   {"n399", "other.lst", 1, 400},
        {"n101", "DATA01.LST", 10, 111}, // another spelling is another list: no limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNameInList(c.name, c.list, c.base), c.result) << c.name << " in " << c.list;
}

// With base 10 the first line gives 10 and the second 11, so the result also shows how many lines
// were counted before the match. An overlong line must count once: if it were read in pieces,
// "beta" after 300 bytes would come out higher than 11.
TEST_F(NameListTest, LinesAreComparedWholeAndByteForByte) {
    struct Case {
        const char* what;
        std::string text, name;
        int32_t result;
    } cases[] = {
        {"CR LF line ends match no name", "alpha\r\nbeta\r\n", "beta", -1},
        {"the CR is part of the line", "alpha\r\nbeta\r\n", "beta\r", 11},
        {"letter case counts", "Alpha\nbeta\n", "alpha", -1},
        {"a prefix is not the line", "alphabet\nalpha\n", "alpha", 11},
        {"a last line without its LF", "alpha\nbeta", "beta", 11},
        {"an empty line is a line", "\n\nbeta\n", "beta", 12},
        {"a Shift-JIS name", fixtures::Sjis("ユキ\nハル\n"), fixtures::Sjis("ハル"), 11},
        {"a line of 255 bytes still matches", "a\n" + std::string(255, 'x') + "\n", std::string(255, 'x'), 11},
        {"one of 256 bytes never does", "a\n" + std::string(256, 'x') + "\n", std::string(256, 'x'), -1},
        {"and counts as one line", std::string(300, 'x') + "\nbeta\n", "beta", 11},
        {"an empty list", "", "beta", -1},
    };
    for (const Case& c : cases) {
        folder_.WriteText("data01.lst", c.text);
        EXPECT_EQ(FindNameInList(c.name.c_str(), "data01.lst", 10), c.result) << c.what;
    }
}

// The failure value is a bare -1, without the base added, the same as for a name that is not in
// the list.
TEST_F(NameListTest, AMissingListFindsNothing) { EXPECT_EQ(FindNameInList("n0", "data01.lst", 10), -1); }

} // namespace
