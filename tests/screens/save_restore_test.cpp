// Saves written from the running game and restored into it: resume points, window styles, the name window, the
// window option's mark, the fake point, movie backgrounds, refused files and failed writes.
#include "archive/save_slots.h"
#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "lib/jpeg_movie_writer.h"
#include "lib/save_slot_writer.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "platform/files.h"
#include "platform/posix/posix.h"
#include "render/layers.h"
#include "scene/glyph_rasterizer.h"
#include "scene/menu_state.h"
#include "scene/window_state.h"
#include "screens/game_reset.h"
#include "screens/save_menu.h"
#include "screens/save_restore.h"
#include "script/flags.h"
#include "script/save_state.h"
#include "script/script_text.h"
#include "script/statement.h"
#include "support/fixtures.h"
#include "support/save_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Scene 1 counts its statements; scene 2 is the temporary movie's.
const std::string kScene1 = "%Nop(0);%Nop(1);%Nop(2);%Nop(3);%Nop(4);%Nop(5);%Nop(6);%Nop(7);";
// The two scenes use different statement names, and each argument is the statement's own position,
// so a single statement tells a test both the scene and the place where the script resumed: Mov
// with argument 3 is the fourth statement of scene 2.
const std::string kScene2 = "%Mov(0);%Mov(1);%Mov(2);%Mov(3);%Mov(4);";

