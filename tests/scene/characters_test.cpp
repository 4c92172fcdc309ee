// The character layers: the blink tables and their timing, loading pictures into the slots, the slot copy, and
// the drawing of the bodies and of the staged changes.
#include "common/message_box.h"
#include "common/rand15.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "lib/picture.h"
#include "lib/screen_script_writer.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/characters.h"
#include "scene/effects.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Frame = std::vector<uint8_t>;

// The kernels' lane arithmetic: step(d, s, w) = d + ((((s - d) mod 65536) x w mod 65536) >> 8), mod 256; the
// rounded mask stage adds 96 to the product, saturating at 65535, before the shift.
uint8_t Step(int32_t d, int32_t s, int32_t w) {
    // A negative difference wraps and comes right again in the final cut to 8 bits. With d = 200,
    // s = 100, w = 128 the product is 52736, shifted 206, and 200 + 206 = 406 becomes 150,
    // halfway. A weight of 256 gives s exactly, while 255 can fall one short.
    const uint32_t product = ((uint32_t(s - d) & 0xFFFFu) * uint32_t(w)) & 0xFFFFu;
    return uint8_t(uint32_t(d) + (product >> 8));
}
uint8_t RoundedMaskStep(int32_t d, int32_t s, int32_t m) {
    // The 96 lets a mask of 255 reach small differences fully: for a difference of 50, 12750 + 96
    // shifts to 50 instead of 49. The limit matters for small negative differences: with d = 1, s
    // = 0, m = 1 the product is already 65535, and wrapping past it would give 1 instead of 0.
    const uint32_t product = std::min<uint32_t>(((uint32_t(s - d) & 0xFFFFu) * uint32_t(m) & 0xFFFFu) + 96u, 65535u);
    return uint8_t(uint32_t(d) + (product >> 8));
}

// Layers are stored with the bottom row first, so the row is counted from 599 downwards: row 599
// from the top starts at byte 0. The tests give their coordinates from the top.
size_t PixelAt(int32_t x, int32_t yFromTop) { return (size_t(599 - yFromTop) * 800 + size_t(x)) * 3; }

// A rectangle drawn pixel by pixel: source (sx + i, sy + k) onto frame (x + i, y + k), rows from the top; pixels
// outside the frame or the source stay, and a row of w x 3 bytes that is not a multiple of 8 draws nothing.
void Rect(Frame& frame, const uint8_t* colour, const uint8_t* mask, int32_t x, int32_t y, int32_t w, int32_t h,
          int32_t sx, int32_t sy, int32_t alpha, bool rounded) {
    // As 3 and 8 share no factor, this lets through just the widths that are multiples of 8, such
    // as 304 or 72. A test with another width would expect an unchanged frame.
    if (w <= 0 || (w * 3) % 8 != 0) return;
    for (int32_t k = 0; k < h; ++k)
        for (int32_t i = 0; i < w; ++i) {
            const int32_t tx = x + i, ty = y + k, ux = sx + i, uy = sy + k;
            // Clipping is decided for each pixel against both the frame and the source, so cutting
            // on one side never shifts which source pixel lands on which frame pixel.
            if (tx < 0 || ty < 0 || tx >= 800 || ty >= 600 || ux < 0 || uy < 0 || ux >= 800 || uy >= 600) continue;
            const size_t to = PixelAt(tx, ty), from = PixelAt(ux, uy);
            for (int c = 0; c < 3; ++c) {
                const uint8_t d = frame[to + c];
                // The mask stage works on the old pixel first, and the alpha stage then goes from
                // that same old pixel towards the masked result. The mask has its own byte for
                // each colour channel.
                const uint8_t t = rounded ? RoundedMaskStep(d, colour[from + c], mask[from + c])
                                          : Step(d, colour[from + c], mask[from + c]);
                frame[to + c] = Step(d, t, alpha);
            }
        }
}

// Fills a buffer with repeatable noise that depends on the seed alone. The top byte of the state
// is used, since the low bits of such a generator repeat after short periods.
void Pattern(uint8_t* bytes, size_t count, uint32_t seed) {
    uint32_t state = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = uint8_t(state >> 24);
    }
}

// Masks with empty, full and partial coverage, so that both rounding and the alpha stage show.
void MaskPattern(uint8_t* bytes, size_t count, uint32_t seed) {
    // Works in stretches of 17 bytes: out of four in a row, one is set to 0, one to 255, and two
    // keep their noise. As 17 is not a multiple of 3, the edges fall on different colour channels.
    Pattern(bytes, count, seed);
    for (size_t i = 0; i < count; ++i) {
        if ((i / 17 + seed) % 4 == 0) bytes[i] = 0;
        if ((i / 17 + seed) % 4 == 1) bytes[i] = 255;
    }
}

