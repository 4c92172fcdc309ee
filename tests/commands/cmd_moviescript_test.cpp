// The movie-script commands: results and gate, the pass loop's state, random blocks with their memory, variant loops
// to their end marker (or the end of the text), ambient lines registered in one frame, and the nesting bounds.
#include "archive/system_files.h"
#include "commands/cmd_moviescript.h"
#include "commands/interpreter.h"
#include "common/effect_records.h"
#include "common/rand15.h"
#include "common/state.h"
#include "lib/jpeg_movie_writer.h"
#include "media/ambient_slots.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "render/layers.h"
#include "scene/menu_state.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/fixtures.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The engine's generator, written out: the value the next draw gives after a seed.
int32_t FirstDraw(uint32_t seed) { return int32_t(((seed * 214013u + 2531011u) >> 16) & 0x7FFF); }
// A seed whose first draw is the generator's largest value.
constexpr uint32_t kLargestDrawSeed = 30091;

// Tests here use the commands in two ways. RunCommand calls one directly with its numbers, which
// suits checks on single records. Load followed by ExecuteAdvCommand steps through real script
// text, which is needed wherever a command moves the cursor or runs following statements itself.
class MovieScriptTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_AmbientSlots, 0, sizeof g_AmbientSlots);
        std::memset(g_RandomPickMemory, 0, sizeof g_RandomPickMemory);
        // Tests use script flags to tell how far a script got, so a flag left over from an earlier
        // test would end a loop early or pass a check by itself.
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_Counters, 0, sizeof g_Counters);
        g_TempMovieState = TempMovieState{};
        g_SelectPlayState = SelectPlayState{};
        g_SelectPlayLastPick = 0;
        g_TempMovieReturnSet = 0;
        g_MovieLoopFlag = 0;
        g_GameMode = kModeMessage;
        g_ScriptRunnable = 1;
        g_ActiveEffect = 0;
        g_ClickWait = 0;
        g_CommandCounter = 0;
        g_SceneNumber = 0;
        // Nested runs share a statement count that lasts for a frame. A test that spends it would
        // otherwise leave the blocks of the next test running nothing.
        ResetMovieScriptBudget();
        SeedRand15(1);
    }
    // FreeLayers also covers the layers that the derived loop fixture allocates, which is why that
    // fixture needs no TearDown of its own.
    void TearDown() override {
        CloseJpegMovie();
        FreeLayers();
        std::memset(g_Effects, 0, sizeof g_Effects);
        fixtures::InTempFolder::TearDown();
    }
    // The script as script 0 of the system text, the cursor at its start; the offset of its first byte.
    uint32_t Load(const std::string& script) {
        const std::string text = fixtures::IndexedText({script});
        fixtures::LoadScriptText(kSysText, text);
        JumpToScript(0);
        // The script is the tail of the indexed text, so its start is the total size minus its own
        // size. Tests add positions inside the script to this to get cursor offsets.
        return uint32_t(text.size() - script.size());
    }
    // Steps until flag `flag` is set or `most` statements ran; how many ran.
    static int RunUntilFlag(int32_t flag, int most) {
        int ran = 0;
        while (ran < most && GetFlag(flag) == 0) {
            ExecuteAdvCommand();
            ++ran;
        }
        return ran;
    }
};