// Gives a test a temporary folder with a data directory, allocated layers, a text renderer and a
// small script, standing in scene 1 in message mode. Two of the table tests also call SetUp and
// TearDown by hand for each case, inside the pair that gtest runs itself, so both have to work
// when they run twice in a row.
class SaveRestore : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        // SetUp can run again within one test, so the directory is created only when it is
        // missing.
        if (!folder_.Exists("data")) {
            ASSERT_TRUE(platform::CreateDirectory("data"));
        }
        // Later cases rely on zeroed records: in the window style table, slot style 8 expects
        // record 25 to have kind 0 right after slot style 1 has laid that record out.
        std::memset(g_Effects, 0, sizeof g_Effects);
        ASSERT_TRUE(AllocateLayers());
        ASSERT_TRUE(InitTextRenderer(0));
        ResetGameState();
        g_ExitRequested = 0;
        // A scene's number is its position in this list. Entry 0 is empty so that the usable
        // scenes are 1 and 2, and a number such as 5 lies outside the text.
        fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({"", kScene1, kScene2}));
        g_SceneNumber = 1;
        g_GameMode = kModeMessage;
    }
    void TearDown() override {
        // An empty name with count 0 switches the forced write failure off again, so a test that
        // armed one and stopped early does not make the next test's saves fail.
        platform::posix::FailWritingForTest("", 0);
        // InitSaveSystem is called by the slot save test alone, so for the other tests this runs
        // without that call before it.
        FreeSaveSystemBuffers();
        DestroyTextRenderer();
        FreeLayers();
        ResetGameState();
        fixtures::InTempFolder::TearDown();
    }
    // The statement the script reads next.
    static CommandArguments Next() {
        // Reading goes through a copy of the cursor, so looking at the next statement does not
        // move the script and a test may still go on from the same place.
        ScriptCursor at = g_ScriptCursor;
        CommandArguments args;
        EXPECT_TRUE(ReadStatement(at, kAdvReader, &args));
        return args;
    }
    // Paths are relative to the temporary folder. A file that cannot be opened gives an empty
    // vector and no failure here; the caller's parse or comparison has to notice it.
    std::vector<uint8_t> FileBytes(const std::string& name) const {
        std::ifstream in(folder_.File(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // Reads the saved record straight from file bytes without touching the running game, which
    // lets a test tell what was written from what a restore would make of it. If parsing fails the
    // expectation reports it and the test continues with the record as it stands.
    static SaveRecord ParsedQuick(const std::vector<uint8_t>& bytes) {
        SaveRecord record;
        const char* reason = nullptr;
        EXPECT_TRUE(ParseSave(bytes, SaveFormat::Quick, &record, &reason));
        return record;
    }
};

// The saved counter stands past the message on screen, so a restore steps back to run that message
// again: 2 statements without a voice, 4 with one, 1 for a choice. A counter of 6 thus resumes at
// 4, 2 or 5. With a voice and a counter of 1 the result would be -3, and it is held at 0.
TEST_F(SaveRestore, TheScriptResumesWhereTheSavedModeSays) {
    struct Case {
        const char* what;
        int32_t mode, voice, counter;
        const char* name;
        int32_t next, counterAfter;
    } cases[] = {
        {"page wait, no voice: c - 2", kModeMessage, 0, 6, "Nop", 4, 4},
        {"page wait with a voice: c - 4", kModeMessage, 9, 6, "Nop", 2, 2},
        {"picture viewer: has-voice is only kept in mode 0", kModePictureViewer, 9, 6, "Nop", 4, 4},
        {"a choice: c - 1", 9, 0, 6, "Nop", 5, 5},
        {"hidden window: as mode 0", kModeWindowHidden, 0, 6, "Nop", 4, 4},
        {"temporary movie: its own scene and counter", kModeTempMovieMenu, 0, 6, "Mov", 3, 3},
        {"the counter never goes below 0", kModeMessage, 9, 1, "Nop", 0, 0},
    };
    for (const Case& c : cases) {
        // Starts the case from fresh state on top of gtest's own SetUp, so nothing restored by the
        // previous case can satisfy this one.
        SetUp();
        g_GameMode = c.mode;
        g_CommandCounter = c.counter;
        g_Backlog[0].voiceNumber = c.voice;
        // The movie's scene and counter are filled in for every case, not just the movie one. The
        // other cases must still land on a Nop of scene 1, which shows that the movie's place is
        // used in its own mode alone.
        g_TempMovieState.scene = 2;
        g_TempMovieState.commandCounter = 3;
        g_TempMovieState.active = 1;
        ASSERT_TRUE(WriteQuickSaveFile(kQuickSavePath)) << c.what;
        // Wrong values on purpose: scene 0 is empty and 99 is past the end of both scenes, so a
        // restore that failed to set either one could not find the expected statement.
        g_SceneNumber = 0;
        g_CommandCounter = 99;
        ASSERT_TRUE(RestoreGameFromFile(kQuickSavePath)) << c.what;
        const CommandArguments next = Next();
        EXPECT_STREQ(next.name, c.name) << c.what;
        EXPECT_EQ(next.a[0], c.next) << c.what;
        EXPECT_EQ(g_CommandCounter, c.counterAfter) << c.what;
        // A hidden window is not a mode to come back to, so it returns as the message mode; the
        // other modes return unchanged.
        EXPECT_EQ(g_PrevGameMode, c.mode == kModeWindowHidden ? kModeMessage : c.mode) << c.what;
        EXPECT_EQ(g_ScriptRunnable, 0) << c.what;
        EXPECT_EQ(g_ClickWait, 0) << c.what;
        if (c.mode == kModeTempMovieMenu) {
            EXPECT_EQ(g_TempMovieState.active, 0);
        }
        TearDown();
    }
}

// Everything is written, wiped by a reset and then read back, so the values checked at the end can
// only have come from the file.
TEST_F(SaveRestore, FlagsCountersTitleAndNameWindowComeBack) {
    g_Flags[3] = 1;
    g_Flags[99] = 1;
    g_Counters[7] = 200;
    std::strcpy(g_SaveTitle, "Chapter two");
    g_Effects[8].param = 7;
    g_MessageIndex = 4321;
    g_CommandCounter = 3;
    ASSERT_TRUE(WriteQuickSaveFile(kQuickSavePath));
    ResetGameState();
    // The script text is loaded again after the reset and before the restore, because a restore
    // checks the saved scene against the loaded text and places the cursor in it.
    fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({"", kScene1, kScene2}));
    ASSERT_TRUE(RestoreGameFromFile(kQuickSavePath));
    EXPECT_EQ(g_Flags[3], 1);
    EXPECT_EQ(g_Flags[99], 1);
    // A neighbour that was never set must stay 0, which would catch flags restored at the wrong
    // index.
    EXPECT_EQ(g_Flags[4], 0);
    EXPECT_EQ(g_Counters[7], 200);
    EXPECT_STREQ(g_SaveTitle, "Chapter two");
    EXPECT_EQ(g_MessageIndex, 4321);
    EXPECT_EQ(g_SceneNumber, 1);
    const EffectRecord& name = g_Effects[8];
    EXPECT_EQ(name.param, 7);
    EXPECT_EQ(g_Backlog[0].nameWindow, 7);
    // Before the save only the number 7 was set in this record. The restore works out the
    // rectangle from it: column 2 and row 1 of a sheet of 136 by 34 cells, so the source starts at
    // 272, 34.
    EXPECT_EQ(std::vector<int32_t>({name.x, name.y, name.srcX, name.srcY, name.width, name.height}),
              std::vector<int32_t>({9, 435, 2 * 136, 34, 136, 34}));
}

// Record 21's switch travels inside the window record's kind as the extra bit 0x10. Writing adds
// the bit to the saved copy, and restoring takes it out again and turns it back into record 21's
// kind.
TEST_F(SaveRestore, TheWindowOptionIsMarkedInTheFileOnly) {
    g_Effects[5].kind = 1;
    g_Effects[21].kind = 1;
    ASSERT_TRUE(WriteQuickSaveFile(kQuickSavePath));
    EXPECT_EQ(g_Effects[5].kind, 1) << "the running record keeps its kind";
    EXPECT_EQ(ParsedQuick(FileBytes("data/save99.odn")).window.kind, 1 | 0x10);
    // Cleared after the write, so the 1 expected below has to come from the mark in the file.
    g_Effects[21].kind = 0;
    ASSERT_TRUE(RestoreGameFromFile(kQuickSavePath));
    EXPECT_EQ(g_Effects[5].kind, 1);
    EXPECT_EQ(g_Effects[21].kind, 1);
}

// While a fake point is set, its counter and movie number go into the file in place of the live
// ones: 121 and 9 instead of 180 and 4. The live values must be back, or untouched, once the write
// returns. Nothing is restored here, so the counters need not lie inside the eight statements of
// scene 1.
TEST_F(SaveRestore, AFakePointIsWhatASaveRecords) {
    g_CommandCounter = 120;
    g_JpegBackground.openMovie = 9;
    g_FakePoint = FakePoint{121, 1, 9};
    g_CommandCounter = 180;
    g_JpegBackground.openMovie = 4;
    ASSERT_TRUE(WriteQuickSaveFile(kQuickSavePath));
    const SaveRecord saved = ParsedQuick(FileBytes("data/save99.odn"));
    EXPECT_EQ(saved.commandCounter, 121);
    EXPECT_EQ(saved.jpegBackground.openMovie, 9);
    EXPECT_EQ(g_CommandCounter, 180);
    EXPECT_EQ(g_JpegBackground.openMovie, 4);
    // With the fake point cleared, the next save records the live counter again.
    g_FakePoint = FakePoint{};
    ASSERT_TRUE(WriteQuickSaveFile(kQuickSavePath));
    EXPECT_EQ(ParsedQuick(FileBytes("data/save99.odn")).commandCounter, 180);
}

// The same style number is laid out differently by the two readers. Quick style 1 places the
// ornament in record 16, while slot style 1 leaves it at 0 and places record 25; quick style 8
// fills g_SavedWindowGeometry, while slot style 8 sets neither. Merging the two readers would
// break these pairs.
TEST_F(SaveRestore, WindowStylesAreLaidOutAsEachReaderSays) {
    struct Case {
        const char* what;
        SaveFormat format;
        int32_t style;
        std::function<void()> check;
    } cases[] = {
        {"quick 1", SaveFormat::Quick, 1,
         [] {
             const EffectRecord& r = g_Effects[16];
             EXPECT_EQ(std::vector<int32_t>({r.x, r.y, r.srcX, r.srcY, r.width, r.height, r.kind}),
                       std::vector<int32_t>({666, 455, 28, 183, 80, 24, 1}));
             EXPECT_EQ(g_Effects[17].kind, 0);
         }},
        {"quick 8", SaveFormat::Quick, 8,
         [] {
             EXPECT_EQ(g_Effects[16].x, 638);
             EXPECT_EQ(g_Effects[16].width, 112);
             const EffectRecord& g = g_SavedWindowGeometry;
             EXPECT_EQ(std::vector<int32_t>({g.x, g.y, g.srcX, g.srcY, g.width, g.height, g.kind, g.rate}),
                       std::vector<int32_t>({610, 455, 378, 183, 24, 24, 1, 30}));
         }},
        {"quick 11", SaveFormat::Quick, 11,
         [] {
             const EffectRecord& n = g_Effects[25];
             EXPECT_EQ(std::vector<int32_t>({n.x, n.y, n.srcX, n.srcY, n.width, n.height, n.kind}),
                       std::vector<int32_t>({670, 479, 0, 270, 128, 22, 1}));
             EXPECT_EQ(g_Effects[16].param, 0);
             EXPECT_EQ(g_Effects[18].kind, 0);
         }},
        {"quick 20", SaveFormat::Quick, 20,
         [] {
             const EffectRecord& s = g_Effects[18];
             EXPECT_EQ(std::vector<int32_t>({s.x, s.y, s.srcX, s.srcY, s.width, s.height, s.param, s.kind}),
                       std::vector<int32_t>({416, 576, 469, 174, 72, 18, 33, 1}));
             EXPECT_EQ(g_Effects[25].x, 670);
         }},
        {"slot 20", SaveFormat::Slot, 20,
         [] {
             EXPECT_EQ(g_Effects[18].x, 416);
             EXPECT_EQ(g_Effects[18].param, 33);
             EXPECT_EQ(g_Effects[25].kind, 1);
             EXPECT_EQ(g_Effects[25].srcY, 270);
         }},
        {"slot 1: only the notice", SaveFormat::Slot, 1,
         [] {
             EXPECT_EQ(g_Effects[25].y, 479);
             EXPECT_EQ(g_Effects[16].x, 0) << "the slot reader does not lay the ornament out";
         }},
        {"slot 8: nothing", SaveFormat::Slot, 8,
         [] {
             EXPECT_EQ(g_SavedWindowGeometry.kind, 0);
             EXPECT_EQ(g_Effects[25].kind, 0);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        g_WindowModeFlag = 1;
        // An easily recognised value: for style 20 it must turn up as the param of record 18.
        g_Effects[5].srcX = 33;
        g_Effects[16].param = c.style;
        g_Effects[16].kind = 1;
        if (c.format == SaveFormat::Slot) {
            ASSERT_TRUE(WriteSaveSlotFile(3));
            // Record 16 is wiped between writing and restoring, so the style has to be read from
            // the file and not from what the running game still holds.
            g_Effects[16] = EffectRecord{};
            ASSERT_TRUE(RestoreGameFromSlot(3));
        } else {
            ASSERT_TRUE(WriteQuickSaveFile(kQuickSavePath));
            g_Effects[16] = EffectRecord{};
            ASSERT_TRUE(RestoreGameFromFile(kQuickSavePath));
        }
        // The check functions do not mention their case, so this trace is what names it when one
        // of their expectations fails.
        SCOPED_TRACE(c.what);
        c.check();
        TearDown();
    }
}

// The restore puts the list size and loop count of the saved background into g_SelectPlayState,
// with the iteration back at 0. The test writes no movie file, and the restore is still expected
// to succeed.
TEST_F(SaveRestore, MovieBackgroundsStartTheirLoopAgain) {
    g_JpegBackground.kind = 2;
    g_JpegBackground.listSize[1] = 3;
    g_JpegBackground.loopsPerMovie[1] = 2;
    g_JpegBackground.openMovie = 5;
    g_Effects[1].rate = 77;
    ASSERT_TRUE(WriteQuickSaveFile(kQuickSavePath));
    // Set after the write, so the 0 expected below shows that the restore resets it.
    g_SelectPlayState.iteration = 6;
    ASSERT_TRUE(RestoreGameFromFile(kQuickSavePath));
    EXPECT_EQ(g_SelectPlayState.variantCount, 3);
    EXPECT_EQ(g_SelectPlayState.loopLimit, 2);
    EXPECT_EQ(g_SelectPlayState.iteration, 0);
    EXPECT_EQ(g_BackgroundPicture, 5);
    EXPECT_EQ(g_Effects[1].rate, 0);
    EXPECT_EQ(g_Effects[1].kind, 1);
}

// The load closes the running movie and forgets its record: the restore opens the saved movie of the saved file
// again, at its first frame.
TEST_F(SaveRestore, AJpegBackgroundPlaysAgainFromTheSavedMovie) {
    // Makes a JPEG frame of one flat colour, given in blue, green, red order. A flat colour
    // survives the lossy encoding almost exactly, which is why a tolerance of 2 is enough below.
    auto uniform = [](uint8_t b, uint8_t g, uint8_t r) {
        std::vector<uint8_t> bgr(size_t(kFrameWidth) * kFrameHeight * 3);
        for (size_t i = 0; i < bgr.size(); i += 3) {
            bgr[i] = b;
            bgr[i + 1] = g;
            bgr[i + 2] = r;
        }
        return EncodeJpegFrame(kFrameWidth, kFrameHeight, bgr);
    };
    // Movie 0 has one frame and movie 1 has three, so the last frame number, 0 or 2, tells which
    // one was opened. Their first frames differ too: blue for movie 0, green for movie 1.
    folder_.Write("m.odn", BuildJpegMovieFile({{uniform(200, 30, 30)},
                                               {uniform(30, 200, 30), uniform(30, 30, 200), uniform(90, 90, 90)}}));
    std::strcpy(g_JpegBackground.fileName, "m.odn");
    g_JpegBackground.kind = 1;
    g_JpegBackground.openMovie = 1;
    ASSERT_TRUE(OpenJpegMovie(1, "m.odn"));
    g_Effects[1].kind = 0x800;
    // The save is made at frame 2, the grey one; a restore that kept the position would show 90
    // instead of 200 in the green byte.
    g_Effects[1].rate = 2;
    ASSERT_TRUE(WriteQuickSaveFile(kQuickSavePath));
    CloseJpegMovie();
    g_JpegBackground = JpegBackgroundState{};
    g_Effects[1] = EffectRecord{};
    ASSERT_TRUE(RestoreGameFromFile(kQuickSavePath));
    EXPECT_EQ(g_JpegMovie.open, 1);
    EXPECT_EQ(GetJpegMovieLastFrame(), 2) << "movie 1, not movie 0";
    EXPECT_EQ(g_Effects[1].rate, 0);
    EXPECT_EQ(DecodeJpegMovieFrame(g_BackgroundLayer, g_Effects[1].rate), 1);
    EXPECT_NEAR(g_BackgroundLayer[1], 200, 2) << "the first frame's green";
    EXPECT_NEAR(g_BackgroundLayer[0], 30, 2);
    // TearDown has no call of its own that closes the movie, so the test closes it before the
    // temporary folder goes away.
    CloseJpegMovie();
}

// Each case spoils one thing in a record, and both readers must refuse the file before they change
// any of the globals checked here. Validation therefore has to be finished before the first value
// is copied into the game.
TEST_F(SaveRestore, AFileThatIsNotASaveChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(SaveRecord&)> change;
        int sizeChange;
    } cases[] = {
        {"one byte short", [](SaveRecord&) {}, -1},
        {"mode 200", [](SaveRecord& r) { r.mode = 200; }, 0},
        {"a scene outside the text", [](SaveRecord& r) { r.sceneNumber = 5; }, 0},
        {"a movie scene outside the text",
         [](SaveRecord& r) {
             r.mode = kModeTempMovieMenu;
             r.tempMovie.scene = 40;
         },
         0},
        {"object parts 0 x 0", [](SaveRecord& r) { r.objectParts = EffectRecord{0, 0, 0, 0, 0, 0, 0, 5, 1, 0}; }, 0},
        {"object parts 801 x 600",
         [](SaveRecord& r) { r.objectParts = EffectRecord{0, 0, 0, 0, 801, 600, 0, 5, 1, 0}; }, 0},
        {"a movie list of 11", [](SaveRecord& r) { r.jpegBackground.listSize[1] = 11; }, 0},
        {"an unended movie name", [](SaveRecord& r) { std::memset(r.jpegBackground.fileName, 'x', 48); }, 0},
    };
    for (SaveFormat format : {SaveFormat::Quick, SaveFormat::Slot}) {
        for (const Case& c : cases) {
            // The record's scene, counter and title differ from the live values set below, so even
            // a partly applied restore would show.
            SaveSlotContents contents;
            contents.record.sceneNumber = 1;
            contents.record.counters[0] = 9;
            contents.title = "bad";
            c.change(contents.record);
            Bytes file = format == SaveFormat::Slot ? BuildSaveSlotFile(contents) : BuildQuickSaveFile(contents);
            // The sum is done in signed 64-bit arithmetic, since the change may be -1 and the size
            // is unsigned.
            file.resize(size_t(int64_t(file.size()) + c.sizeChange));
            folder_.Write(format == SaveFormat::Slot ? "data/save04.odn" : "data/save99.odn", file);
            std::strcpy(g_SaveTitle, "kept");
            g_SceneNumber = 2;
            g_CommandCounter = 17;
            g_Counters[0] = 1;
            g_PrevGameMode = 3;
            const bool restored =
                format == SaveFormat::Slot ? RestoreGameFromSlot(4) : RestoreGameFromFile(kQuickSavePath);
            EXPECT_FALSE(restored) << c.what;
            EXPECT_STREQ(g_SaveTitle, "kept") << c.what;
            EXPECT_EQ(g_SceneNumber, 2) << c.what;
            EXPECT_EQ(g_CommandCounter, 17) << c.what;
            EXPECT_EQ(g_Counters[0], 1) << c.what;
            EXPECT_EQ(g_PrevGameMode, 3) << c.what;
        }
    }
    EXPECT_FALSE(RestoreGameFromSlot(9)) << "no file";
    EXPECT_FALSE(RestoreGameFromSlot(100)) << "no such slot";
}

// A save replaces the old file only once the new one is complete. Writing is made to fail at the
// start, in the middle and one byte before the end, then the final rename is made to fail, and the
// old bytes must survive each time.
TEST_F(SaveRestore, AFailedWriteKeepsTheOldFile) {
    std::strcpy(g_SaveTitle, "old");
    ASSERT_TRUE(WriteQuickSaveFile(kQuickSavePath));
    const std::vector<uint8_t> old = FileBytes("data/save99.odn");
    // The new title makes a new file differ from the old one; otherwise the comparisons could not
    // tell whether the file had been replaced.
    std::strcpy(g_SaveTitle, "new");
    const std::string host = "data/save99.odn"; // as the resolver names it, from the game folder
    for (size_t after : {size_t(0), size_t(5000), size_t(kQuickSaveFileBytes - 1)}) {
        platform::posix::FailWritingForTest(host, after);
        EXPECT_FALSE(WriteQuickSaveFile(kQuickSavePath)) << after;
        EXPECT_EQ(FileBytes("data/save99.odn"), old) << after;
    }
    platform::posix::FailRenamingForTest(host);
    EXPECT_FALSE(WriteQuickSaveFile(kQuickSavePath));
    EXPECT_EQ(FileBytes("data/save99.odn"), old);
    EXPECT_FALSE(folder_.Exists("data/save99.odn.tmp"));
    platform::posix::FailWritingForTest("", 0);
    // The same save succeeds once the failures are off, so it was the forced failures that kept
    // the old file above.
    EXPECT_TRUE(WriteQuickSaveFile(kQuickSavePath));
    EXPECT_NE(FileBytes("data/save99.odn"), old);
}

// Rebuilds the window by searching backwards from the cursor. Skipping four statements leaves the
// cursor on the last Nop, just after SetMessage. The nearer SetNameWindow gives the speaker, 7,
// and the farther one, 3, goes to backlog record 65.
TEST_F(SaveRestore, TheMessageWindowIsReadBackFromTheScript) {
    const std::string hello = fixtures::Sjis("こんにちは");
    const std::string scene =
        "%SetNameWindow(3,\"far\");%Nop(0);%SetNameWindow(7);%SetMessage(10,20,30,\"" + hello + "\");%Nop(1);";
    fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({"", scene}));
    JumpToScript(1);
    SkipScriptCommands(4);
    g_Backlog[0].nameWindow = 42;
    RestoreMessageWindow();
    const EffectRecord& name = g_Effects[8];
    EXPECT_EQ(std::vector<int32_t>({name.x, name.y, name.srcX, name.srcY, name.width, name.height, name.kind}),
              std::vector<int32_t>({9, 435, 2 * 136, 34, 136, 34, 1}));
    EXPECT_EQ(name.param, 7) << "the nearer statement names the speaker";
    EXPECT_EQ(g_Backlog[65].nameWindow, 3);
    EXPECT_EQ(g_Backlog[65].voiceNumber, 1);
    const EffectRecord& text = g_Effects[6];
    // Five is the number of characters in the message, not its length of ten Shift-JIS bytes.
    EXPECT_EQ(text.height, 5);
    EXPECT_EQ(text.rate, 5);
    EXPECT_EQ(text.level, 255);
    EXPECT_EQ(text.kind, 1);
    EXPECT_EQ(text.x, 55);
    // The statement gives 10, 20, 30, and the canvas holds them in the opposite order, so its
    // first byte is the third argument.
    EXPECT_EQ(g_GlyphCanvas[0], 30);
    EXPECT_EQ(g_GlyphCanvas[2], 10);
    EXPECT_EQ(g_Backlog[0].text, hello);
    EXPECT_EQ(g_Backlog[1].text, hello);
    EXPECT_EQ(g_Backlog[66].text, hello);
    EXPECT_EQ(g_Backlog[1].nameWindow, 42) << "record 0 was copied up before";

    // At the text's start there is nothing to find: the records stay as they are.
    fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({"", "%Nop(0);"}));
    JumpToScript(1);
    // The first half left both records with kind 1, so they are cleared to show that this second
    // search does not fill them.
    g_Effects[8] = EffectRecord{};
    g_Effects[6] = EffectRecord{};
    RestoreMessageWindow();
    EXPECT_EQ(g_Effects[8].kind, 0);
    EXPECT_EQ(g_Effects[6].kind, 0);
}

