// The choice window: its script reader and tables, the read marks, hover and click over its areas and buttons, the
// SetSelectCst set-up, and the composed frame against a reference of its blits.
#include "commands/command_table.h"
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "lib/screen_script_writer.h"
#include "platform/files.h"
#include "scene/adv_compositor_fixture.h"
#include "scene/choice_state.h"
#include "scene/menu_state.h"
#include "screens/choice_window.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "script/statement.h"
#include "support/box_glyphs.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace compositor_test;

// Peeks at the next statement through a copy of the cursor, so g_ScriptCursor itself stays where
// the click left it. With the fixture's script the result reads like "A(2)", or "(end)" when no
// statement can be read.
std::string NextName() {
    ScriptCursor at = g_ScriptCursor;
    CommandArguments args;
    if (!ReadStatement(at, kAdvReader, &args)) return "(end)";
    return std::string(args.name) + "(" + std::to_string(args.a[0]) + ")";
}

using Words = std::vector<int32_t>;
// Flattens a panel record so that one comparison covers every listed field and a failure prints
// them all. The order is position, size, source cell, active, roll.
Words WordsOf(const ChoiceWindowRecord& r) { return {r.x, r.y, r.width, r.height, r.srcX, r.srcY, r.active, r.roll}; }

// Two panels of answers 1 and 2, a roll panel for answer 1 and a read panel for 2, areas and text origins.
const char* kWindowScript = "%SetSelectWindow(1,96,100,600,64,0,0);"
                            "%SetSelectWindow(2,96,200,600,64,0,64);"
                            "%SetRollWindow(1,96,100,600,64,0,128);"
                            "%SetReadedWindow(2,96,200,600,64,0,192);"
                            "%SetMouseArea(96,100,600,64,1);"
                            "%SetMouseArea(96,150,600,100,2);"
                            "%SetSelectFont(1,120,116);"
                            "%SetSelectFont(2,120,216);"
                            "%SetSelectWindow(5,1,1,8,8,0,0);"
                            "%SomethingElse(1,2,3);"
                            "$";

// Runs the window against archives written to a temporary folder, which is made the current folder
// because the window's loader is given only numbers, not a path.
class ChoiceWindow : public CompositorTest {
protected:
    void SetUp() override {
        CompositorTest::SetUp();
        previous_ = platform::GetCurrentFolder();
        ASSERT_TRUE(platform::SetCurrentFolder(folder_.path()));
        // Loading a window script keeps earlier roll panels, so they must be cleared here or one
        // test's panels would show up in the next.
        std::memset(g_ChoiceRollPanels, 0, sizeof g_ChoiceRollPanels);
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
        g_QuickSaveExists = 0;
        g_ExitRequested = 0;
        ::Picture picture = MakePicture(800, 600, Rgb{10, 20, 30}, 255);
        FillBands(&picture, {Rgb{200, 40, 40}, Rgb{40, 200, 40}, Rgb{40, 40, 200}, Rgb{220, 220, 60}}, false);
        // Gives every fifth pixel of every third row its own mask value, such as 4 at x 260, so a
        // blit that shifts the source or ignores the mask is noticed. Pixel (1, 1) is not touched
        // and keeps its band's colour.
        for (int32_t y = 0; y < 600; y += 3)
            for (int32_t x = 0; x < 800; x += 5) SetPixel(&picture, x, y, Rgb{250, 250, 250}, uint8_t(x % 256));
        folder_.Write("data01.odn", BuildIndexedArchive({PackRunLength4(picture)}, OffsetBase::FileStart));
        WriteWindowScripts({kWindowScript});
        // Each "#" begins one answer's part: choosing answer n leaves the cursor before A(n).
        // JumpToScript(0) starts before A(1).
        fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({"#%A(1);#%A(2);#%A(3);#%A(4);#%A(5);"}));
        JumpToScript(0);
    }
    // The old folder comes back before folder_ is destroyed, so the process is not left inside a
    // folder that is going away.
    void TearDown() override {
        platform::SetCurrentFolder(previous_);
        CompositorTest::TearDown();
    }
    // Writes the whole archive anew. The position in `entries` is the window number that
    // LoadSelectWindowScript takes as its first argument.
    void WriteWindowScripts(const std::vector<std::string>& entries) {
        folder_.Write("data06.odn", BuildScreenScriptArchive(entries));
    }
    fixtures::TempFolder folder_;
    std::string previous_;
};

