// The flag and counter commands: what each writes, where the script goes on, and what it refuses.
#include "archive/system_files.h"
#include "commands/cmd_flags.h"
#include "common/rand15.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Flags, counters, long counters, unlock flags (index row x 1,024 + element) and the window-mode option.
enum class T : uint8_t { F, C, L, U, W };
// Names one entry by table and index, so a row can state its setup and its expected changes in the
// same form. The index is ignored for W, which is a single byte. The value is kept at 32 bits for
// the long counters, and Put narrows it for the byte tables.
struct Cell {
    T table;
    int32_t index;
    int32_t value;
};

// A private copy of the five global tables, used both to set a row's starting state and to hold
// what is expected afterwards. The array sizes come from the same constants that bound the
// commands' indexes, so a table that grows is covered here too.
struct Tables {
    uint8_t flags[kFlagCount], counters[kFlagCount];
    int32_t longs[kLongCounterCount];
    uint8_t unlock[kUnlockRows][kUnlockColumns];
    uint8_t windowMode;
    // Compares member by member rather than the whole struct at once, because padding after the
    // byte arrays may hold leftover values that would make equal tables differ. Since whole tables
    // are compared, a stray write to a cell the row never mentions also fails the row.
    bool operator==(const Tables& o) const {
        return std::memcmp(flags, o.flags, sizeof flags) == 0 &&
               std::memcmp(counters, o.counters, sizeof counters) == 0 &&
               std::memcmp(longs, o.longs, sizeof longs) == 0 && std::memcmp(unlock, o.unlock, sizeof unlock) == 0 &&
               windowMode == o.windowMode;
    }
    // Does no range check, so the before and after lists must hold only indexes inside the tables.
    // Rows that test an index past a table put it in the command's arguments and leave it out of
    // the cells.
    void Put(const Cell& c) {
        switch (c.table) {
        case T::F: flags[c.index] = uint8_t(c.value); break;
        case T::C: counters[c.index] = uint8_t(c.value); break;
        case T::L: longs[c.index] = c.value; break;
        // Undoes the flattened index: kU2 + 1023 is 3,071, which divides into row 2 and leaves
        // element 1,023. An index that ran past a row's last element would silently land in the
        // next row.
        case T::U: unlock[c.index / kUnlockColumns][c.index % kUnlockColumns] = uint8_t(c.value); break;
        case T::W: windowMode = uint8_t(c.value); break;
        }
    }
};

// Fills each member from its global and leaves any padding unset, which is harmless because the
// comparison never reads padding. The sizes are those of the copy, so each global has to be at
// least as large as its member here.
Tables Current() {
    Tables t;
    std::memcpy(t.flags, g_Flags, sizeof t.flags);
    std::memcpy(t.counters, g_Counters, sizeof t.counters);
    std::memcpy(t.longs, g_LongCounters, sizeof t.longs);
    std::memcpy(t.unlock, g_UnlockFlags, sizeof t.unlock);
    t.windowMode = g_WindowModeFlag;
    return t;
}

// The counterpart of Current. It overwrites the five tables completely, so nothing that an earlier
// row wrote can reach the next one, and rows can be added, removed or reordered freely.
void Install(const Tables& t) {
    std::memcpy(g_Flags, t.flags, sizeof t.flags);
    std::memcpy(g_Counters, t.counters, sizeof t.counters);
    std::memcpy(g_LongCounters, t.longs, sizeof t.longs);
    std::memcpy(g_UnlockFlags, t.unlock, sizeof t.unlock);
    g_WindowModeFlag = t.windowMode;
}

// These values index the offsets array in the table test, so their order must match it: no move
// gives offset 0, true gives 1 and false gives 3.
constexpr int kNoBranch = 0, kTrue = 1, kFalse = 2;
// Added to an element number to form the flat index that Put splits again: kU1 + 7 is 1,031, row 1
// and element 7.
constexpr int32_t kU1 = kUnlockColumns; // unlock row 1
constexpr int32_t kU2 = 2 * kUnlockColumns;