// Both statements lie behind the cursor, and the search must stop at the nearer one: 40, 5, 6 and
// not 1, 2, 3. The result goes to backlog record 1, not record 0.
TEST_F(SaveRestore, TheVoiceIsReadBackFromTheLastSetCVEx) {
    fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({"", "%SetCVEx(1,2,3);%SetCVEx(40,5,6,\"x\");%Nop(0);"}));
    JumpToScript(1);
    SkipScriptCommands(2);
    RestoreVoiceFromScript();
    EXPECT_EQ(g_Backlog[1].voiceNumber, 40);
    EXPECT_EQ(g_Backlog[1].voiceCharacter, 5);
    EXPECT_EQ(g_Backlog[1].voiceArgument, 6);
}

TEST_F(SaveRestore, ASlotSaveThatFailsKeepsTheSlotAsItWas) {
    ASSERT_TRUE(InitSaveSystem(1, 2));
    // A reference, so the checks after each save see the menu's own button and not a copy taken
    // before it.
    SaveMenuButton& slot = g_SaveMenuButtons[3];
    slot = SaveMenuButton{40, 100, 435, 20, 400, 0, 0, 0, kSaveMenuEmptySlot, 2};
    // A known fill shows whether the failed save drew a new label over the old one.
    std::memset(g_SaveMenuBuffers.labelCanvas, 0x5A, kSaveLabelCanvasBytes);
    // The menu is the current mode while saving, but the file must hold the mode the menu returns
    // to; otherwise a restore would come back into the menu.
    g_SaveMenuReturnMode = kModeMessage;
    g_GameMode = kModeSaveMenu;
    platform::posix::FailWritingForTest("data/save02.odn", 100);
    EXPECT_FALSE(SaveGameToSlot(3));
    EXPECT_EQ(slot.kind, kSaveMenuEmptySlot);
    // Button 3 here belongs to save02.odn and to label row 2. Rows are 880 by 32 pixels of 3
    // bytes, so this is the first byte of that row, at 168960.
    EXPECT_EQ(g_SaveMenuBuffers.labelCanvas[2 * 880 * 32 * 3], 0x5A);
    EXPECT_EQ(g_GameMode, kModeSaveMenu);
    platform::posix::FailWritingForTest("", 0);
    std::strcpy(g_SaveTitle, "Saved here");
    EXPECT_TRUE(SaveGameToSlot(3));
    EXPECT_EQ(slot.kind, kSaveMenuUsedSlot);
    SaveRecord saved;
    const char* reason = nullptr;
    ASSERT_TRUE(ParseSave(FileBytes("data/save02.odn"), SaveFormat::Slot, &saved, &reason));
    EXPECT_EQ(saved.mode, kModeMessage) << "the game's own mode";
    EXPECT_STREQ(saved.title, "Saved here");
}

} // namespace
