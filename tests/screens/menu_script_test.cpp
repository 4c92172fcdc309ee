// The menu-script dialect: what each statement writes into the menu tables, the If blocks, the load labels and
// what the drawing statements leave in the background.
#include "archive/save_thumbnail.h"
#include "archive/system_files.h"
#include "common/effect_records.h"
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "lib/save_slot_writer.h"
#include "platform/files.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/animations.h"
#include "scene/glyph_rasterizer.h"
#include "scene/menu_state.h"
#include "scene/text_layout.h"
#include "screens/menu_script.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "scene/adv_compositor_fixture.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Words = std::vector<int32_t>;

// Turns a record into its 32-bit words, so that one comparison covers all of its fields, including
// those a statement should have left alone.
template <typename Record> Words WordsOf(const Record& r) {
    static_assert(sizeof(Record) % 4 == 0);
    Words words(sizeof(Record) / 4);
    std::memcpy(words.data(), &r, sizeof(Record));
    return words;
}

// The tables are globals that outlive a test, so they are cleared before and after it, and between
// cases where one must not see another's records. Flags and counters are zeroed too: a test sets
// its own after this call.
void ClearTables() {
    std::memset(g_MenuItems, 0, sizeof g_MenuItems);
    std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
    std::memset(g_ObjectMoves, 0, sizeof g_ObjectMoves);
    std::memset(g_RollRecords, 0, sizeof g_RollRecords);
    std::memset(g_LinkRecords, 0, sizeof g_LinkRecords);
    std::memset(g_TitleAnimes, 0, sizeof g_TitleAnimes);
    std::memset(g_AnimationSlots, 0, sizeof g_AnimationSlots);
    std::memset(g_Flags, 0, sizeof g_Flags);
    std::memset(g_Counters, 0, sizeof g_Counters);
    std::memset(g_LongCounters, 0, sizeof g_LongCounters);
    std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
    std::memset(g_Effects, 0, sizeof g_Effects);
    g_EffectsOff = 0;
}

// The text run as a menu script from its start (the end mark added).
void RunMenu(const std::string& text, int32_t slot = 0) {
    // The script is built in memory, so no archive is needed. The slot is the animation slot that
    // %SetFrame and %SetFile write to. A failed ASSERT ends only this function, not the test that
    // called it.
    ScreenScript script;
    const std::string all = text + "$";
    script.text.assign(all.begin(), all.end());
    ASSERT_TRUE(RunMenuScriptText(script, slot));
}

class MenuScriptTest : public ::testing::Test {
protected:
    void SetUp() override { ClearTables(); }
    void TearDown() override { ClearTables(); }
};