// One call of one command. The before cells are laid over zeroed tables, and the after cells are
// laid over that result, so a cell listed in before and absent from after must keep its value. An
// empty after list therefore claims that the command writes nothing. The what text is the only
// thing that identifies a failing row.
struct Row {
    const char* what;
    const char* name;
    std::vector<int32_t> args;
    std::vector<Cell> before, after; // after: the cells that change
    int branch;
    // The command's return value, placed last so that rows expecting 1 can leave it out. A row
    // expecting 0, such as those for SubCount+, GetModeFlag and GetMultiFlag, has to spell it out.
    int32_t result = 1;
};

// Starts at flag 1 because a 0 in the argument list would end GetFlag's list early. With lastValue
// 0 only flag 10 is clear, so a command that stopped after nine arguments would wrongly report
// true.
std::vector<Cell> TenFlags(int32_t lastValue) {
    std::vector<Cell> cells;
    for (int32_t i = 1; i <= 10; ++i) cells.push_back({T::F, i, i == 10 ? lastValue : 1});
    return cells;
}

// Sets elements 0 to count - 1 of one row. A run of 300 separates the two counting commands: the
// byte counter keeps 300 - 256 = 44 while the long counter keeps 300. A run of 9 leaves element 9
// clear, which is the last one in the list of nine. The count must not exceed a row's columns, or
// the run spills into the next row.
std::vector<Cell> UnlockRun(int32_t row, int32_t count) {
    std::vector<Cell> cells;
    for (int32_t i = 0; i < count; ++i) cells.push_back({T::U, row * kUnlockColumns + i, 1});
    return cells;
}