::testing::AssertionResult SameFrame(const Frame& expected, const uint8_t* actual) {
    // Scans in memory order, so the difference named is the first from the bottom row upwards. The
    // row is turned back to count from the top, matching the coordinates of Rect and of the
    // records.
    for (size_t i = 0; i < kFrameBytes; ++i) {
        if (expected[i] == actual[i]) continue;
        const size_t pixel = i / 3;
        return ::testing::AssertionFailure() << "first difference at (" << pixel % 800 << ", " << 599 - pixel / 800
                                             << "): expected " << int(expected[i]) << ", got " << int(actual[i]);
    }
    return ::testing::AssertionSuccess();
}

// The generator written out: state x 214013 + 2531011, bits 16 to 30.
struct Generator {
    uint32_t state;
    int32_t Next() {
        state = state * 214013u + 2531011u;
        return int32_t((state >> 16) & 0x7FFF);
    }
};

// Fixture for three character slots and the change slot. Records 40 to 42 of g_Effects hold the
// slots' bodies and 43 to 45 their parts, while 46 and 47 hold a staged change of body and parts.
// Tests set these records and the pixel planes, call Compose, and look at the frame buffer or at
// the blink counters.
class CharacterLayerTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        DetectCpuFeatures();
        ASSERT_TRUE(AllocateLayers());
        ASSERT_TRUE(AllocCharacterLayers());
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_CharaPartsIntervals, 0, sizeof g_CharaPartsIntervals);
        // The counters are globals that composing moves on, so each test has to start them from 0
        // for its frame counts to hold.
        for (int s = 0; s < kCharacterSlotCount; ++s) {
            g_CharaPartsIntervalIndex[s] = g_CharaPartsWait[s] = g_CharaPartsState[s] = 0;
            g_CharaPartsFrame[s] = g_CharaPartsCell[s] = g_CharaPartsIntervalEntry[s] = 0;
        }
        g_ExitRequested = 0;
        g_RenderWidth = 800;
        g_RenderHeight = 600;
    }
    void TearDown() override {
        // A test may have freed the character layers itself. A second call then just returns
        // false.
        FreeCharacterLayers();
        FreeLayers();
        fixtures::InTempFolder::TearDown();
    }
    void WriteBlinkEntries(const std::vector<std::string>& entries) {
        folder_.Write("data06.odn", BuildScreenScriptArchive(entries));
    }
    static void PatternSlots() {
        // Each plane gets its own seed, so a picture drawn from the wrong slot, or with colour and
        // mask swapped, differs from the expected one. Calling this again restores the same bytes.
        uint32_t seed = 10;
        for (CharacterSlot& slot : g_CharacterSlots) {
            Pattern(slot.bodyColour, kFrameBytes, seed++);
            MaskPattern(slot.bodyMask, kFrameBytes, seed++);
            Pattern(slot.partsColour, kFrameBytes, seed++);
            MaskPattern(slot.partsMask, kFrameBytes, seed++);
        }
        Pattern(g_FrameBuffer, kFrameBytes, 99);
    }
    // Asserts success, so it can be used only while the character layers are allocated. The test
    // without layers calls the function directly.
    static void Compose() {
        StateLockGuard hold;
        ASSERT_TRUE(ComposeCharacterLayers());
    }
};

// Builds one archive entry as the parser expects it: a statement with a quoted list, closed by a
// semicolon, with the end mark $ after it.
std::string Entry(const std::string& list) { return "%SetBlink(\"" + list + "\");\r\n$"; }