TEST_F(MenuScriptTest, EachStatementWritesItsRecord) {
    // Inputs for statements that read a value: counter 7 appears as 42 in the first %SetValue
    // case, and unlock flags 10 and 12 of row 1 serve the second %SetValue and %LinkExtraMenu.
    g_Counters[7] = 42;
    g_UnlockFlags[1][10] = 1;
    g_UnlockFlags[1][12] = 1;
    // The tables are not cleared between cases, and one case relies on it: %SetAnimeParts runs on
    // roll record 3 after %RollAnime has filled it, replaces the first four words with 11 to 14
    // and keeps the rest, such as 700 and 6.
    struct Case {
        const char* statement;
        const void* record;
        Words words;
    } cases[] = {
        {"%SetMenu(10,20,30,40,50,60,7,3);", &g_MenuItems[3], {10, 20, 30, 40, 0, 0, 50, 60, 1, 7, 0, 0}},
        {"%SetMenu_Flg(1,2,3,4,5,6,7,8,9);", &g_MenuItems[8], {1, 2, 3, 4, 0, 0, 5, 6, 1, 7, 9, 0}},
        {"%SetMenu_Cnt(1,2,3,4,5,6,7,9,10,5);", &g_MenuItems[9], {1, 2, 3, 4, 0, 0, 5, 6, 1, 7, 10, 5}},
        {"%SetPageButton(1,2,3,4,5,6,7,10);", &g_MenuItems[10], {1, 2, 3, 4, 5, 6, 0, 0, 2, 7, 0, 0}},
        {"%SetExtraMenu(1,2,3,4,5,6,7,11,2,900);", &g_MenuItems[11], {1, 2, 3, 4, 0, 0, 5, 6, 2, 7, 2, 900}},
        {"%SetMovieModeMenu(1,2,3,4,5,6,12,7);", &g_MenuItems[12], {1, 2, 5, 6, 0, 0, 3, 4, 1, 7, 0, 0}},
        {"%SetSymtemMenu(1,2,3,4,5,6,13);", &g_MenuItems[13], {1, 2, 5, 6, 0, 0, 3, 4, 256, 0, 0, 0}},
        {"%SetMovieModeAutoMatic(1,2,3,4,5,6,7,8,9,14);", &g_MenuItems[14], {2, 3, 4, 5, 8, 9, 6, 7, 4, 0, 0, 0}},
        {"%SetRbutton(12);", &g_MenuItems[31], {0, 0, 0, 0, 0, 0, 0, 0, 1, 12, 0, 0}},
        {"%SetObject(1,2,3,4,5,6,7);", &g_MenuObjects[7], {1, 2, 3, 4, 5, 6, 0, 0, 1, 0, 0, 0}},
        {"%SetObjectEx(1,2,3,4,5,6,8,99);", &g_MenuObjects[8], {1, 2, 3, 4, 5, 6, 0, 0, 2, 0, 0, 99}},
        {"%SetValue(1,2,3,4,5,6,2,7,9);", &g_MenuObjects[9], {1, 2, 3, 4, 5, 6, 0, 0, 2, 42, 0, 42}},
        {"%SetValue(1,2,3,4,5,6,5,12,10);", &g_MenuObjects[10], {1, 2, 3, 4, 5, 6, 0, 0, 2, 1, 0, 1}},
        {"%RollAnime(5,1,2,30,4,700,6,8,3);", &g_RollRecords[3], {1, 2, 30, 4, 700, 6, 0, 0, 1, 3, 5, 8}},
        {"%SetAnimeParts(11,12,13,14,0,0,0,0,0,3);", &g_RollRecords[3], {11, 12, 13, 14, 700, 6, 0, 0, 1, 3, 5, 8}},
        {"%SelectAnime(5,1,2,30,4,0,6,8,4);", &g_RollRecords[4], {1, 2, 30, 4, 0, 6, 0, 0, 16, 8, 5, 8}},
        {"%SelectAnime(5,1,2,30,4,900,6,8,6);", &g_RollRecords[6], {1, 2, 30, 4, 900, 6, 0, 0, 16, 1, 5, 8}},
        {"%RollLink(9,1,2,3,4,5);", &g_LinkRecords[5], {1, 0, 2, 3, 0, 0, 0, 0, 2, 0, 4, 0}},
        {"%LinkPopUp(6,1,2,3,4,5,6);", &g_LinkRecords[6], {1, 2, 5, 6, 3, 4, 0, 0, 32, 0, 0, 0}},
        {"%LinkExtraMenu(7,5,1,10,100,200,30,40,8,9);", &g_LinkRecords[7], {92, 191, 8, 9, 30, 40, 0, 0, 16, 5, 0, 2}},
    };
    for (const Case& c : cases) {
        RunMenu(c.statement);
        // Twelve words, 48 bytes, are compared whichever table the record is in, which lets items,
        // objects, rolls and links share one list of cases.
        Words got(12);
        std::memcpy(got.data(), c.record, 48);
        EXPECT_EQ(got, c.words) << c.statement;
    }
    EXPECT_EQ(g_Effects[9].kind, 1) << "SetObject and SetValue mark the objects as shown";
}

TEST_F(MenuScriptTest, ASecondSetMenuKeepsTheExtraCellAndTheCondition) {
    // Three statements write item 3 in turn. %SetExtraMenu leaves the condition 2, 900 and
    // %SetPageButton the extra cell 11, 12. The last %SetMenu replaces the position, size, source,
    // kind and target but touches neither of those pairs.
    RunMenu("%SetExtraMenu(1,2,3,4,5,6,7,3,2,900);%SetPageButton(9,9,9,9,11,12,8,3);%SetMenu(10,20,30,40,50,60,70,3);");
    EXPECT_EQ(WordsOf(g_MenuItems[3]), (Words{10, 20, 30, 40, 11, 12, 50, 60, 1, 70, 2, 900}));
}