TEST_F(MovieScriptTest, EachCommandGivesItsResultAndLeavesTheGateAsItShould) {
    // Words after the first space in a name are a label for the failure message and are cut off
    // before the call. The two wait commands close the gate and name effect 12 as active;
    // SetScriptState closes it with no active effect.
    const struct {
        const char* name;
        std::vector<int32_t> ints;
        int32_t result;
        bool gateOpen;
        int32_t activeEffect;
    } cases[] = {
        {"InitializeLineEnd", {}, 0, true, 0},
        {"SetScriptState", {2, 5, 7}, 0, false, 0},
        {"RandScriptState", {2, 5, 5, 7}, 0, true, 0},
        {"MovieScript_SetSound", {1, 0, 0, 1, 0}, 1, true, 0},
        {"LineStart", {0}, 1, true, 0},
        {"MovieScript_StopLine", {0}, 0, true, 0},
        {"MovieScript_StopALL", {}, 0, true, 0},
        {"MovieScript_SetWait", {9, 0}, 0, false, 12},
        {"MovieScript_Wait", {500}, 0, false, 12},
        {"MovieScript_SelectPlay with no variants", {2, 0}, 0, true, 0},
        {"MovieScript_EndLoop outside a loop", {}, 0, true, 0},
        {"MovieScript_SetReturnFrame", {42}, 0, true, 0},
        {"MovieScript_Randmize with no blocks", {0, 1, 0}, 0, true, 0},
    };
    // The commands are called directly, but SetScriptState saves the script cursor as its return
    // point, so a text has to be loaded.
    Load("%SetFlag(1);");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The waits leave a closed gate and active effect 12, which the next row must not inherit.
        g_ScriptRunnable = 1;
        g_ActiveEffect = 0;
        const std::string name(c.name, std::strcspn(c.name, " "));
        // The rows share one archive name that this test never creates. Registering a sound is
        // still expected to give 1.
        EXPECT_EQ(fixtures::RunCommand(name.c_str(), c.ints, "missing.odn"), c.result);
        EXPECT_EQ(g_ScriptRunnable == 1, c.gateOpen);
        EXPECT_EQ(g_ActiveEffect, c.activeEffect);
    }
    // Read after the whole table, so the 42 has also survived the random group that ran after it.
    EXPECT_EQ(g_TempMovieState.returnFrame, 42);
    EXPECT_EQ(g_SelectPlayState.active, 0);
}

TEST_F(MovieScriptTest, APassLoopKeepsItsLimitsAndReturnsToTheStatementAfterIt) {
    // The three numbers are the pass limit, the ticks per pass and the wrap limit.
    const std::string script = "%SetFlag(1);%SetScriptState(2,5,7);%SetFlag(2);";
    const uint32_t base = Load(script);
    ExecuteAdvCommand();
    ExecuteAdvCommand();
    const TempMovieState& t = g_TempMovieState;
    EXPECT_EQ(t.active, 1);
    EXPECT_EQ(t.passLimit, 2);
    EXPECT_EQ(t.passes, 0);
    EXPECT_EQ(t.ticks, 0);
    EXPECT_EQ(t.ticksPerPass, 5);
    // The wrap count starts at -1 while passes and ticks start at 0, so the first wrap brings it
    // to 0.
    EXPECT_EQ(t.wrapCount, -1);
    EXPECT_EQ(t.wrapLimit, 7);
    EXPECT_EQ(t.returnFrame, 0);
    // The saved position is the semicolon that ends SetScriptState, not the percent sign of the
    // next statement. It is kept both in the return cursor and in the movie state, and the two
    // must agree.
    const uint32_t after = base + uint32_t(script.find(";%SetFlag(2)"));
    EXPECT_EQ(g_TempMovieReturnSet, 1);
    EXPECT_EQ(g_TempMovieReturn.offset, after);
    EXPECT_EQ(t.returnCursor, int32_t(after));
    EXPECT_EQ(g_ScriptRunnable, 0);

    // The pass limit is the first number plus draw x second / 32767, cut to a whole number. Seed 5
    // draws 54, so 3 + 54 x 10 / 32767 gives 3; the largest draw gives 3 + 10 = 13. A result of -5
    // is raised to 1.
    const struct {
        std::vector<int32_t> ints;
        uint32_t seed;
        int32_t passLimit;
    } random[] = {
        {{3, 10, 4, 6}, 5, int32_t(3 + FirstDraw(5) * 10.0 / 32767)},
        {{3, 10, 4, 6}, kLargestDrawSeed, 13},
        {{-5, 0, 4, 6}, 5, 1}, // below 0 would never be met while the movie counts passes
    };
    for (const auto& c : random) {
        SCOPED_TRACE(c.seed);
        g_ScriptRunnable = 1;
        // Seeding comes right before the command, because the expected limit is worked out from
        // the first draw after the seed.
        SeedRand15(c.seed);
        EXPECT_EQ(fixtures::RunCommand("RandScriptState", c.ints), 0);
        EXPECT_EQ(t.passLimit, c.passLimit);
        EXPECT_EQ(t.ticksPerPass, 4);
        EXPECT_EQ(t.wrapLimit, 6);
        // This is the difference from SetScriptState: the random form sets the same limits but
        // leaves the gate open.
        EXPECT_EQ(g_ScriptRunnable, 1);
    }
}