TEST_F(CharacterLayerTest, BlinkListsAreReadAsTheirQuotedNumbers) {
    std::string sixtyFive;
    std::vector<int8_t> sixtyFour;
    // One number more than the table holds, so the case shows that the 65th is dropped and not
    // written past the end.
    for (int k = 1; k <= 65; ++k) sixtyFive += std::to_string(k) + (k < 65 ? "," : "");
    for (int k = 1; k <= 64; ++k) sixtyFour.push_back(int8_t(k));
    // Values keep their low 8 bits as a signed byte: 999 is 3 * 256 + 231, and 231 reads as -25.
    // Where two quoted parts meet, the 2 and the 3 have no comma between them and so become 23.
    struct Case {
        const char* what;
        std::string text;
        std::vector<int8_t> first; // the table's first values; the rest are 0
    } cases[] = {
        {"three numbers", Entry("30,40,35"), {30, 40, 35}},
        {"200, 999 and 128 as signed bytes", Entry("200,999,128"), {-56, -25, -128}},
        {"a fourth digit is dropped", Entry("1234,5"), {123, 5}},
        {"an empty number is 0", Entry("10,,20"), {10, 0, 20}},
        {"blanks before a number", Entry("7, 8,  9"), {7, 8, 9}},
        {"numbers outside the quotes count for nothing", "%B(99,\"1,2\",77);$", {1, 2}},
        {"two quoted parts read as one text", "%B(\"1,2\" \"3,4\");$", {1, 23, 4}},
        {"the statement ends at its semicolon, quoted or not", "%B(\"5,6;7,8\");$", {5, 6}},
        {"free text before the statement", "// blinks\r\n%B(\"8\");$", {8}},
        {"no statement before the end mark", "$%B(\"8\");", {}},
        {"an entry with no statement at all", "nothing here", {}},
        {"64 numbers at most", Entry(sixtyFive), sixtyFour},
    };
    for (const Case& c : cases) {
        // The table starts filled with 0x55, so the zeros expected after the last number must have
        // been written by the parser.
        int8_t table[kBlinkIntervalCount];
        std::memset(table, 0x55, sizeof table);
        ParseBlinkIntervals(std::vector<uint8_t>(c.text.begin(), c.text.end()), 0, table);
        for (size_t k = 0; k < size_t(kBlinkIntervalCount); ++k)
            EXPECT_EQ(table[k], k < c.first.size() ? c.first[k] : int8_t(0)) << c.what << ", number " << k;
    }
}

TEST_F(CharacterLayerTest, BlinkIntervalsComeFromTheirEntryOfTheScreenScriptArchive) {
    WriteBlinkEntries({Entry("1,2,3"), Entry("30,40,35"), "%SetMenu(1,2,3);$"});
    // The first argument is the archive entry and the second the slot.
    ASSERT_TRUE(LoadBlinkIntervals(1, 2));
    EXPECT_EQ(g_CharaPartsIntervalEntry[2], 1);
    EXPECT_EQ(g_CharaPartsIntervals[2][0], 30);
    EXPECT_EQ(g_CharaPartsIntervals[2][2], 35);
    EXPECT_EQ(g_CharaPartsIntervals[0][0], 0) << "only the named slot's table";
    // An entry of another dialect has no quoted list; one past the index reads as an empty entry.
    for (int32_t entry : {2, 3, 400, -1}) {
        // Filling with 9 first shows that such an entry clears the table. The load still returns
        // true and, as checked below, neither reports an error nor asks for the exit.
        std::memset(g_CharaPartsIntervals[1], 9, kBlinkIntervalCount);
        ASSERT_TRUE(LoadBlinkIntervals(entry, 1)) << entry;
        for (int k = 0; k < kBlinkIntervalCount; ++k) ASSERT_EQ(g_CharaPartsIntervals[1][k], 0) << entry;
    }
    FlushQueuedMessageBoxes();
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());
    EXPECT_EQ(g_ExitRequested, 0);
}

TEST_F(CharacterLayerTest, AMissingArchiveKeepsTheTableAndAsksForTheExit) {
    std::memset(g_CharaPartsIntervals[0], 12, kBlinkIntervalCount);
    {
        // The guard ends with this block, so the lock is free again before the queued message box
        // is flushed below.
        StateLockGuard hold;
        EXPECT_FALSE(LoadBlinkIntervals(4, 0));
    }
    // The entry number is stored even though the load fails, while the table keeps its old values
    // from the first to the last.
    EXPECT_EQ(g_CharaPartsIntervalEntry[0], 4);
    EXPECT_EQ(g_CharaPartsIntervals[0][0], 12);
    EXPECT_EQ(g_CharaPartsIntervals[0][63], 12);
    EXPECT_EQ(g_ExitRequested, 1);
    FlushQueuedMessageBoxes();
    const auto boxes = platform::headless::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, fixtures::Sjis("エラーコード[0x17854606]"));
    EXPECT_EQ(boxes[0].caption, fixtures::Sjis("ファイルが存在しません。"));
}