TEST_F(MenuScriptTest, StatementsNamingAnythingOutsideItsTableAreIgnored) {
    g_Flags[3] = 1;
    // Most cases use the first index past a table, such as 48 for the items or 32 for the rolls.
    // 4294967295 is the largest 32-bit value: with a count of 1 added it wraps to 0, so a range
    // check that simply adds the two would let it through. In %LinkExtraMenu, a start of 1020 with
    // a count of 5 reaches 1024, one past the last flag of a row.
    const char* statements[] = {
        "%SetMenu(1,1,1,1,1,1,1,48);",
        "%SetMenu_Flg(1,1,1,1,1,1,1,2,100);",
        "%SetMenu_Cnt(1,1,1,1,1,1,1,2,4294967295,1);",
        "%SetExtraMenu(1,1,1,1,1,1,1,2,3,0);",
        "%SetExtraMenu(1,1,1,1,1,1,1,2,0,1024);",
        "%SetObject(1,1,1,1,1,1,4294967295);",
        "%SetValue(1,1,1,1,1,1,1,100,2);",
        "%SetValue(1,1,1,1,1,1,3,10,2);",
        "%SetValue(1,1,1,1,1,1,6,1024,2);",
        "%RollAnime(1,1,1,1,1,1,1,1,32);",
        "%RollAnime(48,1,1,1,1,1,1,1,2);",
        "%SetAnimeParts(1,1,1,1,0,0,0,0,0,32);",
        "%RollLink(0,1,1,1,1,32);",
        "%LinkPopUp(32,1,1,1,1,1,1);",
        "%LinkExtraMenu(2,5,0,1020,1,1,1,1,1,1);",
        "%LinkExtraMenu(2,1,0,4294967295,1,1,1,1,1,1);",
        "%LinkExtraMenu(2,1,3,0,1,1,1,1,1,1);",
        "%LinkExtraMenu(3,30,0,0,1,1,1,1,1,1);", // none of the 30 flags is set: the link stays as it was
        "%SetTitleAnime(3,1,1,1,1,1);",
        "%ObjectFrame(1,1,1,1,1,1,1,1,1,32,0);",
        "%ObjectFrame(1,1,1,1,1,1,1,1,1,0,3);",
        "%SetFrame(1,1,1,1,1,1,1,32);",
        "%SetFile(1,1,32);",
        "%QuickLoadMenu(48);",
        "%SetAnimeObject(1,1,1,1,1,1,1,1,1,48);",
        "%WriteObject(1,1,8,1,1,1,48);",
        "%SetMovieModeAutoMatic(1,1,1,1,1,1,1,1,1,4294967295);",
    };
    // A byte copy of the whole item table, so a stray write to any item shows, not only one to the
    // item named.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(g_MenuItems),
                                      reinterpret_cast<uint8_t*>(g_MenuItems) + sizeof g_MenuItems);
    // Nothing is cleared between statements, so one that does write makes the later ones fail as
    // well; the first failure is the one to look at.
    for (const char* statement : statements) {
        // Slot 1 is a valid slot, so %SetFrame and %SetFile are turned away for their frame number
        // 32 and not for the slot.
        RunMenu(statement, 1);
        EXPECT_EQ(std::memcmp(before.data(), g_MenuItems, sizeof g_MenuItems), 0) << statement;
        for (const PartRecord& o : g_MenuObjects) EXPECT_EQ(o.kind, 0) << statement;
        // The OR is zero only when both fields are zero, so one check covers the kind and the
        // position.
        for (const RollRecord& r : g_RollRecords) EXPECT_EQ(r.kind | r.x, 0) << statement;
        for (const LinkRecord& l : g_LinkRecords) EXPECT_EQ(l.kind | l.x, 0) << statement;
        for (const TitleAnimeRecord& t : g_TitleAnimes) EXPECT_EQ(WordsOf(t), WordsOf(TitleAnimeRecord{})) << statement;
        EXPECT_EQ(WordsOf(g_AnimationSlots[1]), WordsOf(AnimationSlot{})) << statement;
    }
}

// Marker statements: item n placed, so that a run shows which branches ran.
std::string Mark(int n) { return "%SetMenu(0,0,8,8,0,0,0," + std::to_string(n) + ");"; }
// Gives the marked items by index, not in the order they ran, so the expected lists are in
// ascending order.
std::vector<int> Marked() {
    std::vector<int> marked;
    for (int i = 0; i < kMenuItemCount; ++i)
        if (g_MenuItems[i].kind != 0) marked.push_back(i);
    return marked;
}