// Window 5 and the unknown statement stand at the end of the script and must not make the load
// fail. Panels 0 and 3, which no statement sets, stay inactive.
TEST_F(ChoiceWindow, TheScriptFillsTheTablesAndIgnoresWhatItCannotHold) {
    ASSERT_TRUE(LoadSelectWindowScript(0, 0));
    EXPECT_EQ(WordsOf(g_ChoicePanels[1]), (Words{96, 100, 600, 64, 0, 0, 1, 0}));
    EXPECT_EQ(WordsOf(g_ChoicePanels[2]), (Words{96, 200, 600, 64, 0, 64, 1, 0}));
    EXPECT_EQ(WordsOf(g_ChoiceRollPanels[1]), (Words{96, 100, 600, 64, 0, 128, 1, 1}));
    EXPECT_EQ(WordsOf(g_ChoiceReadPanels[2]), (Words{96, 200, 600, 64, 0, 192, 1, 0}));
    EXPECT_EQ(g_ChoiceTextOrigins[2].x, 120);
    EXPECT_EQ(g_ChoiceTextOrigins[2].y, 216);
    // SetMouseArea names its answer last, whereas the window statements name it first. The areas
    // of an answer fill its own list from slot 0.
    EXPECT_EQ(g_ChoiceAreas[2].areas[0].used, 1);
    EXPECT_EQ(g_ChoiceAreas[2].areas[0].height, 100);
    EXPECT_EQ(g_ChoicePanels[0].active, 0);
    EXPECT_EQ(g_ChoicePanels[3].active, 0);
    // The picture is read into the window's own planes.
    EXPECT_EQ(g_ChoicePanelImage[PixelAt(800, 600, 1, 1)], 40) << "blue of the first band";
}

TEST_F(ChoiceWindow, ASeventeenthAreaIsIgnoredAndAnotherWindowKeepsOnlyTheRollPanels) {
    std::string many;
    // The x of each area is its place in the script, so the check below shows both the order and
    // that the seventeenth, x 16, has not overwritten one of the sixteen slots.
    for (int i = 0; i < 17; ++i) many += "%SetMouseArea(" + std::to_string(i) + ",0,1,1,3);";
    WriteWindowScripts({kWindowScript, "%SetRollWindow(3,1,2,8,4,5,6);" + many + "$"});
    ASSERT_TRUE(LoadSelectWindowScript(1, 0));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g_ChoiceAreas[3].areas[i].x, i);
    // Entry 0 has no area or roll panel for answer 3, so whatever is found there afterwards was
    // left by entry 1.
    ASSERT_TRUE(LoadSelectWindowScript(0, 0));
    EXPECT_EQ(g_ChoiceAreas[3].areas[0].used, 0) << "areas are cleared";
    EXPECT_EQ(WordsOf(g_ChoiceRollPanels[3]), (Words{1, 2, 8, 4, 5, 6, 1, 1})) << "an earlier roll panel stays";
}

TEST_F(ChoiceWindow, AMissingArchiveIsReportedAndTheWindowHasNoPanels) {
    // A good load comes first so that the panels are filled; the failed one then has to clear
    // them, not just leave them empty.
    ASSERT_TRUE(LoadSelectWindowScript(0, 0));
    ASSERT_TRUE(std::filesystem::remove(folder_.File("data06.odn")));
    EXPECT_FALSE(LoadSelectWindowScript(0, 0));
    EXPECT_EQ(g_ExitRequested, 1);
    EXPECT_EQ(g_ChoicePanels[1].active, 0);
}

// The flag at index 7 is set in g_Flags and in every unlock row, so for that index the bank alone
// decides. Indices 100 and 1024 have no flag set by the test.
TEST_F(ChoiceWindow, AReadMarkTakesTheReadPanelOnlyForAKnownBankWithTheFlagSet) {
    struct Case {
        int32_t bank, index;
        bool read;
    } cases[] = {{0, 7, true},   {1, 7, true},    {2, 7, true},     {3, 7, true},  {7, 7, false},
                 {10, 7, false}, {0, 100, false}, {2, 1024, false}, {-1, 7, false}};
    for (const Case& c : cases) {
        // The mark overwrites panel 2 in place, moving its source from y 64 to 192. Without a
        // fresh load an unread case would still see the read panel of the case before.
        ASSERT_TRUE(LoadSelectWindowScript(0, 0));
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
        g_Flags[7] = 1;
        for (int row = 0; row < kUnlockRows; ++row) g_UnlockFlags[row][7] = 1;
        EXPECT_TRUE(MarkChoiceRead(c.bank, c.index, 2));
        EXPECT_TRUE(MarkChoiceRead(c.bank, c.index, 3)) << "no panel 3: nothing to replace";
        EXPECT_EQ(g_ChoicePanels[2].srcY, c.read ? 192 : 64) << c.bank << " " << c.index;
        EXPECT_EQ(g_ChoicePanels[3].active, 0);
    }
}