TEST_F(CharacterLayerTest, BlinkTablesOfSlotsOutsideTheThreeAndWithoutLayersAreLeftAlone) {
    WriteBlinkEntries({Entry("5")});
    // The archive is present and entry 0 is valid, so the slot number alone makes these calls
    // fail. The change slot has no blink table.
    EXPECT_FALSE(LoadBlinkIntervals(0, 3));
    EXPECT_FALSE(LoadBlinkIntervals(0, -1));
    FreeCharacterLayers();
    EXPECT_FALSE(LoadBlinkIntervals(0, 0));
    EXPECT_EQ(g_CharaPartsIntervals[0][0], 0);
}

// The frames (counted from 1) in which the parts animation's runs start, by the rule: each waiting frame adds 1
// to the wait and a run starts once the wait reaches the table's value; a run shows cells 0 .. rate - 2 for
// `level` frames each.
TEST_F(CharacterLayerTest, PartsRunsStartAfterTheirWaitsAndShowTheirCells) {
    // Writes out all 64 numbers, with 0 wherever no value is given. A 0 does not stop the
    // animation: the next waiting frame starts a run at once.
    auto allZeroBut = [](const std::vector<std::pair<int, int>>& values) {
        std::vector<std::string> numbers(64, "0");
        for (auto [k, v] : values) numbers[size_t(k)] = std::to_string(v);
        std::string list;
        for (size_t k = 0; k < numbers.size(); ++k) list += numbers[k] + (k < 63 ? "," : "");
        return list;
    };
    // The frame after a run's last one only ends it and does not count as waiting. So the next
    // start is start + (rate - 1) * level + the wait, with a wait below 1 counting as 1. In the
    // first case 30 + 9 + 40 = 79, then 79 + 9 + 35 = 123, and with the following 0, 123 + 9 + 1 =
    // 133.
    struct Case {
        const char* what;
        std::string list;
        int32_t index, level, rate;
        std::vector<int> starts;
    } cases[] = {
        // Runs of 3 x 3 = 9 frames; after the three waits, a run starts in the frame after the previous one.
        {"30, 40, 35 from index 0, rate 4 at level 3", "30,40,35", 0, 3, 4, {30, 79, 123, 133, 143}},
        {"the index wraps from 63 to 0", allZeroBut({{63, 5}, {0, 7}}), 63, 2, 3, {5, 16, 21}},
        {"200 is -56: the run starts at once", "200", 0, 1, 2, {1, 3, 5}},
        {"a saved index of 66 is index 2", "9,9,4", 66, 1, 2, {4, 6}},
        {"a saved index of -1 is index 63", allZeroBut({{63, 6}}), -1, 1, 2, {6, 8}},
    };
    for (const Case& c : cases) {
        WriteBlinkEntries({Entry(c.list)});
        ASSERT_TRUE(LoadBlinkIntervals(0, 1)) << c.what;
        g_CharaPartsIntervalIndex[1] = c.index;
        g_CharaPartsWait[1] = g_CharaPartsState[1] = g_CharaPartsFrame[1] = g_CharaPartsCell[1] = 0;
        // The body has no width or height, so nothing is drawn for it, but it counts as shown and
        // lets the parts counters run.
        g_Effects[41] = EffectRecord{0, 0, 0, 0, 0, 0, 255, 1, kKindShown, 0};
        g_Effects[44] = EffectRecord{0, 0, 0, 0, 0, 0, c.level, 2, 1, c.rate};
        std::vector<int> starts;
        int32_t previousState = 0;
        // The limit of 200 frames lies above the latest expected start at 143, so a run that never
        // comes ends in a failed comparison and not in an endless loop.
        for (int frame = 1; frame <= 200 && starts.size() < c.starts.size(); ++frame) {
            Compose();
            if (g_CharaPartsState[1] == 1 && previousState == 0) starts.push_back(frame);
            previousState = g_CharaPartsState[1];
        }
        EXPECT_EQ(starts, c.starts) << c.what;
    }
}

