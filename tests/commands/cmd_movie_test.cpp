// The movie commands: the records, flags, mode, gate and result each one leaves, the JPEG background's record bytes
// and the page waits of the temporary movie.
#include "common/effect_records.h"
#include "common/rand15.h"
#include "common/state.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "media/texture_movie.h"
#include "media/windowed_movie.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "render/presenter.h"
#include "scene/menu_state.h"
#include "script/script_text.h"
#include "support/fixtures.h"

#include <cstring>

namespace {

// Runs movie commands by name and compares the shared globals they change: effect records, movie
// flags, game mode, script gate and result. SetUp gives a test zeroed records, an open gate,
// message mode and a fixed random seed. The commands inside one test build on each other, so a
// later expectation often rests on what an earlier command left, and moving a line can change what
// it proves. Where a table loop reuses state, the loop body puts back the globals that the
// previous row may have changed. TearDown closes the three kinds of movie before the base fixture
// goes away.
class MovieCommandTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        std::memset(g_Effects, 0, sizeof g_Effects);
        g_JpegBackground = JpegBackgroundState{};
        g_SelectPlayState = SelectPlayState{};
        g_TempMovieState = TempMovieState{};
        g_GameMode = kModeMessage;
        g_ScriptRunnable = 1;
        g_ClickWait = 0;
        g_CommandCounter = 0;
        g_MoveAllBRewind = 0;
        g_DisplayChangePending = 0;
        // Fixes the random sequence, so a pick made by a random list repeats from run to run.
        SeedRand15(1);
    }
    // Movies that a command may have opened are closed first, while the base fixture is still in
    // place. The records and the pending-display flag are cleared so they don't reach the next
    // test.
    void TearDown() override {
        ReleaseTextureMovie();
        ReleaseWindowedMovie();
        CloseJpegMovie();
        g_DisplayChangePending = 0;
        std::memset(g_Effects, 0, sizeof g_Effects);
        fixtures::InTempFolder::TearDown();
    }
    // The text defaults to empty, so commands that take only numbers can be called without a
    // string.
    static int32_t Run(const char* name, const std::vector<int32_t>& ints, const std::string& text = "") {
        return fixtures::RunCommand(name, ints, text);
    }
};

