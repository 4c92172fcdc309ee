// The save commands: the title's cut, the fake point, the automatic save's counter, the screens' lock, and their
// step results.
#include "archive/save_slots.h"
#include "common/state.h"
#include "media/movie_state.h"
#include "platform/files.h"
#include "render/layers.h"
#include "screens/game_reset.h"
#include "screens/save_menu.h"
#include "script/save_state.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The cases run inside a temporary folder, so the relative path data/Auto.odn written by the
// automatic save lands there.
class SaveCommands : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        // AutoSave's file goes into data, so the folder has to exist before a case runs the
        // command.
        ASSERT_TRUE(platform::CreateDirectory("data"));
        ResetGameState();
        fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({"", "%Nop(0);"}));
    }
    void TearDown() override {
        // SetSaveSysSetup leaves the save system ready. Its buffers are released here so that the
        // next case can again start from a system that is not ready.
        FreeSaveSystemBuffers();
        ResetGameState();
        fixtures::InTempFolder::TearDown();
    }
};

TEST_F(SaveCommands, SetTitleKeepsAtMost47BytesCutAtACharacterBoundary) {
    EXPECT_EQ(fixtures::RunCommand("SetTitle", {}, "Prologue"), kCommandContinue);
    EXPECT_STREQ(g_SaveTitle, "Prologue");
    // 46 ASCII bytes then a two-byte character: it does not fit whole and is left out.
    const std::string longer = std::string(46, 'a') + "\x82\xa0" + "tail";
    // The first byte of the two-byte character would fit as byte 47, but its second would be byte
    // 48, so the cut falls back to 46.
    fixtures::RunCommand("SetTitle", {}, longer);
    EXPECT_EQ(std::string(g_SaveTitle), std::string(46, 'a'));
    // With single-byte characters no boundary is in the way, and 60 bytes are cut to the full 47.
    fixtures::RunCommand("SetTitle", {}, std::string(60, 'b'));
    EXPECT_EQ(std::string(g_SaveTitle), std::string(47, 'b'));
}

TEST_F(SaveCommands, TheFakePointIsOnePastTheCounterWithTheOpenMovie) {
    g_CommandCounter = 120;
    g_JpegBackground.openMovie = 6;
    EXPECT_EQ(fixtures::RunCommand("SaveFakePoint", {}), kCommandStop);
    EXPECT_EQ(g_FakePoint.counter, 121);
    EXPECT_EQ(g_FakePoint.active, 1);
    EXPECT_EQ(g_FakePoint.frame, 6);
    EXPECT_EQ(fixtures::RunCommand("ReleaseFakePoint", {}), kCommandStop);
    // The three fields are OR-ed together, so one nonzero field is enough to fail the check.
    EXPECT_EQ(g_FakePoint.counter | g_FakePoint.active | g_FakePoint.frame, 0);
    // Releasing again with no point set gives the same result and leaves the record at zero.
    EXPECT_EQ(fixtures::RunCommand("ReleaseFakePoint", {}), kCommandStop);
    EXPECT_EQ(g_FakePoint.active, 0);
}

TEST_F(SaveCommands, AutoSaveRecordsTheStatementBeforeAndKeepsTheCounter) {
    ASSERT_TRUE(AllocateLayers());
    g_CommandCounter = 30;
    EXPECT_EQ(fixtures::RunCommand("AutoSave", {}), kCommandStop);
    // The live counter is 30 again after the command, although the file holds 29.
    EXPECT_EQ(g_CommandCounter, 30);
    std::ifstream in(folder_.File("data/Auto.odn"), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // This has to be an assertion: a missing file gives an empty vector, and the next check reads
    // at offset 202.
    ASSERT_EQ(bytes.size(), kQuickSaveFileBytes);
    EXPECT_EQ(TwoByteNumber(&bytes[202]), 29);
    FreeLayers();
}

TEST_F(SaveCommands, TheScreensAreSetUpAndLockedByScript) {
    EXPECT_FALSE(SaveSystemReady());
    EXPECT_EQ(fixtures::RunCommand("SetSaveSysSetup", {5, 6}), kCommandStop);
    EXPECT_TRUE(SaveSystemReady());
    EXPECT_EQ(GetSaveMenuScript(), 5);
    EXPECT_EQ(GetLoadMenuScript(), 6);
    // An assertion ends the case at the first wrong byte instead of reporting up to 2640 failures.
    for (size_t i = 0; i < 880 * 3; ++i) ASSERT_EQ(g_SaveMenuBuffers.labelWhite[i], 255);
    EXPECT_EQ(fixtures::RunCommand("CloseSaveMenu", {}), kCommandStop);
    EXPECT_EQ(g_SaveMenuLocked, 1);
    EXPECT_EQ(fixtures::RunCommand("OpenSaveMenu", {}), kCommandStop);
    EXPECT_EQ(g_SaveMenuLocked, 0);
}

} // namespace