TEST_F(CharacterLayerTest, ARunOfRateFourAtLevelThreeShowsCellsZeroToTwoThreeFramesEach) {
    // Just the first wait is set; the others are 0 from SetUp. The second run therefore starts in
    // the first waiting frame after the first run has ended.
    g_CharaPartsIntervals[0][0] = 2;
    g_Effects[40] = EffectRecord{0, 0, 0, 0, 0, 0, 255, 1, kKindShown, 0};
    g_Effects[43] = EffectRecord{0, 0, 0, 0, 0, 0, 3, 2, 1, 4};
    std::vector<int32_t> cells;
    for (int frame = 0; frame < 13; ++frame) {
        Compose();
        // A cell of 0 also occurs while waiting, so -1 marks the frames in which no run is active.
        cells.push_back(g_CharaPartsState[0] == 1 ? g_CharaPartsCell[0] : -1);
    }
    // Two waiting frames, the run (its first frame is the one it starts in), then waiting again.
    const std::vector<int32_t> expected = {-1, 0, 0, 0, 1, 1, 1, 2, 2, 2, -1, 0, 0};
    EXPECT_EQ(cells, expected);
    // The index moves on when a run starts. Runs start in the second and the twelfth of the 13
    // frames, which makes 2.
    EXPECT_EQ(g_CharaPartsIntervalIndex[0], 2);
}

TEST_F(CharacterLayerTest, PartsCountersRunOnlyForAShownBodyWithItsAnimationOn) {
    struct Case {
        const char* what;
        int32_t bodyKind, partsKind;
        bool runs;
    } cases[] = {
        {"shown, animation on", kKindShown, 1, true},
        {"fading in", kKindFadeIn, 1, false},
        {"fading out", kKindFadeOut, 1, false},
        {"shown, animation off", kKindShown, 0, false},
    };
    for (const Case& c : cases) {
        g_CharaPartsWait[2] = 0;
        // A wait of 100 is far from being reached by the single composition, so the wait count
        // itself shows whether the counters ran.
        g_CharaPartsIntervals[2][0] = 100;
        g_Effects[42] = EffectRecord{0, 0, 0, 0, 0, 0, 255, 1, c.bodyKind, 0};
        g_Effects[45] = EffectRecord{0, 0, 0, 0, 0, 0, 3, 2, c.partsKind, 4};
        Compose();
        EXPECT_EQ(g_CharaPartsWait[2], c.runs ? 1 : 0) << c.what;
    }
}

