// Paging through the history in the window: commands 40001 and 40002 by mode, wait and history, the view's colour
// and kept parts picture, the way out, the measured record, and a frame of the view.
#include "app/backlog_paging.h"
#include "app/menu_commands.h"
#include "archive/system_ini.h"
#include "scene/adv_compositor_fixture.h"
#include "scene/menu_state.h"
#include "scene/text_layout.h"
#include "screens/full_log.h"
#include "support/box_glyphs.h"

#include <climits>
#include <string>

namespace {

using namespace compositor_test;
using fixtures::Kana;

constexpr uint32_t kBack = 40001, kForward = 40002;

// Record r holds r + 4 characters, so the cells shown name the record.
int32_t CellsOf(int32_t r) { return r + 4; }

// The record is cleared first, so a shorter text leaves nothing of an earlier one behind and the
// name and flags start fresh.
void PutMessage(int32_t r, int32_t cells, int32_t name = 0) {
    BacklogRecord& record = g_Backlog[r];
    record = BacklogRecord{};
    const std::string text = Kana(cells, r);
    std::memcpy(record.text, text.data(), text.size());
    // The colour names its record: record 2 gets 12, 22, 32, so a restored colour shows where it
    // was taken from.
    record.textColor[0] = uint8_t(10 + r);
    record.textColor[1] = uint8_t(20 + r);
    record.textColor[2] = uint8_t(30 + r);
    record.nameWindow = name;
}

// Any letter other than 'b' pages forward: "bbf" is two steps back and one forward.
void Send(const std::string& commands) {
    for (char c : commands) HandleMenuCommand(0, c == 'b' ? kBack : kForward);
}

// Starts each test outside the view with a shown message of four cells. The paging state is
// global, so the cursor and the previous mode are reset both before and after a test.
class BacklogPaging : public CompositorTest {
protected:
    void SetUp() override {
        // The base set-up goes first so that it cannot replace the values given below.
        CompositorTest::SetUp();
        FreeFullLogScreen();
        g_ScreenWidth = 800;
        g_PrevGameMode = 0;
        g_SystemLocked = 0;
        ResetBacklogCursor();
        g_Effects[6].kind = kKindShown;
        g_Effects[6].height = CellsOf(0);
    }
    void TearDown() override {
        ResetBacklogCursor();
        g_PrevGameMode = 0;
        CompositorTest::TearDown();
    }
    // The current message and `count` history records, each with its text.
    static void History(int32_t count) {
        // The count is inclusive of record 0: History(2) fills records 0, 1 and 2 with 4, 5 and 6
        // cells and leaves record 3 as it was.
        for (int32_t r = 0; r <= count; ++r) PutMessage(r, CellsOf(r));
    }
    fixtures::UsingBoxGlyphs glyphs_;
};

// Each row starts from one combination of mode, click wait, history and cursor, sends its commands
// and checks where paging ended. For example, "bbf" over two history records goes to 1, 2 and back
// to 1, so the view stays open in mode 6 with record 1's five cells.
TEST_F(BacklogPaging, BackAndForwardByModeWaitAndHistory) {
    struct Case {
        const char* what;
        // `history` counts the filled records after record 0, and `cursor` is where the paging
        // starts.
        int32_t mode, clickWait, history, cursor;
        void (*setUp)();
        const char* commands;
        int32_t cursorAfter, modeAfter, shown; // shown: the record whose cells record 6 counts, -1 untouched
    } cases[] = {
        {"a waiting message: back opens the view at record 1", 0, 1, 2, 0, nullptr, "b", 1, 6, 1},
        {"back again shows record 2", 0, 1, 2, 0, nullptr, "bb", 2, 6, 2},
        {"a third back stops at the empty record 3", 0, 1, 2, 0, nullptr, "bbb", 2, 6, 2},
        {"forward once shows record 1 again", 0, 1, 2, 0, nullptr, "bbf", 1, 6, 1},
        {"forward twice returns to the current message", 0, 1, 2, 0, nullptr, "bbff", 0, 0, 0},
        {"forward outside the view does nothing", 0, 1, 2, 0, nullptr, "f", 0, 0, -1},
        {"mode 1 waits as mode 0", 1, 1, 2, 0, nullptr, "bf", 0, 1, 0},
        {"no click awaited in mode 0", 0, 0, 2, 0, nullptr, "b", 0, 0, -1},
        {"an empty history", 0, 1, 0, 0, nullptr, "b", 0, 0, -1},
        {"Ctrl held", 0, 1, 2, 0, [] { platform::headless::SetKeyDown(platform::Key::Ctrl, true); }, "b", 0, 0, -1},
        {"no message shown", 0, 1, 2, 0, [] { g_Effects[6].kind = 0; }, "b", 0, 0, -1},
        {"the View viewer (mode 23)", 23, 1, 2, 0, nullptr, "b", 0, 23, -1},
        {"the picture viewer pages nothing", 12, 1, 2, 0, nullptr, "b", 0, 12, -1},
        {"the history stops at record 63", 6, 1, 64, 62, nullptr, "bb", 63, 6, 63},
        {"a button choice: from its cursor 1 back shows record 2", 9, 0, 3, 1, [] { g_Effects[22].kind = 1; }, "b", 2,
         6, 2},
        {"back twice and forward twice return to the choice at its floor 1", 9, 0, 3, 1, [] { g_Effects[22].kind = 1; },
         "bbff", 1, 9, 66},
        {"the single button", 28, 0, 3, 1, nullptr, "bf", 1, 28, 66},
        {"the choice window counts as a choice", 63, 0, 3, 1, nullptr, "bf", 1, 63, 66},
        {"the choice window: back", 63, 0, 3, 1, nullptr, "b", 2, 6, 2},
        {"a text choice keeps its answers", 10, 0, 3, 0, [] { g_Effects[22].kind = 0; }, "b", 0, 10, -1},
        {"a text choice of the all-text modes", 34, 0, 3, 0, [] { g_Effects[22].kind = 0; }, "b", 0, 34, -1},
        {"a button choice of the all-text modes", 34, 0, 3, 1, [] { g_Effects[22].kind = 1; }, "b", 2, 6, 2},
        {"a click wait in mode 11 is not paged", 11, 1, 3, 1, [] { g_Effects[22].kind = 1; }, "b", 1, 11, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture, so each has to start from a fresh scene.
        ResetScene();
        g_Effects[6].kind = kKindShown;
        // No message has -1 cells, so the value survives only when the commands show nothing.
        g_Effects[6].rate = -1;
        // Clears what a longer row left behind; otherwise the record after the history's end would
        // not be empty and paging would run on.
        for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
        History(c.history);
        // Record 66 is the text expected when paging returns to a choice. Its 20 cells match no
        // other record that a row expects to see.
        PutMessage(66, 20);
        g_GameMode = c.mode;
        // No row expects mode 7 afterwards, so a return to this stale value instead of the mode
        // the view was opened from would fail.
        g_PrevGameMode = c.mode == 6 ? 0 : 7;
        g_ClickWait = c.clickWait;
        SetBacklogCursor(c.cursor);
        // Runs after the common state so that a row can override it, as the row without a shown
        // message does with record 6.
        if (c.setUp != nullptr) c.setUp();
        Send(c.commands);
        EXPECT_EQ(GetBacklogCursor(), c.cursorAfter);
        EXPECT_EQ(g_GameMode, c.modeAfter);
        // Record 2 gives 6 cells, record 66 gives 20, and -1 expects the marker set above to be
        // untouched.
        const int32_t cells = c.shown < 0 ? -1 : c.shown == 66 ? 20 : CellsOf(c.shown);
        EXPECT_EQ(g_Effects[6].rate, cells);
        if (c.shown >= 0) {
            EXPECT_EQ(g_Effects[6].level, 255);
        }
    }
}

// A cursor outside 0 to 63 falls back to 0 and is not clamped: 64 gives 0, not 63. The setter
// returns the value it kept, which must agree with the getter.
TEST_F(BacklogPaging, TheCursorKeepsToTheRecordsTheViewPagesThrough) {
    const struct {
        int32_t given, kept;
    } cases[] = {{0, 0}, {1, 1}, {63, 63}, {64, 0}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(SetBacklogCursor(c.given), c.kept) << c.given;
        EXPECT_EQ(GetBacklogCursor(), c.kept) << c.given;
    }
}

TEST_F(BacklogPaging, PagingStopsSkipAndAutoAndCapsAPlainRecordAtThreeLines) {
    History(1);
    PutMessage(1, 100); // four lines
    g_ClickWait = 1;
    g_SkipActive = 1;
    g_AutoActive = 1;
    // A value other than 0, so that the reset checked below can be seen.
    g_Effects[6].param = 77;
    Send("b");
    EXPECT_EQ(g_SkipActive, 0);
    EXPECT_EQ(g_AutoActive, 0);
    // Three lines of 26 cells make 78; the 100 cells of the record would need a fourth.
    EXPECT_EQ(g_Effects[6].rate, 78);
    EXPECT_EQ(g_Effects[6].param, 0);
}

// Opens the view from a message or a choice, checks what it changed, spoils the parts picture and
// leaves by one of the two ways. Everything the view replaced must then be back: mode, cursor,
// parts picture, text colour, cell count, name and glyphs.
TEST_F(BacklogPaging, TheViewShowsTheBacklogColourOverAKeptPartsPictureAndTheWayOutPutsThemBack) {
    struct Case {
        const char* what;
        int32_t mode, clickWait, cursor;
        // Only the second letter is read: 'f' sends the forward command, anything else calls
        // LeaveBacklogView directly. The first step is back in every row.
        const char* commands; // to the view and out again
        // `floorRecord` is the record whose text colour must return: 0 for a message, 1 for a
        // choice.
        int32_t floorRecord, cursorAfter, cellsAfter;
    } cases[] = {
        {"a waiting message, out by 40002", 0, 1, 0, "bf", 0, 0, CellsOf(0)},
        {"a waiting message, out by a click", 0, 1, 0, "bb", 0, 0, CellsOf(0)},
        {"the choice window, out by 40002", 63, 0, 1, "bf", 1, 1, 20},
        {"a single button, out by a click", 28, 0, 1, "bb", 1, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScene();
        g_Effects[6].kind = kKindShown;
        History(3);
        g_Backlog[0].nameWindow = 6;
        PutMessage(66, 20);
        // With name cells of 136 by 34, name 6 = 1 * 5 + 1 is column 1 of row 1, so its source
        // corner is (136, 34).
        g_Effects[8].width = 136;
        g_Effects[8].height = 34;
        g_GameMode = c.mode;
        g_ClickWait = c.clickWait;
        SetBacklogCursor(c.cursor);
        Pattern(g_PartsImage, kFrameBytes, 5);
        // Taken before the view opens, since it is compared both with the copy the view keeps and
        // with the picture put back at the end.
        const Frame parts = Snapshot(g_PartsImage);
        platform::headless::SetClock(kT0 + 1234);
        HandleMenuCommand(0, kBack);
        ASSERT_EQ(g_GameMode, 6);
        // The whole canvas takes the backlog colour, not just the pixels under glyphs, so each
        // three-byte pixel is checked.
        for (size_t i = 0; i < size_t(880) * 160 * 3; i += 3)
            ASSERT_TRUE(g_GlyphCanvas[i] == 115 && g_GlyphCanvas[i + 1] == 232 && g_GlyphCanvas[i + 2] == 253) << i;
        EXPECT_TRUE(SameBytes(parts, g_IncomingLayer));
        if (c.clickWait > 0) {
            EXPECT_EQ(uint32_t(g_Effects[7].param), kT0 + 1234) << "the history icon's clock";
        }
        // Whatever the view drew into the parts picture, the way out puts the kept one back.
        std::memset(g_PartsImage, 0x5A, kFrameBytes);
        if (c.commands[1] == 'f')
            HandleMenuCommand(0, kForward);
        else
            LeaveBacklogView();
        EXPECT_EQ(g_GameMode, c.mode);
        EXPECT_EQ(GetBacklogCursor(), c.cursorAfter);
        EXPECT_TRUE(SameBytes(parts, g_PartsImage));
        // For a choice, colour and text come from different records: the colour from record 1, the
        // glyphs and the cell count from record 66.
        const BacklogRecord& floor = g_Backlog[c.floorRecord];
        for (size_t i = 0; i < size_t(880) * 160 * 3; i += 3)
            ASSERT_TRUE(g_GlyphCanvas[i] == floor.textColor[0] && g_GlyphCanvas[i + 1] == floor.textColor[1] &&
                        g_GlyphCanvas[i + 2] == floor.textColor[2])
                << i;
        EXPECT_EQ(g_Effects[6].rate, c.cellsAfter);
        // The name goes back to the current message's: 6 on the five-column grid.
        EXPECT_EQ(g_Effects[8].srcX, 136);
        EXPECT_EQ(g_Effects[8].srcY, 34);
        const std::vector<uint8_t> text = fixtures::BoxGlyphPlane(c.floorRecord == 1 ? std::string(g_Backlog[66].text)
                                                                                     : std::string(g_Backlog[0].text));
        EXPECT_EQ(std::memcmp(g_GlyphMask, text.data(), text.size()), 0) << "the text shown again";
    }
}

TEST_F(BacklogPaging, TheMeasuredCurrentMessageIsRebuiltWhenShownAgain) {
    // "あ/rい": a character, the break and a character take three cells; advances 16 + 3 and the break's 100.
    BacklogRecord& current = g_Backlog[0];
    const char text[] = "\x82\xa0/r\x82\xa2";
    // The size includes the terminating zero, which ends the text inside the record.
    std::memcpy(current.text, text, sizeof text);
    current.measured = 1;
    g_Effects[6].height = 3;
    BacklogRecord& older = g_Backlog[1];
    PutMessage(1, 5);
    // Set after PutMessage, which replaces the whole record and would clear the flag.
    older.measured = 1;
    // Values from 900 up cannot be mistaken for measured positions, so an untouched cell can be
    // told from a rewritten one.
    for (int32_t i = 0; i < 256; ++i) current.cellX[i] = current.cellLine[i] = 900 + i;
    g_ClickWait = 1;
    Send("b");
    EXPECT_EQ(current.cellX[0], 900) << "a history page records nothing in record 0";
    Send("f");
    ASSERT_EQ(g_GameMode, 0);
    const int32_t x[] = {0, 19, 0, 0}, line[] = {0, 0, 1, 0};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(current.cellX[i], x[i]) << "cell " << i;
        EXPECT_EQ(current.cellLine[i], line[i]) << "cell " << i;
    }
    EXPECT_EQ(current.cellX[200], 0) << "the rest is cleared";
    // Left by a click from record 1, the current message keeps its positions.
    Send("b");
    LeaveBacklogView();
    EXPECT_EQ(current.cellX[1], 19);
    EXPECT_EQ(current.cellLine[2], 1);
}

// The view of record 2 by definition: its name cell from the five-column grid, its text in the backlog colour,
// and the history icon at the clock's first frame.
TEST_F(BacklogPaging, FrameOfRecordTwoWithItsName) {
    // Record 2 is the last one filled and has six cells, so two steps back reach it.
    History(2);
    g_Backlog[2].nameWindow = 7;
    g_ClickWait = 1;
    g_Effects[5] = EffectRecord{0, 0, 0, 0, 800, 0, 255, 0, kKindShown, 0};
    g_Effects[6] = EffectRecord{55, 88, 0, 0, 0, CellsOf(0), 255, 0, kKindShown, CellsOf(0)};
    g_Effects[8] = EffectRecord{9, 435, 0, 0, 136, 34, 255, 1, kKindShown, 0};
    Send("bb");
    ASSERT_EQ(GetBacklogCursor(), 2);
    // The expected frame starts from the buffer as it is before composing; name, glyphs and icon
    // are then drawn over it in that order.
    Frame expected = Snapshot(g_FrameBuffer);
    // Name 7 = 1 * 5 + 2 is column 2 of row 1, hence the source corner (2 * 136, 1 * 34).
    Rect(expected, LayerPicture(g_PartsImage, g_PartsMask), 9, 435, 136, 34, 2 * 136, 1 * 34, 255, 0);
    const std::vector<uint8_t> mask = fixtures::BoxGlyphPlane(g_Backlog[2].text);
    // The colour is the same everywhere, so one short run of pixels serves every glyph row.
    std::vector<uint8_t> backlogColour(64 * 3);
    for (size_t i = 0; i < backlogColour.size(); i += 3) {
        backlogColour[i] = 115;
        backlogColour[i + 1] = 232;
        backlogColour[i + 2] = 253;
    }
    // Cells are 32 pixels apart in the mask but 24 in the frame, so neighbours overlap by 8: cell
    // 1 reads from mask column 32 and is drawn at 55 + 24 - 1 = 78. Row offset r = 32 takes mask
    // row 0 and r = 1 takes row 31.
    for (int32_t j = 0; j < CellsOf(2); ++j)
        for (int32_t r = 32; r >= 1; --r)
            GlyphRow(expected, 88 + 1 + r, 55 + 24 * j - 1, backlogColour.data(),
                     CanvasPixel(mask.data(), 32 - r, j * 32), 32, 255);
    Rect(expected, LayerPicture(g_PartsImage, g_PartsMask), 706, 540, 32, 32, 256, 300, 255, 0);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
}

} // namespace