TEST_F(MenuScriptTest, IfBlocksRunOneBranchAndSkipNestedBlocksWhole) {
    // Test 3 of %IfCounter against 5 holds at 5, 19 and 21 but not at 4 or 20. Test 1 of %IfFlag
    // holds while the flag is 0, so a flag of 1 sends the script to the else branch. In the nested
    // case of a false branch, the inner %else must not be taken for the outer one: marks 1 to 4
    // are skipped and only 5 and 6 run. With %IfLCounter inside a false block, the first %endif
    // already ends the block, so mark 2 runs and the second %endif() changes nothing.
    struct Case {
        const char* why;
        int counter;
        uint8_t flag;
        std::string script;
        std::vector<int> marked;
    } cases[] = {
        {"IfCounter test 3 at 4", 4, 0, "%IfCounter(0,5,3);" + Mark(1) + "%else;" + Mark(2) + "%endif;", {2}},
        {"at 5", 5, 0, "%IfCounter(0,5,3);" + Mark(1) + "%else;" + Mark(2) + "%endif;", {1}},
        {"at 19", 19, 0, "%IfCounter(0,5,3);" + Mark(1) + "%else;" + Mark(2) + "%endif;", {1}},
        {"at 20", 20, 0, "%IfCounter(0,5,3);" + Mark(1) + "%else;" + Mark(2) + "%endif;", {2}},
        {"at 21", 21, 0, "%IfCounter(0,5,3);" + Mark(1) + "%else;" + Mark(2) + "%endif;", {1}},
        {"IfFlag test 2 is false", 0, 1, "%IfFlag(0,2);" + Mark(1) + "%else;" + Mark(2) + "%endif;" + Mark(3), {2, 3}},
        {"a nested block in a false branch",
         0,
         1,
         "%IfFlag(0,1);" + Mark(1) + "%IfOmake(0,0,1);" + Mark(2) + "%else;" + Mark(3) + "%endif;" + Mark(4) +
             "%else;" + Mark(5) + "%endif;" + Mark(6),
         {5, 6}},
        {"a nested block in a true branch",
         0,
         0,
         "%IfFlag(0,1);%IfCounter(0,0,1);" + Mark(1) + "%else;" + Mark(2) + "%endif;" + Mark(3) + "%else;" + Mark(4) +
             "%endif;",
         {1, 3}},
        {"IfLCounter's else does not run",
         0,
         0,
         "%IfLCounter(0,0,1);" + Mark(1) + "%else;" + Mark(2) + "%endif;" + Mark(3),
         {1, 3}},
        {"inside a block IfLCounter is not counted: its endif closes the outer block",
         0,
         1,
         "%IfFlag(0,1);%IfLCounter(0,0,1);" + Mark(1) + "%endif;" + Mark(2) + "%endif();" + Mark(3),
         {2, 3}},
        {"$ in a block ends the script", 0, 0, "%IfFlag(0,1);" + Mark(1) + "$" + Mark(2) + "%endif;" + Mark(3), {1}},
        {"an index outside its table makes the test false",
         0,
         0,
         "%IfCounter(100,0,1);" + Mark(1) + "%else;" + Mark(2) + "%endif;%IfFlag(4294967295,1);" + Mark(3) +
             "%else();" + Mark(4) + "%endif();",
         {2, 4}},
    };
    for (const Case& c : cases) {
        // Clearing comes first because it also zeroes the counter and the flag that the case then
        // sets.
        ClearTables();
        g_Counters[0] = uint8_t(c.counter);
        g_Flags[0] = c.flag;
        RunMenu(c.script);
        EXPECT_EQ(Marked(), c.marked) << c.why;
    }
}

TEST_F(MenuScriptTest, InsideABlockOnlyItsCommandsRun) {
    // Flag 0 is 0, so the block is entered. %RollAnime and %SetTitleAnime are passed over there
    // although they work outside a block, while %SetObject and %SetRbutton still write their
    // records.
    RunMenu("%IfFlag(0,1);%RollAnime(0,1,1,8,8,0,0,2,0);%SetTitleAnime(0,1,1,1,1,1);%SetObject(1,1,8,8,0,0,0);"
            "%SetRbutton(5);%endif;");
    EXPECT_EQ(g_RollRecords[0].kind, 0);
    EXPECT_EQ(g_TitleAnimes[0].state, 0);
    EXPECT_EQ(g_MenuObjects[0].kind, 1);
    EXPECT_EQ(g_MenuItems[kRightClickItem].target, 5);
}

TEST_F(MenuScriptTest, SetSkipSkipsStatementsOfTheRunningScript) {
    // %SetSkip moves the cursor of the running script, not that of the menu text it stands in.
    // Each statement here is 5 characters long, so the % signs are at 0, 5, 10 and 15; skipping 2
    // stops after the one at 5, at offset 6.
    fixtures::LoadScriptText(kSysText, "%A();%B();%C();%D();");
    RunMenu("%SetSkip(2);");
    EXPECT_EQ(g_ScriptCursor.offset, 6u) << "just past the second statement's %";
    // The cursor must not move even part of the way when the count cannot be met.
    RunMenu("%SetSkip(4294967295);");
    EXPECT_EQ(g_ScriptCursor.offset, 6u) << "more statements than the text holds: the cursor stays";
}