TEST_F(CharacterLayerTest, BodiesAreDrawnWithTheRoundedKernelOneAboveTheirLevel) {
    // In the case cut at the edges, columns 40 to 79 of the rectangle are inside both frame and
    // source, and so are rows 30 to 39. What remains is 40 x 10 pixels, taken from (760, 0) and
    // drawn at (0, 590).
    struct Case {
        const char* what;
        int32_t level, alpha;
        EffectRecord place;
    } cases[] = {
        {"a shown body, level 255: alpha 256", 255, 256, EffectRecord{120, 40, 64, 16, 400, 520, 0, 1, 1, 0}},
        {"level 254: alpha 255", 254, 255, EffectRecord{100, 0, 0, 0, 600, 600, 0, 1, 1, 0}},
        {"mid-fade", 127, 128, EffectRecord{0, 80, 200, 0, 400, 480, 0, 1, 2, 0}},
        {"level 0 draws nothing", 0, 0, EffectRecord{0, 0, 0, 0, 800, 600, 0, 1, 2, 0}},
        {"cut at the frame's edges and at the source's", 255, 256,
         EffectRecord{-40, 560, 720, -30, 200, 100, 0, 1, 1, 0}},
        {"a level from a save past 255 is 256", 900, 256, EffectRecord{8, 8, 8, 8, 64, 64, 0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        // Composing changes the frame buffer, so each case lays down the same background and
        // planes again.
        PatternSlots();
        for (int s = 0; s < 3; ++s) g_Effects[40 + s] = EffectRecord{};
        g_Effects[41] = c.place;
        // The level in `place` is only a placeholder, and the case's own level replaces it before
        // anything is drawn.
        g_Effects[41].level = c.level;
        // The expected frame has to be copied before composing, since the blend starts from what
        // is already in the buffer.
        Frame expected(g_FrameBuffer, g_FrameBuffer + kFrameBytes);
        const EffectRecord& r = g_Effects[41];
        Rect(expected, g_CharacterSlots[1].bodyColour, g_CharacterSlots[1].bodyMask, r.x, r.y, r.width, r.height,
             r.srcX, r.srcY, c.alpha, true);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
}

TEST_F(CharacterLayerTest, StagedChangesDrawTheChangeSlotOrTheSlotsOwnPartsAndPartsAtRestNothing) {
    PatternSlots();
    // Level 255 gives the weight 256 and level 200 gives 201, as used for the two bodies below.
    // The bodies do not overlap, so their drawing order has no effect on the result.
    g_Effects[40] = EffectRecord{0, 0, 0, 0, 304, 600, 255, 1, kKindShown, 0};
    g_Effects[41] = EffectRecord{400, 16, 200, 0, 400, 584, 200, 3, kKindShown, 0};
    // Parts records that would draw if parts were drawn at rest.
    g_Effects[43] = EffectRecord{100, 100, 0, 0, 64, 32, 3, 5, 1, 4};
    g_Effects[44] = EffectRecord{168, 176, 0, 0, 64, 32, 3, 6, 1, 4};
    struct Case {
        const char* what;
        EffectRecord body, parts;
        // A plain function pointer is enough, because the lambdas capture nothing and read the
        // planes from the global slots.
        void (*expect)(Frame&);
    } cases[] = {
        {"at rest: the bodies only", EffectRecord{}, EffectRecord{}, [](Frame&) {}},
        {"a body change on slot 1: the change body at its place, the change parts over slot 1's body",
         EffectRecord{392, 8, 192, 0, 408, 592, 90, 4, 2, 2800}, EffectRecord{160, 170, 64, 32, 72, 40, 0, 1, 2, 0},
         [](Frame& f) {
             const CharacterSlot& c = g_CharacterSlots[kChangeSlot];
             // Staged changes use the level itself as weight, here 90 and not 91, and the mask
             // stage without rounding.
             Rect(f, c.bodyColour, c.bodyMask, 392, 8, 408, 592, 192, 0, 90, false);
             // The parts are placed relative to the body of slot 1 at (400, 16), not to the change
             // body at (392, 8). They also take the level 90 of record 46, as their own level in
             // record 47 is 0.
             Rect(f, c.partsColour, c.partsMask, 400 + 160, 16 + 170, 72, 40, 64, 32, 90, false);
         }},
        {"a parts change on slot 1 (record 44): its own parts at record 47's level", EffectRecord{},
         EffectRecord{160, 170, 64, 32, 72, 40, 150, 44, 2, 2800},
         [](Frame& f) {
             const CharacterSlot& s = g_CharacterSlots[1];
             // Record 44 is the parts record of slot 1, as 44 - 43 = 1. The place, size and source
             // come from record 47, while the pixels are the slot's own parts.
             Rect(f, s.partsColour, s.partsMask, 400 + 160, 16 + 170, 72, 40, 64, 32, 150, false);
         }},
        {"an instant change's leftover (kind 0x10, a slot number) names no parts record", EffectRecord{},
         EffectRecord{160, 170, 64, 32, 72, 40, 150, 1, 0x10, 0}, [](Frame&) {}},
        {"a parts record from a save far outside", EffectRecord{},
         EffectRecord{160, 170, 64, 32, 72, 40, 150, int32_t(0x80000000u), 2, 0}, [](Frame&) {}},
    };
    for (const Case& c : cases) {
        Pattern(g_FrameBuffer, kFrameBytes, 7);
        g_Effects[46] = c.body;
        g_Effects[47] = c.parts;
        Frame expected(g_FrameBuffer, g_FrameBuffer + kFrameBytes);
        // The bodies at rest are expected in every case and come first. The staged change is
        // blended over them, so the other order would give different pixels where they overlap.
        Rect(expected, g_CharacterSlots[0].bodyColour, g_CharacterSlots[0].bodyMask, 0, 0, 304, 600, 0, 0, 256, true);
        Rect(expected, g_CharacterSlots[1].bodyColour, g_CharacterSlots[1].bodyMask, 400, 16, 400, 584, 200, 0, 201,
             true);
        c.expect(expected);
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
}

TEST_F(CharacterLayerTest, WithoutLayersNothingIsDrawnAndTheClassicSlotsTakeOver) {
    PatternSlots();
    // This body would cover the whole frame if it were drawn, so an unchanged frame shows that
    // nothing was.
    g_Effects[40] = EffectRecord{0, 0, 0, 0, 800, 600, 255, 1, kKindShown, 0};
    FreeCharacterLayers();
    const Frame before(g_FrameBuffer, g_FrameBuffer + kFrameBytes);
    StateLockGuard hold;
    EXPECT_FALSE(ComposeCharacterLayers());
    EXPECT_TRUE(SameFrame(before, g_FrameBuffer));
    EXPECT_FALSE(HasCharacterLayers());
    EXPECT_FALSE(CopyChangeSlotToSlot(0));
    EXPECT_FALSE(ResetSlotAnimation(0));
    EXPECT_FALSE(StartSlotZeroAnimation());
    EXPECT_FALSE(LoadCharacterImage(1, 2, 0));
    // Freeing when nothing is allocated returns false, while the call in the next test that really
    // frees returns true.
    EXPECT_FALSE(FreeCharacterLayers());
}

TEST_F(CharacterLayerTest, ASecondAllocationKeepsTheFirstBuffers) {
    uint8_t* body = g_CharacterSlots[2].bodyColour;
    // A marked byte shows that the second allocation keeps the contents as well as the address.
    body[5] = 77;
    ASSERT_TRUE(AllocCharacterLayers());
    EXPECT_EQ(g_CharacterSlots[2].bodyColour, body);
    EXPECT_EQ(body[5], 77);
    EXPECT_TRUE(FreeCharacterLayers());
    // The pointers are set to null on freeing, so a later use can tell that the layers are gone.
    EXPECT_EQ(g_CharacterSlots[2].bodyColour, nullptr);
}

TEST_F(CharacterLayerTest, TheChangeSlotIsCopiedOverSlotZeroOneOrElseTwo) {
    struct Case {
        int32_t slot, target;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-1, 2}, {3, 2}};
    for (const Case& c : cases) {
        // The previous case has overwritten a slot with the change slot, so the planes are filled
        // again to make all of them differ.
        PatternSlots();
        std::vector<Frame> before;
        for (CharacterSlot& slot : g_CharacterSlots)
            for (uint8_t* plane : {slot.bodyColour, slot.bodyMask, slot.partsColour, slot.partsMask})
                before.emplace_back(plane, plane + kFrameBytes);
        ASSERT_TRUE(CopyChangeSlotToSlot(c.slot));
        for (int s = 0; s < 3; ++s) {
            const CharacterSlot& slot = g_CharacterSlots[s];
            int plane = 0;
            for (const uint8_t* bytes : {slot.bodyColour, slot.bodyMask, slot.partsColour, slot.partsMask}) {
                // The copies lie four to a slot in the order body colour, body mask, parts colour,
                // parts mask, so plane p of slot s is number 4 s + p. The target must now match
                // the change slot, and the other two their own earlier bytes.
                const Frame& want = before[size_t(s == c.target ? kChangeSlot : s) * 4 + size_t(plane)];
                EXPECT_EQ(std::memcmp(bytes, want.data(), kFrameBytes), 0)
                    << c.slot << ": slot " << s << " plane " << plane;
                ++plane;
            }
        }
    }
}

TEST_F(CharacterLayerTest, PicturesLoadIntoASlotOrTheChangeSlot) {
    // Picture n: grey 20n + 1, alpha 10n.
    auto grey = [](int32_t n) { return uint8_t(20 * n + 1); };
    std::vector<Bytes> entries;
    entries.reserve(6);
    // The greys are 1 to 101 and the alphas 0 to 50. For the pictures used no grey equals its
    // alpha, so swapped colour and mask planes would be noticed.
    for (int n = 0; n < 6; ++n)
        entries.push_back(PackRunLength4(MakePicture(800, 600, Rgb{grey(n), grey(n), grey(n)}, uint8_t(10 * n))));
    folder_.Write("data01.odn", BuildIndexedArchive(entries, OffsetBase::FileStart));
    auto is = [](const uint8_t* plane, int value) {
        // Looks at a sample to save time. The step of 1237 is not a multiple of 3, so the sample
        // moves through all three colour channels and over the whole layer.
        for (size_t i = 0; i < kFrameBytes; i += 1237)
            if (plane[i] != value) return false;
        return true;
    };
    struct Case {
        const char* what;
        int32_t image, parts, slot, buffers;
    } cases[] = {
        {"slot 1 with parts", 2, 3, 1, 1},
        {"slot 0 without parts: its parts stay", 4, 0, 0, 0},
        {"slot 3 is the change slot", 5, 2, 3, kChangeSlot},
        {"so is any other value", 1, 4, -7, kChangeSlot},
    };
    for (const Case& c : cases) {
        // 0xEE is 238, above each grey and alpha in use, so a plane that still holds it was not
        // loaded.
        for (CharacterSlot& slot : g_CharacterSlots)
            for (uint8_t* plane : {slot.bodyColour, slot.bodyMask, slot.partsColour, slot.partsMask})
                std::memset(plane, 0xEE, kFrameBytes);
        std::memset(g_Effects, 0, sizeof g_Effects);
        for (int s = 0; s < 3; ++s) {
            // A drawn index lies from 0 to 63, so 99 can only mean that the index was not touched.
            // The 7s do the same for the counters, which a load into a slot must set to 0.
            g_CharaPartsIntervalIndex[s] = 99;
            g_CharaPartsWait[s] = g_CharaPartsState[s] = g_CharaPartsFrame[s] = g_CharaPartsCell[s] = 7;
        }
        // Both generators start from the same seed before each load, so the first draw can be
        // predicted whatever earlier cases have used up.
        SeedRand15(321);
        Generator reference{321};
        ASSERT_TRUE(LoadCharacterImage(c.image, c.parts, c.slot)) << c.what;
        const CharacterSlot& slot = g_CharacterSlots[c.buffers];
        EXPECT_TRUE(is(slot.bodyColour, grey(c.image))) << c.what;
        EXPECT_TRUE(is(slot.bodyMask, uint8_t(10 * c.image))) << c.what;
        // A parts number of 0 means that no parts are loaded. The slot keeps its old parts planes,
        // although the record's param is still set to 0.
        EXPECT_TRUE(is(slot.partsColour, c.parts != 0 ? grey(c.parts) : 0xEE)) << c.what;
        EXPECT_TRUE(is(slot.partsMask, c.parts != 0 ? uint8_t(10 * c.parts) : 0xEE)) << c.what;
        // Maps 0 to 32767 onto 0 to 63, as 32767 * 64 / 32768 is 63 in whole numbers.
        const int32_t index = reference.Next() * 64 / 32768;
        if (c.buffers == kChangeSlot) {
            EXPECT_EQ(g_Effects[46].param, c.image) << c.what;
            EXPECT_EQ(g_Effects[47].param, c.parts) << c.what;
            // Loading into the change slot must not disturb the blinking of the characters on
            // screen, so the three indexes keep their mark.
            for (int s = 0; s < 3; ++s) EXPECT_EQ(g_CharaPartsIntervalIndex[s], 99) << c.what;
        } else {
            EXPECT_EQ(g_Effects[40 + c.slot].param, c.image) << c.what;
            EXPECT_EQ(g_Effects[43 + c.slot].param, c.parts) << c.what;
            EXPECT_EQ(g_CharaPartsIntervalIndex[c.slot], index) << c.what;
            // The values are joined with OR, so the result is 0 only if each of the four counters
            // is 0.
            EXPECT_EQ(g_CharaPartsWait[c.slot] | g_CharaPartsState[c.slot] | g_CharaPartsFrame[c.slot] |
                          g_CharaPartsCell[c.slot],
                      0)
                << c.what;
        }
    }
}

TEST_F(CharacterLayerTest, SlotZeroStartsItsAnimationFromThePendingStart) {
    SeedRand15(77);
    Generator reference{77};
    // The kind 0x10 on the body record marks a start that is still pending. The call turns it into
    // the shown state, so it works once for each such mark.
    g_Effects[40].kind = 0x10;
    ASSERT_TRUE(StartSlotZeroAnimation());
    EXPECT_EQ(g_Effects[40].kind, kKindShown);
    // The kind of the parts record receives a random number from 0 to 59, which may be 0.
    EXPECT_EQ(g_Effects[43].kind, reference.Next() * 60 / 32768);
    g_Effects[43].kind = 5;
    ASSERT_TRUE(StartSlotZeroAnimation());
    EXPECT_EQ(g_Effects[43].kind, 5) << "no start pending: nothing changes";
}

TEST_F(CharacterLayerTest, AResetRestartsTheAnimationAtARandomWait) {
    SeedRand15(5);
    Generator reference{5};
    // All four counters start away from 0, so that each of them has to be cleared by the reset.
    g_CharaPartsWait[2] = g_CharaPartsState[2] = g_CharaPartsFrame[2] = g_CharaPartsCell[2] = 3;
    ASSERT_TRUE(ResetSlotAnimation(2));
    // The reset draws once and picks where in the 64 waits the slot continues, so the wait count
    // starts at 0 against a random entry of its table.
    EXPECT_EQ(g_CharaPartsIntervalIndex[2], reference.Next() * 64 / 32768);
    EXPECT_EQ(g_CharaPartsWait[2] | g_CharaPartsState[2] | g_CharaPartsFrame[2] | g_CharaPartsCell[2], 0);
    // Slot 3 is the change slot, which has no animation counters, so the reset is refused.
    EXPECT_FALSE(ResetSlotAnimation(3));
}

} // namespace