TEST_F(ChoiceWindow, TheFirstAreaHoldingThePointGivesTheRollOverAndTheClick) {
    ASSERT_TRUE(LoadSelectWindowScript(0, 0));
    // The script is loaded directly here, so the test sets the mode that SetSelectCst would
    // otherwise have set.
    g_GameMode = kModeSelectWindow;
    // Answer 2's area overlaps answer 1's panel from y 150: answer 1, defined first, takes that point.
    SelectMouseMove(300, 160);
    EXPECT_EQ(WordsOf(g_ChoiceRollOver), (Words{96, 100, 600, 64, 0, 128, 1, 1}));
    // Answer 1's area ends at y 164, so only answer 2's, from 150 to 250, holds this point. The
    // roll-over still records the answer but has no size to draw.
    SelectMouseMove(300, 240);
    EXPECT_EQ(g_ChoiceRollOver.roll, 2);
    EXPECT_EQ(g_ChoiceRollOver.width, 0) << "answer 2 has no roll panel";
    // One row past the lower edge of answer 2's area, 150 + 100 = 250.
    SelectMouseMove(300, 251);
    EXPECT_EQ(g_ChoiceRollOver.active, 0);
    SelectClick(300, 251);
    EXPECT_EQ(g_GameMode, kModeSelectWindow) << "outside every area";
    // This point lies in both areas. Answer 1 has to win and the search has to stop there, or the
    // cursor would not be left before A(1).
    SelectClick(300, 160);
    EXPECT_EQ(NextName(), "A(1)") << "one area acts, once";
    EXPECT_EQ(g_GameMode, kModeMessage);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

TEST_F(ChoiceWindow, QuickLoadOverAnAreaEndsTheClickOnlyWithAQuickSave) {
    for (uint8_t quick : {0, 1}) {
        ASSERT_TRUE(LoadSelectWindowScript(0, 0));
        // The first round moves the cursor to A(2). It must be put back so that A(1) in the second
        // round means that no answer was taken.
        JumpToScript(0);
        g_GameMode = kModeSelectWindow;
        g_Effects[25].kind = 1;
        // The button spans x 290 to 310 and y 230 to 250, so the click at (300, 240) hits it and
        // answer 2's area together. Without a quick save the click goes on to the area.
        g_WindowLayout[5] = WindowButton{290, 230, 20, 20, 0, 0, 0, 0, 1, 0, 0, 0};
        g_QuickSaveExists = quick;
        SelectClick(300, 240);
        EXPECT_EQ(NextName(), quick != 0 ? "A(1)" : "A(2)") << int(quick);
        EXPECT_EQ(g_GameMode == kModeMessage, quick == 0) << int(quick);
    }
}

TEST_F(ChoiceWindow, SetSelectCstOpensTheWindowWithItsMarksAndTexts) {
    fixtures::UsingBoxGlyphs glyphs;
    // Bank 0 looks the mark up in g_Flags, while bank 10 is not a known bank and leaves answer 2
    // with its ordinary panel.
    for (int32_t bank : {0, 10}) {
        // The command changes the mode, so each round sets it again for the check of
        // g_PrevGameMode.
        g_GameMode = kModeMessageAll;
        g_Backlog[1].voiceNumber = 4;
        g_Flags[3] = 1;
        CommandArguments args{};
        // Answer 2's mark takes its bank from slot 3 and its index from slot 5. Index 3 has its
        // flag set and the 9s do not.
        const int32_t ints[8] = {0, 0, 0, bank, 9, 3, 9, 9};
        for (int i = 0; i < 8; ++i) args.a[i] = ints[i];
        // The strings count from 0 but the answers from 1, so s[0] becomes text 1. The strings
        // left empty by args{} give empty texts, as text 3 shows.
        std::strcpy(args.s[0], fixtures::Kana(3).c_str());
        std::strcpy(args.s[1], fixtures::Kana(2).c_str());
        AdvCommandHandler handler = FindAdvCommand("SetSelectCst");
        ASSERT_NE(handler, &CommandNotYetBuilt);
        EXPECT_EQ(handler(args), kCommandStop);
        EXPECT_EQ(g_GameMode, kModeSelectWindow);
        EXPECT_EQ(g_PrevGameMode, kModeMessageAll);
        EXPECT_EQ(g_ChoicePanels[2].srcY, bank == 0 ? 192 : 64) << bank;
        EXPECT_EQ(g_Effects[22].height, 52) << "the layout keeps the last line break";
        EXPECT_EQ(std::string(g_ChoiceTexts[1]), fixtures::Kana(3));
        EXPECT_EQ(std::string(g_ChoiceTexts[2]), fixtures::Kana(2));
        EXPECT_EQ(g_ChoiceTexts[3][0], 0);
        EXPECT_EQ(g_Backlog[66].voiceNumber, 4);
        // The script waits here until a click on an answer makes it runnable again.
        EXPECT_EQ(g_ScriptRunnable, 0);
        EXPECT_EQ(g_KeyboardChoice, -1);
    }
}

TEST_F(ChoiceWindow, TheFrameShowsThePanelsTheRollOverAndTheTexts) {
    ASSERT_TRUE(LoadSelectWindowScript(0, 0));
    g_Flags[2] = 1;
    MarkChoiceRead(0, 2, 2);
    SetChoiceText((fixtures::Kana(4) + "/n" + fixtures::Kana(2)).c_str(), 1);
    SetChoiceText(fixtures::Kana(3).c_str(), 2);
    // A button highlight is up too.
    g_Effects[17] = EffectRecord{400, 560, 8, 16, 40, 20, 255, 0, 1, 0};
    g_GameMode = kModeSelectWindow;
    SelectMouseMove(300, 110);
    // The reference starts from the frame as it was before composing, because masked pixels let
    // that frame show through.
    const Frame base = Snapshot(g_FrameBuffer);
    {
        StateLockGuard hold;
        ASSERT_TRUE(ComposeSelectScreen());
    }
    Frame f = base;
    // The qualified name is needed: a global Picture exists as well, and the using directive makes
    // the bare name ambiguous.
    const compositor_test::Picture window = LayerPicture(g_ChoicePanelImage, g_ChoicePanelMask);
    Rect(f, window, 96, 100, 600, 64, 0, 0, 255, 0);
    Rect(f, window, 96, 200, 600, 64, 0, 192, 255, 0);
    // The roll-over goes over answer 1's panel, not in place of it. Through a partial mask the
    // order changes the result, so these calls must follow the order of the composer.
    Rect(f, window, 96, 100, 600, 64, 0, 128, 255, 0);
    // Glyph j of answer n: coverage cell j of line n - 1 (rows 1 to 31) at origin + 24 x column, 32 x line.
    const uint8_t black[32 * 3] = {};
    // Frame rows are stored bottom-up, hence 599 minus the row: with origin y 116, row 1 lands in
    // frame row 483. Coverage is taken from g_ScratchLayer, so the reference checks where and how
    // glyphs are blended, not their shapes.
    auto glyph = [&](int32_t n, int32_t cell, int32_t x, int32_t y) {
        for (int32_t r = 1; r < 32; ++r)
            GlyphRow(f, 599 - (y + r - 1), x, black, CanvasPixel(g_ScratchLayer, 32 * (n - 1) + r, 32 * cell), 32, 255);
    };
    // "/n" after four glyphs: cell 4 starts the second line, 32 lower, at the origin's x.
    const struct {
        int32_t cell, column, line;
    } first[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 0, 1}, {5, 1, 1}, {6, 2, 1}};
    for (const auto& g : first) glyph(1, g.cell, 120 + 24 * g.column, 116 + 32 * g.line);
    for (int32_t j = 0; j < 3; ++j) glyph(2, j, 120 + 24 * j, 216);
    // The highlight is drawn last, above panels and texts. Rect takes the size before the source
    // cell, while the EffectRecord above lists the source (8, 16) before the size (40, 20).
    Rect(f, LayerPicture(g_PartsImage, g_PartsMask), 400, 560, 40, 20, 8, 16, 255, 0);
    EXPECT_TRUE(SameFrame(f, g_FrameBuffer));
}

} // namespace