TEST_F(MenuScriptTest, AnimationFramesGoIntoTheScriptsSlot) {
    // The record puts the fifth and sixth numbers first, so 1 to 6 are stored as 5, 6, 1, 2, 3, 4;
    // the seventh is the duration and the last picks the frame. %SetFile gives only a picture, 11,
    // and a duration, 12, for frame 10.
    RunMenu("%SetFrame(1,2,3,4,5,6,7,9);%SetFile(11,12,10);", 2);
    const AnimationSlotFrame& frame = g_AnimationSlots[2].frames[9];
    EXPECT_EQ(std::vector<int32_t>(frame.geometry, frame.geometry + 6), (std::vector<int32_t>{5, 6, 1, 2, 3, 4}));
    EXPECT_EQ(frame.duration, 7);
    EXPECT_EQ(g_AnimationSlots[2].frames[10].imageNumber, 11);
    EXPECT_EQ(g_AnimationSlots[2].frames[10].duration, 12);
    // The earlier statements wrote frames 9 and 10, so frame 0 is still zero in each slot unless
    // this one got through.
    RunMenu("%SetFrame(1,2,3,4,5,6,7,0);", 5);
    for (const AnimationSlot& slot : g_AnimationSlots) EXPECT_EQ(slot.frames[0].duration, 0) << "slot 5 is no slot";
}