// Both waits use record 12 with the same kind. The slot wait stores its slot in param and 1 in
// level; the timed wait replaces level with an end time and leaves param alone.
TEST_F(MovieScriptTest, TheSlotWaitKeepsItsSlotAndMovieScriptWaitStoresItsTime) {
    EXPECT_EQ(fixtures::RunCommand("MovieScript_SetWait", {3, 0}), 0);
    EXPECT_EQ(g_Effects[12].param, 3);
    EXPECT_EQ(g_Effects[12].kind, kKindAmbientWait);
    EXPECT_EQ(g_Effects[12].level, 1);
    // Read just before the wait, since the stored end time must equal this value plus 500 exactly.
    const uint32_t now = platform::TimeGetTime();
    EXPECT_EQ(fixtures::RunCommand("MovieScript_Wait", {500}), 0);
    EXPECT_EQ(g_Effects[12].param, 3) << "the slot an earlier wait named";
    EXPECT_EQ(uint32_t(g_Effects[12].level), now + 500u);
    EXPECT_EQ(g_Effects[12].rate, 0);
    EXPECT_EQ(g_Effects[12].kind, kKindAmbientWait);
}

// Block b of three adds 1 twice to counter b + 1; flag 7 comes after the group. Scripts write a negative value
// with its sign in place of the comma, and a comma after it.
std::string Group(int32_t memory) {
    // Group(0) starts with (3,2,0,0) and Group(-1) with (3,2-1,0). The 3 and 2 must match the six
    // AddCount statements that follow, three blocks of two, or the group would swallow SetFlag(7)
    // or leave part of a block behind.
    return "%MovieScript_Randmize(3,2" + std::string(memory < 0 ? "" : ",") + std::to_string(memory) +
           ",0);%AddCount(1,1);%AddCount(1,1);%AddCount(2,1);%AddCount(2,1);%AddCount(3,1);%AddCount(3,1);%SetFlag(7);";
}

// The block the group ran, -1 when not exactly one block ran whole.
int32_t BlockRun() {
    int32_t block = -1;
    for (int32_t b = 0; b < 3; ++b) {
        if (GetCounter(b + 1) == 0) continue;
        // A counter of 1 means a block was cut short, and a second counter of 2 means two blocks
        // ran. Both give -1, as does a group that ran nothing, so callers can treat -1 as the one
        // failure value.
        if (GetCounter(b + 1) != 2 || block != -1) return -1;
        block = b;
    }
    return block;
}

TEST_F(MovieScriptTest, ARandomGroupRunsOneBlockInTheFrameNeverTheSameTwiceAndGoesOnAfterTheGroup) {
    // No block has number -1, so the first comparison passes whatever is picked.
    int32_t last = -1;
    for (int i = 0; i < 30; ++i) {
        Load(Group(0));
        // Counters, flag and command count start again for each run, but the pick memory is left
        // alone. That memory is what keeps a run from repeating the block before it.
        std::memset(g_Counters, 0, sizeof g_Counters);
        g_Flags[7] = 0;
        g_CommandCounter = 0;
        EXPECT_EQ(ExecuteAdvCommand(), 0);
        const int32_t block = BlockRun();
        ASSERT_NE(block, -1);
        EXPECT_NE(block, last) << "run " << i;
        EXPECT_EQ(g_RandomPickMemory[0], block);
        // One step ran three statements: the group head and the two of its block. The four skipped
        // statements are not counted.
        EXPECT_EQ(g_CommandCounter, 3);
        EXPECT_EQ(g_ScriptRunnable, 1);
        ExecuteAdvCommand();
        EXPECT_EQ(GetFlag(7), 1) << "the next statement is the one after the group";
        last = block;
    }
}