TEST_F(MovieCommandTest, StartMovieSetsTheInsetRecordAndItsFlagsByKind) {
    // Kinds 0 to 3 give one bit each: 1, 2, 4, 8. Kind 9 lies outside that range and is expected
    // to act like kind 0. Kind 3 is the one row that closes the script gate.
    const struct {
        int32_t kind, flags;
        bool gateOpen;
    } cases[] = {{0, 1, true}, {1, 2, true}, {2, 4, true}, {3, 8, false}, {9, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Kind 3 leaves the gate closed, so without this the row for kind 9 would read a closed
        // gate it did not cause.
        g_ScriptRunnable = 1;
        // The deadline is compared for equality below, which holds only while the clock gives the
        // same value here and inside the command.
        const uint32_t now = platform::TimeGetTime();
        EXPECT_EQ(Run("StartMovie", {10, 20, 320, 240, c.kind, 5000}), 1);
        const EffectRecord& movie = g_Effects[14];
        EXPECT_EQ(g_MovieFlags, c.flags);
        EXPECT_EQ(g_ScriptRunnable == 1, c.gateOpen);
        EXPECT_EQ(movie.x, 10);
        EXPECT_EQ(movie.y, 20);
        EXPECT_EQ(movie.width, 320);
        EXPECT_EQ(movie.height, 240);
        EXPECT_EQ(movie.level, 5000);
        // The sixth argument is kept twice: unchanged in level (5000) and as an end time in rate
        // (now + 5000). The unsigned view lets the sum wrap as the clock does.
        EXPECT_EQ(uint32_t(movie.rate), now + 5000u);
    }
}

TEST_F(MovieCommandTest, TheFullScreenMovieEntersItsModeAndNothingStartsWhileTheDisplayChanges) {
    EXPECT_EQ(Run("StartMovieEx", {0, 0, 800, 600, 0, 3000}), 1);
    EXPECT_EQ(g_MovieFlags, 0x1000);
    EXPECT_EQ(g_GameMode, kModeFullScreenMovie);
    EXPECT_EQ(g_ScriptRunnable, 0);
    EXPECT_EQ(g_Effects[14].level, 3000);

    // The first start left a filled record, movie mode and a closed gate. These are put back so
    // that the refused starts below can be seen to change nothing.
    std::memset(g_Effects, 0, sizeof g_Effects);
    g_GameMode = kModeMessage;
    g_ScriptRunnable = 1;
    g_DisplayChangePending = 1;
    EXPECT_EQ(Run("StartMovieEx", {0, 0, 800, 600, 0, 3000}), 1);
    // Kind 3 is used because it would otherwise close the gate. Both refused starts still give 1,
    // so the result does not tell a script that nothing started.
    EXPECT_EQ(Run("StartMovie", {0, 0, 320, 240, 3, 3000}), 1);
    EXPECT_EQ(g_MovieFlags, 0);
    EXPECT_EQ(g_GameMode, kModeMessage);
    EXPECT_EQ(g_ScriptRunnable, 1);

    // The display change is still pending here, and StopMovie is expected to clear the flags all
    // the same.
    g_MovieFlags = 8;
    EXPECT_EQ(Run("StopMovie", {}), 1);
    EXPECT_EQ(g_MovieFlags, 0);
    // A nonzero kind is planted so that the zero afterwards proves EndMovie cleared the menu
    // object.
    g_MenuObjects[3].kind = 5;
    EXPECT_EQ(Run("EndMovie", {}), 0);
    EXPECT_EQ(g_MenuObjects[3].kind, 0);
    EXPECT_EQ(g_GameMode, kModeAfterReset);
}

TEST_F(MovieCommandTest, ARandomListKeepsItsNumbersInTwoBytesAndPicksOneOfThem) {
    // The arguments are the list size 2, the loop limit 3 and then the two movie numbers.
    EXPECT_EQ(Run("SetBackGroundRandMovie", {2, 3, 300, 40}, "m"), 0);
    // The record is read as raw bytes to pin its layout: number pairs from offset 10, the file
    // name at 48 and the open movie at 96. Reordering or resizing its fields breaks these checks
    // even if the named fields still work.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&g_JpegBackground);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes[10], 1) << "300 = 1 x 255 + 45";
    EXPECT_EQ(bytes[11], 45);
    EXPECT_EQ(bytes[12], 0);
    // A pair holds number / 255 and then number % 255, so 300 becomes 1 and 45, and 40 becomes 0
    // and 40. A reader must multiply by 255, not 256.
    EXPECT_EQ(bytes[13], 40);
    for (int i = 14; i < 48; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 48), "m");
    int32_t open = 0;
    std::memcpy(&open, bytes + 96, 4);
    // Record 1 keeps the position in the list, not the movie number: 0 stands for 300 and 1 for
    // 40. The test accepts either, so it does not depend on the seed.
    const int32_t pick = g_Effects[1].param;
    ASSERT_TRUE(pick == 0 || pick == 1);
    EXPECT_EQ(open, pick == 0 ? 300 : 40);
    EXPECT_EQ(g_Effects[1].kind, 0x2000);
    EXPECT_EQ(g_Effects[9].kind, 1);
    EXPECT_EQ(g_SelectPlayState.variantCount, 2);
    EXPECT_EQ(g_SelectPlayState.loopLimit, 3);

    // A list already running is left as it is.
    const JpegBackgroundState kept = g_JpegBackground;
    // Record 1 still has kind 0x2000 from the first list, which makes this call give 1. Its four
    // numbers would otherwise have raised the variant count to 4.
    EXPECT_EQ(Run("CheckRandMovie", {4, 1, 1, 2, 3, 4}, "other"), 1);
    EXPECT_EQ(std::memcmp(&kept, &g_JpegBackground, sizeof kept), 0);
    EXPECT_EQ(g_SelectPlayState.variantCount, 2);
}

TEST_F(MovieCommandTest, ListSizesOutsideTheListAreRefusedOrCut) {
    EXPECT_EQ(Run("SetBackGroundRandMovie", {0, 3, 300}, "m"), 0);
    EXPECT_EQ(g_Effects[1].kind, 0) << "no list of none";
    EXPECT_EQ(g_JpegBackground.kind, 0);
    // The size says 12 but eight numbers follow, and the count is cut to 8. The last number,
    // 70000, is too large for two base-255 bytes.
    EXPECT_EQ(Run("SetBackGroundRandMovie", {12, 1, 1, 2, 3, 4, 5, 6, 7, 70000}, "m"), 0);
    EXPECT_EQ(g_SelectPlayState.variantCount, 8);
    // The cap is 255 x 255 + 254 = 65279, stored as the bytes 255 and 254. One more would need a
    // first byte of 256.
    EXPECT_EQ(g_JpegBackground.movies[7][0] * 255 + g_JpegBackground.movies[7][1], 65279) << "the largest stored";
    EXPECT_EQ(g_JpegBackground.movies[8][0] + g_JpegBackground.movies[8][1], 0);
    // Marks the list as not running. Otherwise CheckRandMovie would give 1 and keep the
    // eight-entry list.
    g_Effects[1].kind = 0;
    EXPECT_EQ(Run("CheckRandMovie", {9, 1, 1, 2, 3, 4, 5, 6, 7, 8}, "m"), 0);
    EXPECT_EQ(g_SelectPlayState.variantCount, 6);
    // The list before stored 7 in this very byte, so zero shows both that the seventh number was
    // dropped and that the old entries were cleared.
    EXPECT_EQ(g_JpegBackground.movies[6][1], 0) << "six numbers only";
}