// One row a line.
// clang-format off
const Row kRows[] = {
    // setting
    {"SetFlag", "SetFlag", {5}, {}, {{T::F, 5, 1}}, kNoBranch},
    {"EraseFlag", "EraseFlag", {5}, {{T::F, 5, 1}}, {{T::F, 5, 0}}, kNoBranch},
    {"SetOmake at the last element", "SetOmake", {2, 1023}, {}, {{T::U, kU2 + 1023, 1}}, kNoBranch},
    {"EraseOmake", "EraseOmake", {1, 7}, {{T::U, kU1 + 7, 1}}, {{T::U, kU1 + 7, 0}}, kNoBranch},
    {"SetCount keeps the low eight bits", "SetCount", {3, 300}, {}, {{T::C, 3, 44}}, kNoBranch},
    {"AddCount 100 + 200 clamps to 255", "AddCount", {3, 200}, {{T::C, 3, 100}}, {{T::C, 3, 255}}, kNoBranch},
    {"AddCount of a negative clamps to 0", "AddCount", {3, -30}, {{T::C, 3, 10}}, {{T::C, 3, 0}}, kNoBranch},
    {"AddCount of INT_MAX", "AddCount", {3, INT_MAX}, {{T::C, 3, 10}}, {{T::C, 3, 255}}, kNoBranch},
    {"SumCount 10 - 30 clamps to 0", "SumCount", {3, 30}, {{T::C, 3, 10}}, {{T::C, 3, 0}}, kNoBranch},
    {"SumCount of a negative clamps to 255", "SumCount", {3, -250}, {{T::C, 3, 10}}, {{T::C, 3, 255}}, kNoBranch},
    {"SumCount of INT_MIN", "SumCount", {3, INT_MIN}, {{T::C, 3, 10}}, {{T::C, 3, 255}}, kNoBranch},
    // the four operations on byte counters
    {"SubCount adds and clamps", "SubCount", {1, 2, 3, 0}, {{T::C, 2, 200}, {T::C, 3, 100}}, {{T::C, 1, 255}},
     kNoBranch},
    {"SubCount 3 - 5 gives 0", "SubCount", {1, 2, 3, 1}, {{T::C, 2, 3}, {T::C, 3, 5}}, {{T::C, 1, 0}}, kNoBranch},
    {"SubCount 20 x 20 gives 255", "SubCount", {1, 2, 3, 2}, {{T::C, 2, 20}, {T::C, 3, 20}}, {{T::C, 1, 255}},
     kNoBranch},
    {"SubCount divides for any other operation", "SubCount", {1, 2, 3, 7}, {{T::C, 2, 17}, {T::C, 3, 5}},
     {{T::C, 1, 3}}, kNoBranch},
    {"SubCount by zero leaves the target", "SubCount", {1, 2, 3, 3}, {{T::C, 1, 9}, {T::C, 2, 17}}, {}, kNoBranch},
    {"SubCount onto an operand", "SubCount", {2, 2, 3, 0}, {{T::C, 2, 5}, {T::C, 3, 6}}, {{T::C, 2, 11}}, kNoBranch},
    // long counters: 32-bit, wrapping
    {"SetLCount", "SetLCount", {2, -7}, {}, {{T::L, 2, -7}}, kNoBranch},
    {"AddLCount wraps", "AddLCount", {2, 1}, {{T::L, 2, INT_MAX}}, {{T::L, 2, INT_MIN}}, kNoBranch},
    {"SumLCount wraps", "SumLCount", {2, 1}, {{T::L, 2, INT_MIN}}, {{T::L, 2, INT_MAX}}, kNoBranch},
    {"SubLCount subtracts without a bound", "SubLCount", {0, 1, 2, 1}, {{T::L, 1, 5}, {T::L, 2, 7}},
     {{T::L, 0, -2}}, kNoBranch},
    {"SubLCount's product wraps", "SubLCount", {0, 1, 2, 2}, {{T::L, 1, 65536}, {T::L, 2, 65537}},
     {{T::L, 0, 65536}}, kNoBranch},
    {"SubLCount INT_MIN / -1", "SubLCount", {0, 1, 2, 3}, {{T::L, 1, INT_MIN}, {T::L, 2, -1}},
     {{T::L, 0, INT_MIN}}, kNoBranch},
    {"SubLCount divides toward zero", "SubLCount", {0, 1, 2, 3}, {{T::L, 1, -7}, {T::L, 2, 2}}, {{T::L, 0, -3}},
     kNoBranch},
    {"SubLCount by zero leaves the target", "SubLCount", {0, 1, 2, 3}, {{T::L, 0, 4}, {T::L, 1, 9}}, {}, kNoBranch},
    {"SubCount+ takes a byte counter as y", "SubCount+", {0, 1, 2, 2}, {{T::L, 1, 1000}, {T::C, 2, 3}},
     {{T::L, 0, 3000}}, kNoBranch, 0},
    {"SubCount+ by a zero counter", "SubCount+", {0, 1, 2, 3}, {{T::L, 0, 4}, {T::L, 1, 1000}}, {}, kNoBranch, 0},
    // averages
    {"GetAverage 1 / 200 gives 1", "GetAverage", {1, 2, 3}, {{T::C, 2, 1}, {T::C, 3, 200}}, {{T::C, 1, 1}},
     kNoBranch},
    {"GetAverage 3 / 1 gives 44", "GetAverage", {1, 2, 3}, {{T::C, 2, 3}, {T::C, 3, 1}}, {{T::C, 1, 44}}, kNoBranch},
    {"GetAverage of nothing is 0", "GetAverage", {1, 2, 3}, {{T::C, 1, 9}, {T::C, 3, 5}}, {{T::C, 1, 0}}, kNoBranch},
    {"GetAverage over zero leaves the target", "GetAverage", {1, 2, 3}, {{T::C, 1, 9}, {T::C, 2, 1}}, {}, kNoBranch},
    {"GetLAverage 1 / 200 gives 1", "GetLAverage", {1, 2, 3}, {{T::L, 2, 1}, {T::L, 3, 200}}, {{T::L, 1, 1}},
     kNoBranch},
    {"GetLAverage's product wraps first", "GetLAverage", {1, 2, 3}, {{T::L, 2, 50000000}, {T::L, 3, 1}},
     {{T::L, 1, 705032704}}, kNoBranch},
    {"GetLAverage of a wrapped INT_MIN over -1", "GetLAverage", {1, 2, 3}, {{T::L, 2, 1 << 29}, {T::L, 3, -1}},
     {{T::L, 1, INT_MIN}}, kNoBranch},
    {"GetLAverage of a negative part is not raised", "GetLAverage", {1, 2, 3},
     {{T::L, 1, 9}, {T::L, 2, -1}, {T::L, 3, 200}}, {{T::L, 1, 0}}, kNoBranch},
    {"GetLAverage over zero leaves the target", "GetLAverage", {1, 2, 3}, {{T::L, 1, 9}, {T::L, 2, 5}}, {},
     kNoBranch},
    // unlock counts
    {"GetOmake+ over a range", "GetOmake+", {1, 4, 3, 5}, {{T::U, kU1 + 3, 1}, {T::U, kU1 + 5, 1}, {T::U, kU1 + 6, 1}},
     {{T::C, 4, 2}}, kNoBranch},
    {"GetOmake+ with first above last", "GetOmake+", {1, 4, 5, 3}, {{T::C, 4, 9}, {T::U, kU1 + 4, 1}},
     {{T::C, 4, 0}}, kNoBranch},
    {"GetOmake+ over a range cut to the row", "GetOmake+", {1, 4, -5, 5000},
     {{T::U, kU1, 1}, {T::U, kU1 + 1023, 1}}, {{T::C, 4, 2}}, kNoBranch},
    {"GetOmake+ keeps the low eight bits", "GetOmake+", {0, 4, 0, 1023}, UnlockRun(0, 300), {{T::C, 4, 44}},
     kNoBranch},
    {"GetLOmake+ counts in full", "GetLOmake+", {0, 4, 0, 1023}, UnlockRun(0, 300), {{T::L, 4, 300}}, kNoBranch},
    {"GetOmake+ of a row past the table", "GetOmake+", {3, 4, 0, 1023}, {{T::C, 4, 9}}, {{T::C, 4, 0}}, kNoBranch},
    // tests: true past one marker, false past two
    {"GetFlag() with a0 0 holds", "GetFlag", {}, {}, {}, kTrue},
    {"GetFlag of two set flags", "GetFlag", {5, 6}, {{T::F, 5, 1}, {T::F, 6, 1}}, {}, kTrue},
    {"GetFlag with one clear", "GetFlag", {5, 6}, {{T::F, 5, 1}}, {}, kFalse},
    {"GetFlag takes a flag only at exactly 1", "GetFlag", {5}, {{T::F, 5, 2}}, {}, kFalse},
    {"GetFlag's list ends at the first 0", "GetFlag", {5, 0, 7}, {{T::F, 5, 1}}, {}, kTrue},
    {"GetFlag's list of ten", "GetFlag", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, TenFlags(1), {}, kTrue},
    {"GetFlag's list of ten ends at a9", "GetFlag", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, TenFlags(0), {}, kFalse},
    {"CheckFlag() with a0 0 fails", "CheckFlag", {}, {{T::F, 0, 1}}, {}, kFalse},
    {"CheckFlag of one set flag", "CheckFlag", {5, 6}, {{T::F, 6, 1}}, {}, kTrue},
    {"CheckFlag of none", "CheckFlag", {5, 6}, {}, {}, kFalse},
    {"CheckFlag's list ends at the first 0", "CheckFlag", {4, 0, 6}, {{T::F, 6, 1}}, {}, kFalse},
    {"GetOmake(1,0) tests element 0 alone", "GetOmake", {1, 0, 5}, {{T::U, kU1, 1}}, {}, kTrue},
    {"GetOmake(1,0) with element 0 clear", "GetOmake", {1, 0}, {{T::U, kU1 + 5, 1}}, {}, kFalse},
    {"GetOmake of a list", "GetOmake", {1, 3, 5}, {{T::U, kU1 + 3, 1}, {T::U, kU1 + 5, 1}}, {}, kTrue},
    {"GetOmake of a list with one clear", "GetOmake", {1, 3, 5}, {{T::U, kU1 + 3, 1}}, {}, kFalse},
    {"GetOmake's list of nine ends at a9", "GetOmake", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, UnlockRun(0, 9), {}, kFalse},
    {"GetOmake of an empty list", "GetOmake", {1, -1}, {}, {}, kTrue},
    {"GetOmake of a row past the table", "GetOmake", {3, 0}, {}, {}, kFalse},
    {"GetCount at the value", "GetCount", {3, 5}, {{T::C, 3, 5}}, {}, kTrue},
    {"GetCount below it", "GetCount", {3, 5}, {{T::C, 3, 4}}, {}, kFalse},
    {"CheckCount equal", "CheckCount", {3, 5}, {{T::C, 3, 5}}, {}, kTrue},
    {"CheckCount not equal", "CheckCount", {3, 5}, {{T::C, 3, 6}}, {}, kFalse},
    {"ComCount equal counters", "ComCount", {3, 4}, {{T::C, 3, 7}, {T::C, 4, 7}}, {}, kTrue},
    {"ComCount a smaller one", "ComCount", {3, 4}, {{T::C, 3, 6}, {T::C, 4, 7}}, {}, kFalse},
    {"CheckLCount equal", "CheckLCount", {2, -7}, {{T::L, 2, -7}}, {}, kTrue},
    {"CheckLCount not equal", "CheckLCount", {2, 7}, {{T::L, 2, -7}}, {}, kFalse},
    {"GetModeFlag with the window mode on", "GetModeFlag", {}, {{T::W, 0, 1}}, {}, kTrue, 0},
    {"GetModeFlag with it off", "GetModeFlag", {}, {}, {}, kFalse, 0},
    {"GetMultiFlag(3,2,5,6) holds", "GetMultiFlag", {3, 2, 5, 6}, {{T::C, 3, 2}, {T::F, 5, 1}, {T::F, 6, 1}}, {},
     kTrue, 0},
    {"GetMultiFlag(3,2,5,6) with the counter at 1", "GetMultiFlag", {3, 2, 5, 6},
     {{T::C, 3, 1}, {T::F, 5, 1}, {T::F, 6, 1}}, {}, kFalse, 0},
    {"GetMultiFlag with a flag clear", "GetMultiFlag", {3, 2, 5, 6}, {{T::C, 3, 2}, {T::F, 5, 1}}, {}, kFalse, 0},
    {"GetMultiFlag of no flags", "GetMultiFlag", {3, 2}, {{T::C, 3, 2}}, {}, kTrue, 0},
    // indexes past the tables (negatives included): writes are ignored, reads give 0
    {"SetFlag 100", "SetFlag", {100}, {}, {}, kNoBranch},
    {"EraseFlag -1", "EraseFlag", {-1}, {}, {}, kNoBranch},
    {"SetOmake of row 3", "SetOmake", {3, 0}, {}, {}, kNoBranch},
    {"SetOmake of element 1024", "SetOmake", {0, 1024}, {}, {}, kNoBranch},
    {"SetCount 100", "SetCount", {100, 5}, {}, {}, kNoBranch},
    {"AddCount from counter 100", "AddCount", {100, 5}, {}, {}, kNoBranch},
    {"SubCount reading counter 100", "SubCount", {1, 100, 2, 0}, {{T::C, 2, 6}}, {{T::C, 1, 6}}, kNoBranch},
    {"AddLCount 10", "AddLCount", {10, 1}, {}, {}, kNoBranch},
    {"SetLCount -1", "SetLCount", {-1, 1}, {}, {}, kNoBranch},
    {"GetLOmake+ into long counter 10", "GetLOmake+", {0, 10, 0, 5}, {{T::U, 1, 1}}, {}, kNoBranch},
    {"GetFlag 100", "GetFlag", {100}, {}, {}, kFalse},
    {"GetCount 100 reads 0", "GetCount", {100, 0}, {}, {}, kTrue},
    {"GetCount 100 against 1", "GetCount", {100, 1}, {}, {}, kFalse},
    {"CheckLCount 10 reads 0", "CheckLCount", {10, 0}, {}, {}, kTrue},
};
// clang-format on

