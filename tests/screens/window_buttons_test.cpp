// The message window's layout scripts: statements into records, what each clearer keeps, the side menu as the
// pointer and the lock move it, a missing archive, and the side menu's frames.
#include "archive/system_ini.h"
#include "lib/screen_script_writer.h"
#include "platform/files.h"
#include "scene/adv_compositor_fixture.h"
#include "screens/window_button_input.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace compositor_test;
using Words = std::vector<int32_t>;

// Flattens a record into twelve numbers in one fixed order, so a single EXPECT_EQ covers the whole
// record and a field that should have stayed zero is checked too. The Words literals in the tests
// below follow this order: position, size, source, hover source, then enabled, cell, open and
// countOrState.
Words WordsOf(const WindowButton& b) {
    return {b.x,         b.y,         b.width,   b.height, b.srcX, b.srcY,
            b.hoverSrcX, b.hoverSrcY, b.enabled, b.cell,   b.open, b.countOrState};
}

// Zeroes the global tables that the layout statements write to. SetUp, TearDown and the
// table-driven tests call it, because part of the layout outlives a newly loaded script and would
// leak from one case into the next. The image and mask planes are not touched here;
// FreeWindowPlanes releases those.
void ClearEverything() {
    std::memset(g_WindowLayout, 0, sizeof g_WindowLayout);
    std::memset(g_WindowParts, 0, sizeof g_WindowParts);
    std::memset(g_SideMenuMarks, 0, sizeof g_SideMenuMarks);
    std::memset(g_Effects, 0, sizeof g_Effects);
    g_FontPosition = FontPosition{};
}

class WindowLayout : public CompositorTest {
protected:
    void SetUp() override {
        CompositorTest::SetUp();
        // Remembered before the switch to the temporary folder, so that TearDown can go back to
        // it.
        previous_ = platform::GetCurrentFolder();
        ASSERT_TRUE(platform::SetCurrentFolder(folder_.path()));
        ClearEverything();
        // The screen and font heights enter the arithmetic of SetFontPosition: with 600 and 24, an
        // argument of 40 becomes row 536. Changing them here changes the expected numbers below.
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        g_FontHeight = 24;
        g_ExitRequested = 0;
        // Empties the queue of message boxes, so the missing-archive test counts only its own.
        platform::headless::TakeMessageBoxes();
    }
    void TearDown() override {
        // The planes outlive a layout, so they are freed here; otherwise the test that expects no
        // plane before the first load would depend on test order.
        FreeWindowPlanes();
        ClearEverything();
        // Done while folder_ still exists: the fixture's members are destroyed only after TearDown
        // returns.
        platform::SetCurrentFolder(previous_);
        CompositorTest::TearDown();
    }
    // Entry i of the vector is the script that LoadWindowLayoutScript(i) reads. The archive lands
    // in the temporary folder, which SetUp has made the current one.
    void WriteLayouts(const std::vector<std::string>& entries) {
        folder_.Write("data06.odn", BuildScreenScriptArchive(entries));
    }
    fixtures::TempFolder folder_;
    std::string previous_;
};