TEST_F(MovieScriptTest, TheLargestDrawRunsBlockZeroUnlessTheMemoryHoldsIt) {
    // Checks the seed constant itself first. If it no longer drew 32767, the rows below would test
    // an ordinary pick.
    ASSERT_EQ(FirstDraw(kLargestDrawSeed), 32767);
    const struct {
        const char* what;
        // With three blocks the largest draw must land on block 0, not on a number past the last
        // block. If the memory already holds 0, the pick moves on to block 1. Slots 12 and -1 lie
        // outside the memory and count as holding 0, so they give block 1 too.
        int32_t memorySlot, remembered, block;
    } cases[] = {
        {"memory 1", 0, 1, 0},
        {"a fresh memory holds 0: the pick moves on", 0, 0, 1},
        {"slot 9 is the last", 9, 2, 0},
        {"a slot outside the memory reads 0 and keeps nothing", 12, 0, 1},
        {"a negative slot likewise", -1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(g_RandomPickMemory, 0, sizeof g_RandomPickMemory);
        // Slots outside the memory are not written here, as that would corrupt neighbouring data
        // in the test itself.
        if (c.memorySlot >= 0 && c.memorySlot < kRandomPickSlots) g_RandomPickMemory[c.memorySlot] = c.remembered;
        std::memset(g_Counters, 0, sizeof g_Counters);
        Load(Group(c.memorySlot));
        // Seeded after loading and right before the step, so that the group takes the first draw.
        SeedRand15(kLargestDrawSeed);
        ExecuteAdvCommand();
        EXPECT_EQ(BlockRun(), c.block);
        // The whole memory is compared, so a pick written to a wrong slot is caught as well as a
        // missing one. For slots 12 and -1 no index matches and the entries must stay 0.
        for (int32_t m = 0; m < kRandomPickSlots; ++m)
            EXPECT_EQ(g_RandomPickMemory[m], m == c.memorySlot ? c.block : 0) << m;
    }
}

TEST_F(MovieScriptTest, GroupsWithoutBlocksOrWithTooFewStatementsAreRefusedOrBounded) {
    // Counts of zero or less for the blocks, their statements or the variants. The head is
    // consumed as a statement that does nothing, and the AddCount behind it must then run once as
    // an ordinary statement.
    for (const char* head :
         {"%MovieScript_Randmize(0,2,0);", "%MovieScript_Randmize(-3,2,0);", "%MovieScript_Randmize(3,-1,0);",
          "%MovieScript_SelectPlay(2,0);", "%MovieScript_SelectPlay(2,-1);"}) {
        SCOPED_TRACE(head);
        std::memset(g_Counters, 0, sizeof g_Counters);
        Load(std::string(head) + "%AddCount(1,1);");
        EXPECT_EQ(ExecuteAdvCommand(), 0);
        EXPECT_EQ(GetCounter(1), 0) << "nothing ran with it";
        ExecuteAdvCommand();
        EXPECT_EQ(GetCounter(1), 1) << "the script goes on at the next statement";
        EXPECT_EQ(g_SelectPlayState.active, 0);
    }
    // A group longer than the text, and products past 32 bits: each run stops at the end of the text.
    for (const char* text : {"%MovieScript_Randmize(3,5,0);%AddCount(1,1);",
                             "%MovieScript_Randmize(2147483647,2147483647,1);%AddCount(1,1);"}) {
        SCOPED_TRACE(text);
        Load(text);
        // The first text claims 3 x 5 = 15 statements but holds one. Four steps are enough to go
        // through the head and that statement and then step at the end, where the cursor may equal
        // the text size but not pass it.
        for (int i = 0; i < 4; ++i) ExecuteAdvCommand();
        EXPECT_LE(g_ScriptCursor.offset, ScriptTextOf(kSysText).bytes.size());
    }
}

// Two variants, each opened by a # and closed by MovieScript_EndLoop, count themselves in counter
// 1 or 2. MovieScript_EndPlay marks the end of the loop, and flag 9 shows that the script went on
// after it.
std::string VariantLoop(int32_t limit) {
    return "%MovieScript_SelectPlay(" + std::to_string(limit) +
           ",2);#%AddCount(1,1);%MovieScript_EndLoop();#%AddCount(2,1);%MovieScript_EndLoop();"
           "%MovieScript_EndPlay();%SetFlag(9);";
}

// Adds what a variant loop works on: allocated layers, an open three-frame movie and record 1 in
// the state of a playing background. The frames differ in colour, so the background layer tells
// which one was shown last.
class VariantLoopTest : public MovieScriptTest {
protected:
    void SetUp() override {
        // The base set-up clears the records and the flags, so it has to run before this one fills
        // record 1.
        MovieScriptTest::SetUp();
        ASSERT_TRUE(AllocateLayers());
        // Starts from black, so the blue looked for later can only have been drawn by the loop.
        std::memset(g_BackgroundLayer, 0, kFrameBytes);
        // Three frames, red, green and blue: the last is blue.
        std::vector<Bytes> frames;
        // The numbers are byte positions inside a BGR pixel: 2 is red, 1 green and 0 blue. The
        // loop below sets that byte in every pixel and leaves the other two at zero.
        for (uint8_t c : {2, 1, 0}) {
            std::vector<uint8_t> bgr(size_t(kFrameWidth) * kFrameHeight * 3, 0);
            for (size_t i = c; i < bgr.size(); i += 3) bgr[i] = 240;
            frames.push_back(EncodeJpegFrame(kFrameWidth, kFrameHeight, bgr));
        }
        folder_.Write("m.odn", BuildJpegMovieFile({frames}));
        ASSERT_TRUE(OpenJpegMovie(0, "m.odn"));
        g_Effects[1].kind = 0x800;
        // A value to be found unchanged later: the loop must keep its own target apart from this
        // one.
        g_TargetScript = 5;
    }
    // The variant each step ran (1 or 2, 0 for a step that ran none), in order.
    std::vector<int32_t> Variants(int steps, std::vector<int32_t>* results = nullptr) {
        std::vector<int32_t> ran;
        // Flag 9 ends the run early when the script gets past the loop. The step limit ends it
        // when the loop goes on for ever.
        for (int i = 0; i < steps && GetFlag(9) == 0; ++i) {
            // The counters are compared before and after a step for a change, not read as totals,
            // so the order of the variants is recovered one step at a time.
            const uint8_t one = GetCounter(1), two = GetCounter(2);
            const int32_t result = ExecuteAdvCommand();
            if (GetCounter(1) != one) ran.push_back(1);
            if (GetCounter(2) != two) ran.push_back(2);
            if (results != nullptr) results->push_back(result);
        }
        return ran;
    }
};

TEST_F(VariantLoopTest, ALoopOfThreeRunsThreeVariantsThenGoesOnAfterItsEndWithTheLastFrameShown) {
    Load(VariantLoop(3));
    std::vector<int32_t> results;
    const std::vector<int32_t> ran = Variants(40, &results);
    // Must be an assertion that stops the test, as the next line reads entries 1 and 2.
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_NE(ran[2], ran[1]) << "a pick at a loop's end differs from the one before";
    EXPECT_EQ(GetFlag(9), 1);
    // SelectPlay, then per variant its count and its end; the last end gives 1.
    ASSERT_EQ(results.size(), 8u);
    // Result 0 is SelectPlay, 1 to 6 are count and end for three variants, and 7 is SetFlag(9).
    // Index 6 is therefore the third and last loop end.
    EXPECT_EQ(results[6], 1);
    EXPECT_EQ(g_SelectPlayState.active, 0);
    EXPECT_EQ(g_SelectPlayState.loopLimit, 0);
    EXPECT_EQ(g_SelectPlayState.variantCount, 0);
    EXPECT_EQ(g_Effects[1].kind, kKindShown);
    EXPECT_EQ(g_TargetScript, 5) << "the title command's target is not the loop's";
    // The pixel at column 400 of row 300, three bytes per pixel in BGR order. JPEG is lossy, so
    // the 240 that was encoded is checked with limits instead of for equality.
    const uint8_t* centre = g_BackgroundLayer + (size_t(300) * kFrameWidth + 400) * 3;
    EXPECT_GT(centre[0], 200) << "blue";
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[2], 40);
}