class FlagCommandsTest : public ::testing::Test {
protected:
    // Runs once for the whole table rather than once a row. The commands only move the cursor
    // through this text, so the loop below has to put the cursor back itself.
    void SetUp() override { fixtures::LoadScriptText(kSysText, "#a#b"); }
};

// Each row goes through the same steps: build the start state, install it, derive the expected
// state, run the command, then check return value, tables and cursor. The checks are the non-fatal
// kind, so one failing row does not hide those after it.
TEST_F(FlagCommandsTest, EachStatementWritesItsCellsAndTakesItsBranch) {
    for (const Row& row : kRows) {
        // The braces zero the tables, which lets a row list only its nonzero cells. Rows such as
        // the division by a zero counter depend on this, as they do not list the divisor.
        Tables before{};
        for (const Cell& c : row.before) before.Put(c);
        Install(before);
        // Copied after the before cells are in place, so that the after list needs to name only
        // differences.
        Tables expected = before;
        for (const Cell& c : row.after) expected.Put(c);
        // The previous row may have branched to offset 1 or 3, and a marker search starting from
        // there would land somewhere else, so each row begins at 0.
        g_ScriptCursor = ScriptCursor{kSysText, 0};
        EXPECT_EQ(fixtures::RunCommand(row.name, row.args), row.result) << row.what;
        EXPECT_TRUE(Current() == expected) << row.what;
        // "#a#b": the cursor stays at 0 without a branch, lands after the first marker (1) or the second (3).
        const uint32_t offsets[] = {0, 1, 3};
        // A command without a branch is checked as strictly as one with it: it must leave the
        // offset at 0.
        EXPECT_EQ(g_ScriptCursor.offset, offsets[row.branch]) << row.what;
    }
}