TEST_F(MenuScriptTest, TitleAnimationsTakeAtMost32Segments) {
    // The 40 segments asked for are cut to 32, which makes 31 the last segment %ObjectFrame can
    // fill. Its first eight numbers go to the position, size, source and step, and the ninth to
    // the frame count.
    RunMenu("%SetTitleAnime(2,40,3,50,32,9);%ObjectFrame(1,2,3,4,5,6,7,8,9,31,2);");
    const TitleAnimeRecord& title = g_TitleAnimes[2];
    EXPECT_EQ(title.segmentCount, 32);
    EXPECT_EQ(std::vector<int32_t>({title.cells, title.restFrames, title.cellWidth, title.extra, title.state}),
              (std::vector<int32_t>{3, 50, 32, 9, 1}));
    const TitleAnimeSegment& s = title.segments[31];
    EXPECT_EQ(std::vector<int32_t>({s.frames, s.startX, s.startY, s.width, s.height, s.srcX, s.srcY, s.stepX, s.stepY}),
              (std::vector<int32_t>{9, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(MenuScriptTest, SetAnimeObjectStartsTheMoveByItsDirection) {
    // Kind 4 is an object on the move, kind 1 one that stands in place at once. Directions 0 and 1
    // start with width 0, 2 and 3 with height 0. Direction 1 takes its source from the cell's
    // right edge, 48 + 64 = 112, and direction 2 from its bottom edge, 96 + 40 = 136. Directions 4
    // and 5 start at full size, 20 to the right or left of x 100. Speed 0 stops the move in
    // direction 2 but not in 4, and direction 6 gives none.
    struct Case {
        uint32_t direction, speed;
        bool effectsOff;
        int32_t kind;
        Words move; // x, y, width, height, source x, source y (when sliding)
    } cases[] = {
        {0, 10, false, 4, {1100, 200, 0, 40, 48, 96}},
        {1, 10, false, 4, {-300, 200, 0, 40, 112, 96}},
        {2, 10, false, 4, {100, -300, 64, 0, 48, 136}},
        {3, 10, false, 4, {100, 600, 64, 0, 48, 96}},
        {4, 10, false, 4, {120, 200, 64, 40, 48, 96}},
        {5, 10, false, 4, {80, 200, 64, 40, 48, 96}},
        {4, 0, false, 4, {120, 200, 64, 40, 48, 96}},
        {0, 10, true, 1, {}},
        {2, 0, false, 1, {}},
        {6, 10, false, 1, {}},
    };
    for (const Case& c : cases) {
        ClearTables();
        g_EffectsOff = c.effectsOff ? 1 : 0;
        RunMenu("%SetAnimeObject(100,200,64,40,48,96," + std::to_string(c.speed) + ",30," +
                std::to_string(c.direction) + ",6);");
        const PartRecord& object = g_MenuObjects[6];
        // The object keeps its final place and size in either case; only the move record holds the
        // starting cell.
        EXPECT_EQ(WordsOf(object), (Words{100, 200, 64, 40, 48, 96, 0, 0, c.kind, 0, 0, int32_t(c.direction)}))
            << c.direction;
        // Without a slide there is no starting cell to compare, and the case leaves its move list
        // empty.
        if (c.kind != 4) continue;
        const ObjectMoveRecord& move = g_ObjectMoves[6];
        EXPECT_EQ((Words{move.x, move.y, move.width, move.height, move.srcX, move.srcY}), c.move) << c.direction;
        EXPECT_EQ(move.value, 30) << "the delay";
        EXPECT_EQ(move.secondValue, int32_t(c.speed)) << "the speed";
    }
}

TEST_F(MenuScriptTest, QuickLoadMenuGreysTheItemOnlyWithoutAQuickSave) {
    fixtures::TempFolder folder;
    // The quick save is looked up relative to the current folder, which belongs to the whole
    // process, so it is put back at the end for the tests that follow.
    const std::string previous = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(folder.path()));
    // The first pass runs without a quick save and writes one at its end, so the second pass finds
    // it. Without the save the item gets kind 0 and its object's source moves left by one cell
    // width, from 128 to 64; the same 64 goes into the move record.
    for (int with = 0; with < 2; ++with) {
        ClearTables();
        RunMenu("%SetMenu(0,0,8,8,0,0,1,4);%SetObject(300,40,64,20,128,0,4);%QuickLoadMenu(4);");
        EXPECT_EQ(g_MenuItems[4].kind, with == 0 ? 0 : 1);
        EXPECT_EQ(g_MenuObjects[4].srcX, with == 0 ? 64 : 128);
        EXPECT_EQ(g_ObjectMoves[4].srcX, with == 0 ? 64 : 0);
        platform::CreateDirectory("data");
        folder.Write("data/save99.odn", BuildQuickSaveFile(""));
    }
    platform::SetCurrentFolder(previous);
}

// The layers, a folder for the saves and the glyphs of the host font.
class LoadLabelTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        ClearTables();
        ASSERT_TRUE(AllocateLayers());
        ASSERT_TRUE(InitTextRenderer(0));
        // ClearTables does not cover the slot times, and the tests below read a year of 0 as no
        // time stored.
        std::memset(g_SaveSlotTimes, 0, sizeof g_SaveSlotTimes);
        ASSERT_TRUE(platform::CreateDirectory("data"));
    }
    void TearDown() override {
        // The reverse of the order in SetUp: the text renderer goes before the layers.
        DestroyTextRenderer();
        FreeLayers();
        ClearTables();
        fixtures::InTempFolder::TearDown();
    }
    // A size other than 0 cuts or pads the built file to that length, which is how a save that is
    // too short is made. In the time, the second word is the month, 3, and the sixth the minute,
    // 7; the tests read both back.
    void WriteSave(int slot, const std::string& title, size_t size = 0) {
        SaveSlotContents contents;
        const uint16_t time[8] = {2024, 3, 2, 5, 9, 7, 4, 0};
        std::copy(std::begin(time), std::end(time), contents.time);
        contents.title = title;
        Bytes file = BuildSaveSlotFile(contents);
        if (size != 0) file.resize(size);
        char name[32];
        std::snprintf(name, sizeof name, "data/save%02d.odn", slot);
        folder_.Write(name, file);
    }
    // The top band of the label as the layout lays the text out on a plane of its own.
    static std::vector<uint8_t> ExpectedBand(std::string text) {
        // The title is padded with zero bytes to 52, and that whole length is passed to the
        // layout.
        text.resize(52, '\0');
        std::vector<uint8_t> plane(880 * 160 * 3);
        RenderMessageText(text.data(), text.size(), GlyphPlane{plane.data(), 880, 160}, false);
        // Only the first 32 of the 160 rows are kept, the height of one label band.
        plane.resize(32 * 880 * 3);
        return plane;
    }
    static std::vector<uint8_t> Band(int n) {
        // The bands lie one after another, 32 * 880 * 3 = 84480 bytes each, so band 2 starts at
        // byte 168960.
        const uint8_t* band = g_ScratchLayer + size_t(n) * 32 * 880 * 3;
        return std::vector<uint8_t>(band, band + 32 * 880 * 3);
    }
};

TEST_F(LoadLabelTest, ASaveGivesItsTitleAndTimeAndAnItemThatLoadsIt) {
    const std::string title = fixtures::Sjis("丘の上で");
    WriteSave(3, title);
    // A known fill shows which bands the label wrote to.
    std::memset(g_ScratchLayer, 0x77, kScratchLayerBytes);
    RunMenu("%SetLoadMenu(40,120,3,2);");
    // The 3 is the save to load and the last word is 1 because that save exists; it becomes 0 when
    // there is none.
    EXPECT_EQ(WordsOf(g_MenuItems[2]), (Words{40, 120, 435, 20, 0, 0, 400, 0, 1, 3, 0, 1}));
    EXPECT_EQ(g_SaveSlotTimes[3].month, 3);
    EXPECT_EQ(g_SaveSlotTimes[3].minute, 7);
    const std::vector<uint8_t> band = Band(2);
    EXPECT_EQ(band, ExpectedBand(title));
    // The expected band comes from the same text renderer, so two empty bands would also match;
    // this rules that out.
    EXPECT_NE(std::count(band.begin(), band.end(), 0), std::ptrdiff_t(band.size())) << "the title has glyphs";
    EXPECT_EQ(Band(1), std::vector<uint8_t>(32 * 880 * 3, 0x77)) << "other bands stay";
    for (size_t i = 0; i < 384; ++i) ASSERT_EQ(g_GlyphCanvas[i], 255);
}

TEST_F(LoadLabelTest, NoSaveOrAShortOneGivesTheDashLabel) {
    WriteSave(2, fixtures::Sjis("短い"), 159453);
    const std::vector<uint8_t> dashes = ExpectedBand(fixtures::Sjis("－－－－－－－－－－－－－－－－－－"));
    // Save 1 has no file and save 2 is too short. Both are treated alike: the item is still placed
    // with its target, but its condition value is 0 and no time is stored.
    for (int save : {1, 2}) {
        RunMenu("%SetLoadMenu(40,120," + std::to_string(save) + ",0);");
        EXPECT_EQ(g_MenuItems[0].conditionValue, 0) << save;
        EXPECT_EQ(g_MenuItems[0].target, save) << save;
        EXPECT_EQ(g_MenuItems[0].kind, 1) << save;
        EXPECT_EQ(Band(0), dashes) << save;
        EXPECT_EQ(g_SaveSlotTimes[save].year, 0) << save;
    }
}

TEST_F(LoadLabelTest, SavesPastTheTimeTableAndItemsPastTheBandsStayInBounds) {
    // The save itself is valid, so the item and its condition are written as usual. Only the
    // writes that would land outside, in the time table or the scratch layer, are left out.
    WriteSave(40, fixtures::Sjis("四十"));
    std::memset(g_ScratchLayer, 0x55, kScratchLayerBytes);
    const std::vector<uint8_t> scratch(g_ScratchLayer, g_ScratchLayer + kScratchLayerBytes);
    RunMenu("%SetLoadMenu(40,120,40,30);");
    EXPECT_EQ(g_MenuItems[30].conditionValue, 1) << "the save is there";
    for (const SaveTimeStamp& time : g_SaveSlotTimes) EXPECT_EQ(time.year, 0) << "no slot time for save 40";
    EXPECT_TRUE(std::equal(scratch.begin(), scratch.end(), g_ScratchLayer)) << "item 30 has no band";
    // The same save on the last item that has a band shows that the limit is not set one too low.
    RunMenu("%SetLoadMenu(40,120,40,21);");
    EXPECT_EQ(Band(21), ExpectedBand(fixtures::Sjis("四十"))) << "band 21 is the last the layer holds";
}

class BackgroundDrawingTest : public MenuScriptTest {
protected:
    void SetUp() override {
        MenuScriptTest::SetUp();
        DetectCpuFeatures();
        ASSERT_TRUE(AllocateLayers());
        for (size_t i = 0; i < kFrameBytes; ++i) {
            // Neighbouring bytes differ by 7, so no pixel has three equal values. A line of colour
            // 1,1,1 therefore changes each pixel it lands on, and Changed cannot overlook a point.
            g_BackgroundLayer[i] = uint8_t(i * 7);
            g_PartsImage[i] = uint8_t(i * 13 + 5);
            // A mask of one value throughout: %WriteObject is expected to draw at full strength
            // whatever it holds.
            g_PartsMask[i] = 0;
        }
        before_.assign(g_BackgroundLayer, g_BackgroundLayer + kFrameBytes);
    }
    void TearDown() override {
        FreeLayers();
        MenuScriptTest::TearDown();
    }
    // The background pixels (buffer row, column) that changed, and to what.
    std::vector<std::pair<int, int>> Changed() const {
        // Collected in memory order, by row and then by column, which is why the expected points
        // are sorted before they are compared.
        std::vector<std::pair<int, int>> changed;
        for (size_t p = 0; p < kFrameBytes / 3; ++p)
            if (std::memcmp(&before_[p * 3], &g_BackgroundLayer[p * 3], 3) != 0)
                changed.push_back({int(p / 800), int(p % 800)});
        return changed;
    }
    std::vector<uint8_t> before_;
};

TEST_F(BackgroundDrawingTest, LinesLandRowsCountedFrom479AndDottedOnesEveryFifthPoint) {
    // A point at height y lands in buffer row 479 - y, so 5,10 is row 469 and a height of 480
    // would be row -1. On the shallow line, column 2 is at height 2 * 3 / 9 = 0.67, which rounds
    // to 1, row 478; column 1, at 0.33, stays in row 479.
    struct Case {
        const char* why;
        std::string statement;
        std::vector<std::pair<int, int>> points; // buffer row, column
    } cases[] = {
        {"one point", "%LineSprite(0,0,0,0,255,128,1);", {{479, 0}}},
        {"a shallow line rounds to the nearest row",
         "%LineSprite(0,0,9,3,1,1,1);",
         {{479, 0}, {479, 1}, {478, 2}, {478, 3}, {478, 4}, {477, 5}, {477, 6}, {477, 7}, {476, 8}, {476, 9}}},
        {"a steep line", "%LineSprite(5,10,6,13,1,1,1);", {{466, 6}, {467, 6}, {468, 5}, {469, 5}}},
        {"below row 0 nothing lands", "%LineSprite(0,480,10,480,1,1,1);", {}},
        {"dotted over 7 steps: points 0 and 5", "%LineSpriteEx(0,0,7,0,1,1,1);", {{479, 0}, {479, 5}}},
        {"dotted over 10 steps: the end too", "%LineSpriteEx(0,0,10,0,1,1,1);", {{479, 0}, {479, 5}, {479, 10}}},
        {"a line starting far outside is not drawn", "%LineSprite(5000,0,0,0,1,1,1);", {}},
        {"the walk out of the layer stops",
         "%LineSprite(795,0,2000000000,0,1,1,1);",
         {{479, 795}, {479, 796}, {479, 797}, {479, 798}, {479, 799}}},
    };
    for (const Case& c : cases) {
        // Restored for each case, so that points of an earlier line are not counted again.
        std::memcpy(g_BackgroundLayer, before_.data(), kFrameBytes);
        RunMenu(c.statement);
        std::vector<std::pair<int, int>> got = Changed();
        std::vector<std::pair<int, int>> want = c.points;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.why;
    }
    std::memcpy(g_BackgroundLayer, before_.data(), kFrameBytes);
    RunMenu("%LineSprite(3,2,3,2,10,20,30);");
    // Height 2 gives row 479 - 2 = 477. The statement names red, green, blue, while the layer
    // stores blue first.
    const uint8_t* pixel = g_BackgroundLayer + (477 * 800 + 3) * 3;
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 3), (std::vector<uint8_t>{30, 20, 10})) << "blue, green, red";
}