TEST_F(VariantLoopTest, WithTheLoopOptionOnTheLoopNeverEnds) {
    g_MovieLoopFlag = 1;
    Load(VariantLoop(3));
    // A variant takes two steps, its count and its end, so 120 steps give about 60 variants, well
    // past the limit of 3 in the script.
    const std::vector<int32_t> ran = Variants(120);
    EXPECT_EQ(GetFlag(9), 0);
    EXPECT_EQ(g_SelectPlayState.active, 1);
    ASSERT_GE(ran.size(), 30u);
    // Starts at the third variant: the first two are not compared. With two variants, never
    // repeating means that they alternate from there on.
    for (size_t i = 2; i < ran.size(); ++i) EXPECT_NE(ran[i], ran[i - 1]) << i;
}

TEST_F(VariantLoopTest, ALoopWithoutItsEndMarkerEndsAtTheEndOfTheText) {
    // There is no MovieScript_EndPlay here. SetFlag(9) stands right behind the loop, yet it must
    // not run, because the search for the end marker passes over it to the end of the text.
    Load("%MovieScript_SelectPlay(1,1);#%AddCount(1,1);%MovieScript_EndLoop();%SetFlag(9);");
    EXPECT_EQ(ExecuteAdvCommand(), 0);
    EXPECT_EQ(ExecuteAdvCommand(), 1);
    EXPECT_EQ(ExecuteAdvCommand(), 1) << "the loop's end";
    EXPECT_EQ(g_SelectPlayState.active, 0);
    EXPECT_EQ(g_Effects[1].kind, kKindShown);
    EXPECT_EQ(g_ScriptCursor.offset, ScriptTextOf(kSysText).bytes.size());
    // The step that ended the loop only placed the cursor at the end. It takes one more step for
    // the gate to close.
    EXPECT_EQ(ExecuteAdvCommand(), 0);
    EXPECT_EQ(g_ScriptRunnable, 0) << "the script stops at the end";
    EXPECT_EQ(GetFlag(9), 0);
}