// Checks the arithmetic apart from the generator by passing the draw in. The largest draw reaches
// base + span itself: 1 + 6 gives 7, while 32,766 gives 6.9998 and so 6. For base 0, span -10 and
// draw 16,384 the sum is about -5.0002. Truncation gives -5, stored as 251, where rounding down
// would give -6 and 250.
TEST(RandomCount, IsTheBasePlusTheScaledSpanTruncatedToItsLowEightBits) {
    struct Case {
        int32_t base, span, r;
        // The expected byte after narrowing: 250 + 10 is 260, which leaves 4, and -5 becomes 251.
        uint8_t value;
    } cases[] = {
        {1, 6, 0, 1},    {1, 6, 32766, 6},     {1, 6, 32767, 7},    {250, 10, 32767, 4},
        {-5, 2, 0, 251}, {0, -10, 16384, 251}, {0, 100, 16383, 49}, // 49.998... truncates
    };
    for (const Case& c : cases)
        EXPECT_EQ(RandomCountValue(c.base, c.span, c.r), c.value) << c.base << " " << c.span << " " << c.r;
}

// Draws two numbers, seeds again with the same value, and lets the commands draw the same two.
// This holds only while each command takes exactly one number and they run in this order,
// RandCount using r1 and RandLCount r2.
TEST(RandomCount, TheCommandsDrawFromTheGeneratorIntoTheirCounter) {
    SeedRand15(99);
    const int32_t r1 = Rand15(), r2 = Rand15();
    SeedRand15(99);
    g_Counters[8] = 0;
    // A start value that no result can equal, since the command stores 0 to 255. If RandLCount
    // wrote nothing, the check would fail. The 0 above works likewise, as RandCount's result lies
    // between 10 and 210.
    g_LongCounters[8] = -1;
    fixtures::RunCommand("RandCount", {8, 10, 200});
    fixtures::RunCommand("RandLCount", {8, 300, 1000});
    // The reference: trunc(base + r x span / 32,767), low eight bits.
    EXPECT_EQ(g_Counters[8], uint8_t(int64_t(10 + double(r1) * 200 / 32767)));
    // The long counter could hold the full sum but receives only a byte's worth: a sum of 300
    // would be stored as 44. The outer cast widens that byte again for the comparison.
    EXPECT_EQ(g_LongCounters[8], int32_t(uint8_t(int64_t(300 + double(r2) * 1000 / 32767))));
}

} // namespace