TEST_F(BackgroundDrawingTest, WriteObjectStampsTheCellClippedAndWithoutItsMask) {
    // The cell is 16 wide but starts at 792, so only the 8 columns up to the right edge at 800 are
    // drawn. The record still keeps the full width of 16.
    RunMenu("%WriteObject(792,300,16,4,100,50,3);");
    EXPECT_EQ(WordsOf(g_MenuObjects[3]), (Words{792, 300, 16, 4, 100, 50, 0, 0, 0, 0, 0, 0})) << "kind unchanged";
    std::vector<uint8_t> expected = before_;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 8; ++i)
            for (int c = 0; c < 3; ++c) {
                // Rows count from 599 here, not from 479 as for the lines: height 300 is buffer
                // row 299, and source height 50 is row 549.
                const size_t to = (size_t(599 - (300 + k)) * 800 + size_t(792 + i)) * 3 + size_t(c);
                const size_t from = (size_t(599 - (50 + k)) * 800 + size_t(100 + i)) * 3 + size_t(c);
                expected[to] = compositor_test::Step(expected[to], g_PartsImage[from], 255);
            }
    // The whole frame is compared, so a write beyond the clipped cell would fail the test too.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), g_BackgroundLayer));
}

TEST_F(MenuScriptTest, LoadFileReadsThePictureIntoTheBufferItNames) {
    fixtures::TempFolder folder;
    ::Picture picture = MakePicture(800, 600, Rgb{10, 20, 30}, 200);
    folder.Write("data01.odn", BuildIndexedArchive({PackRunLength4(picture)}, OffsetBase::FileStart));
    const std::string previous = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(folder.path()));
    // This fixture only clears tables, so the test allocates the layers itself and frees them at
    // its end.
    ASSERT_TRUE(AllocateLayers());
    // Buffer 0 is the parts image and 1 the first character image; 7 stands for the other numbers,
    // which go to the second character image.
    for (uint32_t buffer : {0u, 1u, 7u}) {
        // All three are zeroed before each load, so the 30 of an earlier round cannot pass for
        // this one. That 30 is the picture's blue, the first byte of a pixel.
        for (uint8_t* layer : {g_PartsImage, g_CharacterImage0, g_CharacterImage1}) std::memset(layer, 0, kFrameBytes);
        RunMenu("%LoadFile(" + std::to_string(buffer) + ",0);");
        uint8_t* expected = buffer == 0 ? g_PartsImage : (buffer == 1 ? g_CharacterImage0 : g_CharacterImage1);
        for (uint8_t* layer : {g_PartsImage, g_CharacterImage0, g_CharacterImage1})
            EXPECT_EQ(layer[0] == 30, layer == expected) << buffer;
    }
    FreeLayers();
    platform::SetCurrentFolder(previous);
}

} // namespace