TEST_F(MovieScriptTest, AnInitializeLineBlockRegistersItsCandidatesInOneFrame) {
    // Planted in a slot the block does not mention, to show that opening a block empties the other
    // slots too.
    g_AmbientSlots[4].candidateCount = 5;
    // The first number of a sound is its candidate id (10, 11, 12) and the third is the slot, 2
    // for all three. They must be listed in the order they are registered.
    Load("%InitializeLine();"
         "%MovieScript_SetSound(10,1,2,1,0,\"a.odn\");"
         "%MovieScript_SetSound(11,1,2,1,1,\"a.odn\");"
         "%MovieScript_SetSound(12,1,2,1,2,\"a.odn\");"
         "%InitializeLineEnd();%SetFlag(3);");
    EXPECT_EQ(ExecuteAdvCommand(), 0);
    const AmbientSlot& slot = g_AmbientSlots[2];
    EXPECT_EQ(slot.candidateCount, 3);
    EXPECT_EQ(slot.candidateIds[0], 10);
    EXPECT_EQ(slot.candidateIds[1], 11);
    EXPECT_EQ(slot.candidateIds[2], 12);
    EXPECT_STREQ(slot.archiveName, "a.odn");
    EXPECT_EQ(g_AmbientSlots[4].candidateCount, 0) << "the block starts from empty lists";
    // One step ran five statements: the opening, three sounds and the closing. SetFlag(3) lies
    // outside the block and has to wait for the next step.
    EXPECT_EQ(g_CommandCounter, 5);
    EXPECT_EQ(GetFlag(3), 0);
    ExecuteAdvCommand();
    EXPECT_EQ(GetFlag(3), 1);
}

TEST_F(MovieScriptTest, NestedRunsStopAtTheirDepthAndTheirStatementBound) {
    std::string nested;
    // Each opening runs the following statements itself, so twenty of them in a row nest ever
    // deeper. SetFlag(1) stands behind the last one and must stay out of reach.
    for (int i = 0; i < 20; ++i) nested += "%InitializeLine();";
    Load(nested + "%SetFlag(1);%InitializeLineEnd();");
    EXPECT_EQ(ExecuteAdvCommand(), 0);
    EXPECT_EQ(g_CommandCounter, kMovieScriptNestLimit + 1) << "the deepest allowed ran one more, which ran nothing";
    EXPECT_EQ(GetFlag(1), 0);

    // A block that jumps back to itself for ever, each statement giving 1.
    Load("%InitializeLine();%SetScriptPos(1);%MovieScript_SetSound(1,0,0,1,0,\"a\");%SetScriptPos(1);");
    g_CommandCounter = 0;
    // The step returns although the block has no end, because the statement count stops it.
    EXPECT_EQ(ExecuteAdvCommand(), 0);
    // The sound is registered again on each round, far more often than a slot has places. The list
    // fills up and stays at its limit.
    EXPECT_EQ(g_AmbientSlots[0].candidateCount, kAmbientCandidates);

    // The count is the frame's: spent, a further block in the same frame runs nothing; a new frame runs it.
    Load("%InitializeLine();%SetFlag(4);%InitializeLineEnd();");
    // Stepping directly does not begin a new frame, so the count spent by the endless block still
    // applies.
    ExecuteAdvCommand();
    EXPECT_EQ(GetFlag(4), 0);
    Load("%InitializeLine();%SetFlag(4);%InitializeLineEnd();");
    // A script tick begins a new frame, which renews the count. The text was loaded again because
    // the step before had already used the opening.
    RunScriptTick();
    EXPECT_EQ(GetFlag(4), 1);
}

} // namespace