TEST_F(MovieCommandTest, TheJpegBackgroundCommandsSetRecordOneAndTheRecordBytes) {
    EXPECT_EQ(Run("LoadJpegMovie", {4}, "m"), 0);
    EXPECT_EQ(g_JpegBackground.openMovie, 4);
    EXPECT_STREQ(g_JpegBackground.fileName, "m");
    // The kind of a running random list is planted to show that CreateJpegData replaces it with
    // 0x800.
    g_Effects[1].kind = 0x2000;
    EXPECT_EQ(Run("CreateJpegData", {}), 0);
    EXPECT_EQ(g_JpegBackground.kind, 1);
    EXPECT_EQ(g_Effects[1].kind, 0x800);
    // Waiting moves record 1 on to 0x4000, closes the gate and sets the background's own kind back
    // from 1 to 0.
    EXPECT_EQ(Run("WaitEndFrame", {}), 0);
    EXPECT_EQ(g_Effects[1].kind, 0x4000);
    EXPECT_EQ(g_ScriptRunnable, 0);
    EXPECT_EQ(g_JpegBackground.kind, 0);
    // A nonzero rate is planted so that the zero below proves the release clears it. The file name
    // "m" from the first command must go as well.
    g_Effects[1].rate = 7;
    EXPECT_EQ(Run("ReleaseJpegData", {}), 0);
    EXPECT_EQ(g_Effects[1].kind, 1);
    EXPECT_EQ(g_Effects[1].rate, 0);
    EXPECT_STREQ(g_JpegBackground.fileName, "");
}

TEST_F(MovieCommandTest, TheTemporaryMovieWaitsForWrapsAndNeverForNone) {
    // Two different values are used, so swapping scene and counter in the saved state would fail.
    g_SceneNumber = 12;
    g_CommandCounter = 34;
    EXPECT_EQ(Run("StartTempMovie", {}), 0);
    EXPECT_EQ(g_GameMode, kModeTempMovieMenu);
    EXPECT_EQ(g_TempMovieState.scene, 12);
    EXPECT_EQ(g_TempMovieState.commandCounter, 34);
    EXPECT_EQ(Run("MoveAllEx", {2}), 0);
    EXPECT_EQ(g_Effects[1].kind, 0x1000);
    EXPECT_EQ(g_TempMovieState.wrapLimit, 2);
    EXPECT_EQ(g_TempMovieState.active, 1);
    EXPECT_EQ(g_ClickWait, 2);
    EXPECT_EQ(g_Effects[7].height, 24);
    EXPECT_EQ(g_Effects[7].level, 255);
    EXPECT_EQ(g_ScriptRunnable, 0);
    // A limit of no wraps is never reached: one wrap ends it.
    EXPECT_EQ(Run("SetBackGroundFromTempMovieEx", {0}), 0);
    EXPECT_EQ(g_TempMovieState.wrapLimit, 1);
    EXPECT_EQ(Run("EndTempMovie", {}), 0);
    EXPECT_EQ(g_TempMovieState.active, 0);
    EXPECT_EQ(g_TempMovieState.scene, 0);
}

// The new counter is the old one minus the rewind plus one, and not below zero: 50 with 3 gives
// 48, and 5 with 100 gives 0 instead of -94. The counter from before the rewind is kept in
// g_MoveAllBRewind.
TEST_F(MovieCommandTest, MoveAllBRewindsTheCountAndWaitsForItsClicks) {
    const struct {
        int32_t counter, clicks, rewind;
        int32_t newCounter;
        bool gateOpen;
    } cases[] = {{50, 2, 3, 48, false}, {50, 0, 3, 48, true}, {5, 1, 100, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counter << " " << c.clicks << " " << c.rewind);
        g_CommandCounter = c.counter;
        g_ScriptRunnable = 1;
        EXPECT_EQ(Run("MoveAllB", {c.clicks, c.rewind}), 1);
        EXPECT_EQ(g_MoveAllBRewind, c.counter);
        EXPECT_EQ(g_CommandCounter, c.newCounter);
        // The first row leaves a click wait of 2 and nothing resets it here, so the second row
        // shows that zero clicks writes 0 rather than leaving the old wait.
        EXPECT_EQ(g_ClickWait, c.gateOpen ? 0 : c.clicks);
        EXPECT_EQ(g_ScriptRunnable == 1, c.gateOpen);
        EXPECT_EQ(g_BackgroundPicture, 8);
        EXPECT_EQ(g_TempMovieState.active, 1);
        EXPECT_EQ(g_Effects[7].kind, 1) << "mode 0 shows the page-wait marker";
    }
}

} // namespace