// Each case runs its statements against zeroed tables and then compares whole records, so a
// statement that writes one field too many fails as well as one that writes too few.
TEST_F(WindowLayout, StatementsFillTheirRecords) {
    struct Case {
        const char* statement;
        std::function<void()> check;
    } cases[] = {
        {"%SetWindowMenu_SAVE(10,20,72,20,160,172,161,194,1);",
         [] {
             // The source rows of a menu button are counted from 1 in the script and from 0 in the
             // record: 172 becomes 171 and 194 becomes 193. Columns and the screen position are
             // stored unchanged.
             EXPECT_EQ(WordsOf(g_WindowLayout[2]), (Words{10, 20, 72, 20, 160, 171, 161, 193, 1, 0, 0, 0}));
         }},
        {"%SetWindowMenu_LOG(1,2,8,4,5,6,7,8,0);",
         [] {
             // The same shift (6 to 5, 8 to 7), with the ninth argument 0 leaving the button
             // disabled.
             EXPECT_EQ(WordsOf(g_WindowLayout[12]), (Words{1, 2, 8, 4, 5, 5, 7, 7, 0, 0, 0, 0}));
         }},
        // Row 0 counted from 1 is row -1 (the clipped blit leaves it out); the picture is always enabled.
        {"%SetWindowPos(16,420,768,170,16,0,0,0,0);",
         [] {
             EXPECT_EQ(WordsOf(g_WindowLayout[0]), (Words{16, 420, 768, 170, 16, -1, 0, -1, 1, 0, 0, 0}));
         }},
        {"%SetWindowSub(0,300,128,40,0,11,5,21);",
         [] {
             // Eight arguments and no enabled flag: the record is enabled by the statement itself,
             // and both source rows are again one less than written.
             EXPECT_EQ(WordsOf(g_WindowLayout[1]), (Words{0, 300, 128, 40, 0, 10, 5, 20, 1, 0, 0, 0}));
         }},
        {"%SetWindowMenu_QSAVE(735,479,64,20,1,173,68,173,3);",
         [] {
             // The ninth argument is stored as it is, not reduced to 0 or 1, and QSAVE also copies
             // it into the kind of effect record 25.
             EXPECT_EQ(WordsOf(g_WindowLayout[4]), (Words{735, 479, 64, 20, 1, 172, 68, 172, 3, 0, 0, 0}));
             EXPECT_EQ(g_Effects[25].kind, 3);
         }},
        {"%SetQSaveMessage(670,479,128,22,0,270);",
         [] {
             // Shares effect record 25 with the QSAVE button but sets only its place and source.
             // The row 270 is not shifted, and kind stays at the 0 left by the clearing.
             const EffectRecord& n = g_Effects[25];
             EXPECT_EQ((Words{n.x, n.y, n.width, n.height, n.srcX, n.srcY, n.kind}),
                       (Words{670, 479, 128, 22, 0, 270, 0}));
         }},
        {"%SetWindowMenu_ICON(760,560,24,24,96,300,3,9,9);",
         [] {
             // The row 300 is stored unshifted here. The seventh argument, 3, lands in hoverSrcX,
             // the two 9s are dropped, and enabled is 1 without being asked for.
             EXPECT_EQ(WordsOf(g_WindowLayout[14]), (Words{760, 560, 24, 24, 96, 300, 3, 0, 1, 0, 0, 4}));
         }},
        {"%SetFontPosition(60,40);",
         [] {
             // The second argument is a distance up from the bottom, less one line of text: 600 -
             // 24 - 40 = 536. The wrapping case below works the same way with -1: 600 - 24 + 1 =
             // 577.
             EXPECT_EQ(WordsOf(g_WindowLayout[15]), (Words{60, 536, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
             // The position is held in three places, the layout record, g_FontPosition and effect
             // record 6, and they must agree.
             EXPECT_EQ((Words{g_FontPosition.set, g_FontPosition.x, g_FontPosition.y}), (Words{1, 60, 536}));
             EXPECT_EQ((Words{g_Effects[6].x, g_Effects[6].y}), (Words{60, 536}));
         }},
        // A row past the top wraps instead of overflowing.
        {"%SetFontPosition(0,4294967295);", [] { EXPECT_EQ(g_WindowLayout[15].y, 577); }},
        {"%SetNamePosition(30,400);",
         [] {
             // Unlike the font position, the name's row is taken from the top as written: 400
             // stays 400.
             EXPECT_EQ(WordsOf(g_WindowLayout[16]), (Words{30, 400, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
             EXPECT_EQ((Words{g_Effects[8].x, g_Effects[8].y}), (Words{30, 400}));
         }},
        {"%SetWindowParts(1,2,8,4,5,6,7);",
         [] {
             // The last argument is the slot in g_WindowParts, not a property of the part. The
             // source row 6 is not shifted, and the part is enabled at once.
             EXPECT_EQ(WordsOf(g_WindowParts[7]), (Words{1, 2, 8, 4, 5, 6, 0, 0, 1, 0, 0, 0}));
         }},
        {"%SetWindowParts(1,2,8,4,5,6,8);%SetWindowParts(1,2,8,4,5,6,4294967295);",
         [] {
             // Slot 8 is one past the last accepted slot, and 4294967295 is -1 when read as
             // signed, so the two cases probe both ends of the range check. Neither may write to a
             // part.
             for (const WindowButton& part : g_WindowParts) EXPECT_EQ(WordsOf(part), Words(12, 0));
         }},
        {"%CreateSideMenu(700,0,100,600,600,0,1,9);",
         [] {
             // The seventh argument goes to countOrState and the extra 9 is ignored. A new side
             // menu starts enabled but closed.
             EXPECT_EQ(WordsOf(g_WindowLayout[17]), (Words{700, 0, 100, 600, 600, 0, 0, 0, 1, 0, 0, 1}));
         }},
        {"%CreateSideParts(704,120,64,30,500,0,9);",
         [] {
             EXPECT_EQ(WordsOf(g_WindowLayout[18]), (Words{704, 120, 64, 30, 500, 0, 0, 0, 1, 0, 0, 0}));
         }},
        {"%SetSideMenu_Lock(720,60,32,20,300,300,400,410);",
         [] {
             // The lock's source rows are stored as written, 300 and 410, without the shift that
             // the menu buttons get.
             EXPECT_EQ(WordsOf(g_WindowLayout[19]), (Words{720, 60, 32, 20, 300, 300, 400, 410, 1, 0, 0, 0}));
         }},
        {"%SetWindowMenu_SAVE(10,20,72,20,160,172,161,194,1);%SideMenu_SAVE();%SetSideMenu_Lock(1,2,8,4,5,6,7,8);"
         "%SideMenu_LOCK();",
         [] {
             // Marks use the same index as g_WindowLayout: 2 for SAVE, 19 for the lock. Marking
             // also disables the button at once, so it stays hidden until UpdateSideMenu opens the
             // menu.
             EXPECT_EQ(g_SideMenuMarks[2], 1);
             EXPECT_EQ(g_SideMenuMarks[19], 1);
             EXPECT_EQ(g_WindowLayout[2].enabled, 0);
             EXPECT_EQ(g_WindowLayout[19].enabled, 0);
         }},
        // Marked before it exists: creating the button enables it again.
        {"%SideMenu_OPTION();%SetWindowMenu_OPTION(1,2,8,4,5,6,7,8,1);",
         [] {
             // The order of the two statements matters: the mark survives, but the later
             // SetWindowMenu overwrites the disabled state with its own ninth argument.
             EXPECT_EQ(g_SideMenuMarks[6], 1);
             EXPECT_EQ(g_WindowLayout[6].enabled, 1);
         }},
        {"%SetWindowMenu_NOTHING(1,2,3,4,5,6,7,8,1);%SideMenu_CHART();",
         [] {
             // A name that matches no button must change neither table, whether it follows
             // SetWindowMenu_ or SideMenu_.
             for (const WindowButton& b : g_WindowLayout) EXPECT_EQ(WordsOf(b), Words(12, 0));
             for (uint8_t mark : g_SideMenuMarks) EXPECT_EQ(mark, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // Running a script text adds to whatever the tables hold, so each case needs its own clean
        // start.
        ClearEverything();
        RunWindowLayoutScriptText(fixtures::ScreenScriptText(std::string(c.statement) + "$"));
        c.check();
    }
}

// A layout with every kind of record, and a second entry with nothing in it.
const char* kFullLayout = "%SetWindowPos(16,420,768,170,16,1,0,1);"
                          "%SetWindowMenu_SAVE(10,20,72,20,160,172,161,194,1);%SideMenu_SAVE();"
                          "%SetNamePosition(30,400);%CreateSideMenu(700,0,100,600,600,0,1);"
                          "%CreateSideParts(704,120,64,30,500,0);%SetSideMenu_Lock(720,60,32,20,300,300,400,410);"
                          "%SetWindowParts(1,2,8,4,5,6,0);$";

// All three ways of clearing are tried on the same full layout. Records 16 to 19 (name, side menu,
// side parts, lock) and the window parts must come through each of them; they differ in the marks
// and in what the SAVE button holds afterwards.
TEST_F(WindowLayout, ClearersWipeTheLayoutAndKeepTheNameSideMenuAndParts) {
    struct Case {
        const char* what;
        std::function<void()> clear;
        bool marksKept, defaultRow;
    } cases[] = {
        {"a new layout script", [] { EXPECT_TRUE(LoadWindowLayoutScript(1)); }, false, false},
        {"ClearWindowLayout", [] { EXPECT_TRUE(ClearWindowLayout()); }, false, false},
        {"SetDefaultWindowLayout", SetDefaultWindowLayout, true, true},
    };
    // The second entry is empty on purpose: after loading it, a zeroed record can only come from
    // the clearing, not from a statement that overwrote it.
    WriteLayouts({kFullLayout, "$"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearEverything();
        ASSERT_TRUE(LoadWindowLayoutScript(0));
        // Makes sure there is a mark to lose, so that the check after clearing means something.
        ASSERT_EQ(g_SideMenuMarks[2], 1);
        WindowButton kept[4];
        // Copies four neighbouring records, 16 to 19, in one go; this relies on their indexes
        // being consecutive.
        std::memcpy(kept, &g_WindowLayout[16], sizeof kept);
        const WindowButton part = g_WindowParts[0];
        c.clear();
        EXPECT_EQ(WordsOf(g_WindowLayout[0]), Words(12, 0));
        // The defaults are written straight into the record, without the script's shift: the
        // source rows are 172 and 194 here, where the same numbers in SetWindowMenu_SAVE give 171
        // and 193.
        EXPECT_EQ(WordsOf(g_WindowLayout[2]),
                  c.defaultRow ? (Words{492, 574, 72, 20, 160, 172, 161, 194, 1, 0, 0, 0}) : Words(12, 0));
        // SetDefaultWindowLayout alone leaves the marks, so a default button can still belong to
        // the side menu.
        EXPECT_EQ(g_SideMenuMarks[2], c.marksKept ? 1 : 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(WordsOf(g_WindowLayout[16 + i]), WordsOf(kept[i])) << 16 + i;
        EXPECT_EQ(WordsOf(g_WindowParts[0]), WordsOf(part));
    }
}

// The panel covers x 700 to 800 and y 0 to 600 with all edges included: (700, 0) and (800, 600)
// open it, while 699 and 601 are one pixel outside. A set lock keeps it open wherever the pointer
// is. A marked SAVE button follows the menu, an unmarked one stays enabled.
TEST_F(WindowLayout, TheSideMenuFollowsThePointerOrStaysOpenWhileLocked) {
    struct Case {
        int32_t x, y, lock;
        bool marked;
        int32_t open, saveEnabled;
    } cases[] = {
        {700, 0, 0, true, 1, 1},    {800, 600, 0, true, 1, 1},  {699, 300, 0, true, 0, 0},
        {750, 601, 0, true, 0, 0},  {699, 300, 1, true, 1, 1},  {750, 300, 1, true, 1, 1},
        {750, 300, 0, false, 1, 1}, {100, 300, 0, false, 0, 1}, {100, 300, 1, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") lock " << c.lock << " marked " << c.marked);
        ClearEverything();
        RunWindowLayoutScriptText(
            fixtures::ScreenScriptText(std::string("%CreateSideMenu(700,0,100,600,600,0,1);"
                                                   "%SetSideMenu_Lock(720,60,32,20,300,300,400,410);"
                                                   "%SetWindowMenu_SAVE(710,100,72,20,160,172,161,194,1);") +
                                       (c.marked ? "%SideMenu_SAVE();" : "") + "$"));
        // The lock's on/off state lives in countOrState of record 19. It is set directly here; the
        // drawing test below reaches it through a click.
        g_WindowLayout[19].countOrState = c.lock;
        // The result says that a side menu exists, not that it is open: it is true in the closing
        // cases too.
        EXPECT_TRUE(UpdateSideMenu(c.x, c.y));
        EXPECT_EQ(g_WindowLayout[17].open, c.open);
        EXPECT_EQ(g_WindowLayout[2].enabled, c.saveEnabled);
        EXPECT_EQ(g_WindowLayout[19].enabled, 1) << "an unmarked lock stays";
    }
}

// Opening the menu writes 1 into a marked button whatever its script said, so the 0 in the LOAD
// statement is lost once the menu has been open.
TEST_F(WindowLayout, AMarkedButtonLaidOutDisabledShowsOnlyWithTheOpenMenu) {
    RunWindowLayoutScriptText(
        fixtures::ScreenScriptText("%CreateSideMenu(700,0,100,600,600,0,1);"
                                   "%SetWindowMenu_LOAD(710,100,72,20,160,172,161,194,0);%SideMenu_LOAD();$"));
    EXPECT_EQ(g_WindowLayout[3].enabled, 0);
    EXPECT_TRUE(UpdateSideMenu(750, 110));
    EXPECT_EQ(g_WindowLayout[3].enabled, 1);
    EXPECT_TRUE(UpdateSideMenu(10, 110));
    EXPECT_EQ(g_WindowLayout[3].enabled, 0);
}

TEST_F(WindowLayout, WithoutASideMenuNothingMoves) {
    RunWindowLayoutScriptText(
        fixtures::ScreenScriptText("%SetWindowMenu_SAVE(710,100,72,20,160,172,161,194,1);%SideMenu_SAVE();$"));
    // Set by hand so that a stray write would show: with no side menu, the call must return before
    // it touches open or the marked button.
    g_WindowLayout[17].open = 1;
    EXPECT_FALSE(UpdateSideMenu(710, 100));
    EXPECT_EQ(g_WindowLayout[2].enabled, 0);
    EXPECT_EQ(g_WindowLayout[17].open, 1);
}

TEST_F(WindowLayout, TheFirstLoadMakesZeroedPlanesAndKeepsThem) {
    WriteLayouts({kFullLayout});
    // Holds only because TearDown frees the planes after each test.
    ASSERT_EQ(g_WindowImage, nullptr);
    ASSERT_TRUE(LoadWindowLayoutScript(0));
    ASSERT_NE(g_WindowImage, nullptr);
    ASSERT_NE(g_WindowMask, nullptr);
    for (const uint8_t* plane : {g_WindowImage, g_WindowMask})
        for (size_t i = 0; i < kWindowPlaneBytes; ++i) ASSERT_EQ(plane[i], 0) << i;
    uint8_t* const image = g_WindowImage;
    // A sentinel byte: if the second load allocated or zeroed the plane again, the 9 would be
    // gone.
    image[0] = 9;
    ASSERT_TRUE(LoadWindowLayoutScript(0));
    EXPECT_EQ(g_WindowImage, image);
    EXPECT_EQ(image[0], 9) << "a second load keeps the picture";
    FreeWindowPlanes();
    // Freeing must also null the pointers, since the next test takes a null pointer to mean that
    // no plane exists.
    EXPECT_EQ(g_WindowImage, nullptr);
    EXPECT_EQ(g_WindowMask, nullptr);
}

TEST_F(WindowLayout, AMissingArchiveIsReportedAndLeavesTheLayoutClearedWithPlanes) {
    // Fills the tables without any archive, so that the failing load has something to clear. The
    // temporary folder holds no data06.odn in this test.
    RunWindowLayoutScriptText(fixtures::ScreenScriptText(kFullLayout));
    EXPECT_FALSE(LoadWindowLayoutScript(0));
    EXPECT_EQ(g_ExitRequested, 1);
    const auto boxes = platform::headless::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("0x17854606"), std::string::npos);
    // The old layout goes even though nothing replaces it, so a failed load never leaves the
    // previous screen's buttons active.
    EXPECT_EQ(WordsOf(g_WindowLayout[0]), Words(12, 0));
    EXPECT_EQ(WordsOf(g_WindowLayout[2]), Words(12, 0));
    EXPECT_EQ(g_SideMenuMarks[2], 0);
    EXPECT_NE(g_WindowImage, nullptr) << "a picture still has somewhere to go";
    EXPECT_EQ(g_WindowLayout[17].enabled, 1) << "the side menu outlives it";
}

// The side menu's frames: panel, parts, a marked OPTION button and the lock, from the script's numbers.
TEST_F(WindowLayout, TheSideMenuIsDrawnClosedOpenAndLocked) {
    RunWindowLayoutScriptText(
        fixtures::ScreenScriptText("%CreateSideMenu(696,0,104,400,600,100,1);"
                                   "%CreateSideParts(784,0,16,400,500,0);"
                                   "%SetSideMenu_Lock(712,40,32,24,300,300,400,410);"
                                   "%SetWindowMenu_OPTION(704,80,72,20,160,173,240,195,1);%SideMenu_OPTION();$"));
    g_Effects[5].kind = kKindShown;
    g_Effects[16].kind = kKindShown;
    const Picture parts = LayerPicture(g_PartsImage, g_PartsMask);
    const auto panel = [&](Frame& f) { Rect(f, parts, 696, 0, 104, 400, 600, 100, 255, 1); };
    const auto sideParts = [&](Frame& f) { Rect(f, parts, 784, 0, 16, 400, 500, 0, 255, 1); };
    // The lock's pictures lie side by side, one width apart: cell 0 is read from column 300, cell
    // 1 from 300 + 32 = 332.
    const auto lock = [&](Frame& f, int32_t cell) { Rect(f, parts, 712, 40, 32, 24, 300 + 32 * cell, 300, 255, 1); };
    // The script's row 173 is drawn from 172, the usual shift for menu buttons.
    const auto option = [&](Frame& f) { Rect(f, parts, 704, 80, 72, 20, 160, 172, 255, 1); };
    // The cases build on each other and must stay in this order: nothing is reset between them,
    // and the lock set in the last one would hold the menu open in any case after it.
    struct Case {
        const char* what;
        int32_t x, y;
        bool clickLock;
        bool drawsPanel;
        int32_t lockCell;
    } cases[] = {
        {"closed", 100, 100, false, false, 0},
        {"open", 720, 200, false, true, 0},
        {"locked, then the pointer leaves", 720, 50, true, true, 1},
    };
    // A table with only the lock in it, so the click cannot be taken by another button.
    constexpr WindowButtonRow kLockRow[] = {{WindowButtonId::SideMenuLock, 0, 0, false}};
    constexpr WindowButtonRules kRules{9500, true, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateSideMenu(c.x, c.y);
        if (c.clickLock) {
            // The point (720, 50) lies inside the lock, which spans 712 to 744 across and 40 to 64
            // down. The menu was opened on the line above, as it would be for a real pointer.
            ASSERT_TRUE(ClickWindowButtons(kLockRow, 1, kRules, 0, c.x, c.y));
            // Moves the pointer far outside the panel, where only the lock can keep the menu open.
            UpdateSideMenu(100, 100);
        }
        // A patterned background instead of a plain one, so a pixel drawn in the wrong place or
        // left out shows up in the comparison.
        Pattern(g_FrameBuffer, kFrameBytes, 11);
        Frame expected = Snapshot(g_FrameBuffer);
        // The drawing order counts, because the parts, the lock and the button all lie on top of
        // the panel. The parts and the lock are drawn even when the menu is closed; the panel and
        // the marked OPTION button only when it is open.
        if (c.drawsPanel) panel(expected);
        sideParts(expected);
        lock(expected, c.lockCell);
        if (c.drawsPanel) option(expected);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
    }
}

} // namespace
