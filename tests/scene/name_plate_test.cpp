// The speaker's name plate: its set-up and defaults, the plate archive and its entries, and the drawing with its
// row rule, its conditions and its clipping.
#include "common/backlog.h"
#include "common/message_box.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "lib/picture.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/name_plate.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Frame = std::vector<uint8_t>;

// Moves d towards s by w / 256 in 16-bit arithmetic that wraps, so a falling value needs no
// branch. With d 100, s 50, w 128, the product -6400 wraps to 59136, its high byte is 231, and 100
// + 231 = 331 leaves 75 in eight bits. The shift rounds down, so weight 255 from 0 towards 255
// gives 254, not a copy.
uint8_t Step(int32_t d, int32_t s, int32_t w) {
    const uint32_t product = ((uint32_t(s - d) & 0xFFFFu) * uint32_t(w)) & 0xFFFFu;
    return uint8_t(uint32_t(d) + (product >> 8));
}

// A plate picture whose pixels say where they are and which entry they belong to; the alpha has empty, full and
// partial runs.
Picture Marked(int32_t w, int32_t h, uint8_t tag) {
    Picture p = MakePicture(w, h, Rgb{0, 0, 0}, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Runs are five pixels wide and shift by one step per row. For tag 40 in row 0, x 0 to
            // 4 gives run 0 (alpha 0), x 5 to 9 gives run 1 (alpha 255), and x 10 gives run 2 with
            // alpha 40 + 70 = 110.
            const int32_t run = (x / 5 + y + tag) % 4;
            const uint8_t alpha = run == 0 ? 0 : run == 1 ? 255 : uint8_t(tag + 7 * x + 3 * y);
            SetPixel(&p, x, y, Rgb{tag, uint8_t(x), uint8_t(y * 7)}, alpha);
        }
    return p;
}

// A plate's mask has one byte per colour byte, so each alpha value is repeated three times and the
// same index then serves both planes.
Bytes MaskOf(const Picture& p) {
    Bytes mask;
    for (uint8_t a : p.alpha) mask.insert(mask.end(), 3, a);
    return mask;
}

// A linear congruential generator that wraps at 32 bits: the same seed gives the same bytes, so a
// failure repeats exactly. The top byte is taken because the low bits of such a generator repeat
// after short periods.
void Pattern(uint8_t* bytes, size_t count, uint32_t seed) {
    uint32_t state = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = uint8_t(state >> 24);
    }
}

// The plate by its rule: its rows 1 .. h - 1 from the top (its top row is left out) onto screen rows y .. y + h - 2
// from column x, through the plate's mask at `alpha`; what falls outside the frame is cut off.
void ExpectPlate(Frame& frame, const Bytes& colour, const Bytes& mask, int32_t w, int32_t h, int32_t x, int32_t y,
                 int32_t alpha) {
    for (int32_t t = 1; t < h; ++t)
        for (int32_t i = 0; i < w; ++i) {
            const int32_t sx = x + i, sy = y + t - 1;
            if (sx < 0 || sx >= 800 || sy < 0 || sy >= 600) continue;
            // Frame and plate planes both store their bottom row first. For h 32 at y 435, t 1
            // lands on screen row 435, which is buffer row 164, and reads plate row 30; t 31 reads
            // plate row 0.
            const size_t to = (size_t(599 - sy) * 800 + size_t(sx)) * 3, from = (size_t(h - 1 - t) * w + i) * 3;
            for (int c = 0; c < 3; ++c)
                frame[to + c] = Step(frame[to + c], Step(frame[to + c], colour[from + c], mask[from + c]), alpha);
        }
}

::testing::AssertionResult SameFrame(const Frame& expected, const uint8_t* actual) {
    for (size_t i = 0; i < kFrameBytes; ++i) {
        if (expected[i] == actual[i]) continue;
        const size_t pixel = i / 3;
        // Turns the byte index back into a screen position counted from the top, undoing the
        // bottom-up row order. The values are those of a single colour byte of that pixel.
        return ::testing::AssertionFailure() << "first difference at (" << pixel % 800 << ", " << 599 - pixel / 800
                                             << "): expected " << int(expected[i]) << ", got " << int(actual[i]);
    }
    return ::testing::AssertionSuccess();
}

// Compares only as many bytes as `bytes` holds, so callers pass a full plane's worth to check all
// of it. A null plane counts as a mismatch rather than being read.
bool PlaneIs(const uint8_t* plane, const Bytes& bytes) {
    return plane != nullptr && std::memcmp(plane, bytes.data(), bytes.size()) == 0;
}

class NamePlateTest : public fixtures::InTempFolder {
protected:
    // The plates, effects and backlog are globals that outlive a test, so each test starts by
    // resetting them. The path is set again as well, because some tests point it at another
    // archive.
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        DetectCpuFeatures();
        ASSERT_TRUE(AllocateLayers());
        std::memset(g_Effects, 0, sizeof g_Effects);
        for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
        g_GameMode = 0;
        g_ExitRequested = 0;
        std::strcpy(g_NamePlatePath, "names.odn");
    }
    // Releases in the reverse order of the set-up, with the temporary folder last. A test may
    // already have freed the plates itself, so FreeNamePlates has to accept being called twice.
    void TearDown() override {
        FreeNamePlates();
        g_NamePlateOn = 0;
        FreeLayers();
        fixtures::InTempFolder::TearDown();
    }
    // Entries 0 .. count - 1 of w x h, each marked with its number.
    void WriteArchive(const std::string& name, int32_t w, int32_t h, int count) {
        std::vector<Bytes> entries;
        entries.reserve(size_t(count));
        // Entry k carries tag 40 + k. Entry 0 is the base plate and name n reads entry n, so tests
        // expect tag 42 after SetNamePlate(2, 0).
        for (int k = 0; k < count; ++k) entries.push_back(PackRunLength4(Marked(w, h, uint8_t(40 + k))));
        folder_.Write(name, BuildIndexedArchive(entries, OffsetBase::FileStart));
    }
    static std::vector<std::string> Boxes() {
        // Queued boxes have to be flushed first, or they would be missing from what the headless
        // backend hands over.
        FlushQueuedMessageBoxes();
        std::vector<std::string> texts;
        for (const auto& box : platform::headless::TakeMessageBoxes()) texts.push_back(box.text);
        return texts;
    }
};

TEST_F(NamePlateTest, SetUpTakesTheDefaultsForZerosAndLoadsTheBasePlate) {
    struct Case {
        const char* what;
        int32_t w, h, x, y;
        int32_t width, height, plateX, plateY;
    } cases[] = {
        {"all zero: 256 x 32 at y 435, x 0", 0, 0, 0, 0, 256, 32, 0, 435},
        {"as given", 128, 24, 40, 300, 128, 24, 40, 300},
        {"x has no default, a negative one included", 0, 16, -5, 0, 256, 16, -5, 435},
    };
    for (const Case& c : cases) {
        // The archive is written at the size expected after the defaults, so the all-zero case
        // finds entries of 256 x 32 pixels.
        WriteArchive("names.odn", c.width, c.height, 2);
        ASSERT_TRUE(InitNamePlates(1, c.w, c.h, c.x, c.y)) << c.what;
        EXPECT_EQ(g_NamePlateOn, 1) << c.what;
        EXPECT_EQ(g_NamePlateWidth, c.width) << c.what;
        EXPECT_EQ(g_NamePlateHeight, c.height) << c.what;
        EXPECT_EQ(g_NamePlateX, c.plateX) << c.what;
        EXPECT_EQ(g_NamePlateY, c.plateY) << c.what;
        const Picture base = Marked(c.width, c.height, 40);
        EXPECT_TRUE(PlaneIs(g_NamePlateBase.colour, base.colour)) << c.what;
        EXPECT_TRUE(PlaneIs(g_NamePlateBase.mask, MaskOf(base))) << c.what;
        // Set-up loads only entry 0; the name picture stays black until a name is set.
        EXPECT_TRUE(PlaneIs(g_NamePlateName.colour, Bytes(size_t(c.width) * c.height * 3, 0))) << c.what;
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NamePlateTest, RefusedSizesAndTurningOffKeepThePlates) {
    WriteArchive("names.odn", 64, 16, 2);
    ASSERT_TRUE(InitNamePlates(1, 64, 16, 10, 400));
    // Keeping the address, not just the pixels, shows that a refused or disabling call does not
    // allocate the plane anew.
    const uint8_t* base = g_NamePlateBase.colour;
    // The cases share one set-up and run in order. Turning off comes last because the refused
    // cases expect the plate to be still on. The large size would need 100000 x 100000 x 3 =
    // 30,000,000,000 bytes, more than 32 bits can count.
    struct Case {
        const char* what;
        int32_t enable, w, h;
        bool accepted;
        uint8_t on;
    } cases[] = {
        {"a negative width", 1, -8, 16, false, 1},
        {"a negative height", 1, 64, -1, false, 1},
        {"larger than the frame", 1, 100000, 100000, false, 1},
        {"off", 0, 64, 16, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InitNamePlates(c.enable, c.w, c.h, 99, 99), c.accepted) << c.what;
        EXPECT_EQ(g_NamePlateOn, c.on) << c.what;
        EXPECT_EQ(g_NamePlateBase.colour, base) << c.what;
        EXPECT_EQ(g_NamePlateWidth, 64) << c.what;
        EXPECT_EQ(g_NamePlateX, 10) << c.what;
    }
}

TEST_F(NamePlateTest, ASecondSetUpReplacesThePlatesWithOnesOfItsOwnSize) {
    WriteArchive("names.odn", 64, 16, 3);
    WriteArchive("other.odn", 136, 40, 3);
    ASSERT_TRUE(InitNamePlates(1, 64, 16, 0, 0));
    // Fills the name picture with entry 2, so that the black one expected after the second set-up
    // cannot be a leftover.
    ASSERT_TRUE(SetNamePlate(2, 0));
    std::strcpy(g_NamePlatePath, "other.odn");
    {
        // The second set-up runs while the caller already holds the state lock, so InitNamePlates
        // must work from inside it.
        StateLockGuard hold;
        ASSERT_TRUE(InitNamePlates(1, 136, 40, 0, 0));
    }
    EXPECT_EQ(g_NamePlateWidth, 136);
    EXPECT_TRUE(PlaneIs(g_NamePlateBase.colour, Marked(136, 40, 40).colour));
    EXPECT_TRUE(PlaneIs(g_NamePlateName.colour, Bytes(136 * 40 * 3, 0))) << "a new, empty name picture";
    EXPECT_TRUE(FreeNamePlates());
    EXPECT_EQ(g_NamePlateBase.colour, nullptr);
    EXPECT_EQ(g_NamePlateName.mask, nullptr);
}

TEST_F(NamePlateTest, EachEntryIsReadFromItsOffsetToTheNextOne) {
    // Entries of different packed sizes: flat ones pack short, marked ones long.
    std::vector<Picture> pictures = {Marked(96, 24, 40), MakePicture(96, 24, Rgb{1, 2, 3}, 200), Marked(96, 24, 42),
                                     Marked(96, 24, 43), MakePicture(96, 24, Rgb{9, 8, 7}, 90)};
    std::vector<Bytes> entries;
    entries.reserve(pictures.size());
    for (const Picture& p : pictures) entries.push_back(PackRunLength4(p));
    // If these two packed to the same length, a reader that assumed a fixed entry size might pass
    // unnoticed.
    ASSERT_NE(entries[1].size(), entries[3].size());
    folder_.Write("names.odn", BuildIndexedArchive(entries, OffsetBase::FileStart));
    ASSERT_TRUE(InitNamePlates(1, 96, 24, 0, 0));
    // The order is mixed so that a result cannot depend on reading entries in sequence; 4 is the
    // last entry, with no picture after it.
    for (int32_t index : {3, 1, 4, 2}) {
        ASSERT_TRUE(SetNamePlate(index, 0));
        EXPECT_TRUE(PlaneIs(g_NamePlateName.colour, pictures[size_t(index)].colour)) << index;
        EXPECT_TRUE(PlaneIs(g_NamePlateName.mask, MaskOf(pictures[size_t(index)]))) << index;
    }
    // A second argument of 1 reports success but leaves the picture from the last turn of the
    // loop, entry 2. Asking for 3 makes an unwanted read visible.
    ASSERT_TRUE(SetNamePlate(3, 1));
    EXPECT_TRUE(PlaneIs(g_NamePlateName.colour, pictures[2].colour)) << "kept: nothing is read";
}

TEST_F(NamePlateTest, BadEntriesLeaveThePlanesAsTheyWere) {
    const Picture full = Marked(32, 8, 40);
    const Bytes packed = PackRunLength4(full);
    // Hand-made index records: offsets as eight lower-case hex digits in bytes 8 to 15.
    auto record = [](uint32_t offset) {
        // Sixteen characters plus the terminator that snprintf writes; only the sixteen go into
        // the record.
        char text[17];
        std::snprintf(text, sizeof text, "00000000%08x", offset);
        return std::string(text, 16);
    };
    // Four records of 16 bytes put the packed data at offset 64. Entry 0 runs from there to record
    // 1's offset and is good. Entry 1 starts at the file's end but its successor says 64, entry 2
    // ends at 0xFFFFF, and entry 3 starts there.
    const uint32_t start = 4 * 16;
    std::string index = record(start) + record(start + uint32_t(packed.size())) + record(start) + record(0xFFFFF);
    Bytes file(index.begin(), index.end());
    file.insert(file.end(), packed.begin(), packed.end());
    folder_.Write("names.odn", file);
    ASSERT_TRUE(InitNamePlates(1, 32, 8, 0, 0));
    ASSERT_TRUE(PlaneIs(g_NamePlateBase.colour, full.colour));
    // A filler that is neither black nor the picture's own bytes reveals both a cleared plane and
    // a partly decoded one.
    std::memset(g_NamePlateName.colour, 0x77, 32 * 8 * 3);
    const Bytes before(g_NamePlateName.colour, g_NamePlateName.colour + 32 * 8 * 3);
    struct Case {
        const char* what;
        int32_t index;
    } cases[] = {
        {"the next offset below the entry's own", 1},
        {"the next offset past the end of the file", 2},
        {"the entry's own offset past the end of the file", 3},
        {"records past the end of the file", 1000000},
        {"a negative index", -1},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(LoadNamePlateImage(c.index, g_NamePlateName.colour, g_NamePlateName.mask)) << c.what;
        EXPECT_TRUE(PlaneIs(g_NamePlateName.colour, before)) << c.what;
    }
    // A damaged entry only fails the call: unlike a missing archive, it raises no message box and
    // requests no exit.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(g_ExitRequested, 0);
}

TEST_F(NamePlateTest, AShortEntryDecodesOnlyTheBytesItHas) {
    // Half a plate's worth of packed pixels: the rest of the plane keeps its bytes, whatever the buffer held.
    const Picture half = Marked(32, 4, 41);
    std::vector<Bytes> entries = {PackRunLength4(Marked(32, 8, 40)), PackRunLength4(half)};
    folder_.Write("names.odn", BuildIndexedArchive(entries, OffsetBase::FileStart));
    ASSERT_TRUE(InitNamePlates(1, 32, 8, 0, 0));
    // Noise in the shared packed buffer stands for an earlier, longer entry. A decoder running
    // past this entry's end would turn it into pixels in the rest of the plane.
    Pattern(g_PackedPictureBuffer, kPackedPictureBytes, 3);
    std::memset(g_NamePlateName.colour, 0x5A, 32 * 8 * 3);
    ASSERT_TRUE(SetNamePlate(1, 0));
    Bytes expected(32 * 8 * 3, 0x5A);
    // The four decoded rows fill the first 384 of 768 bytes, which are the plate's lower half
    // because rows are stored bottom first.
    std::memcpy(expected.data(), half.colour.data(), half.colour.size());
    EXPECT_TRUE(PlaneIs(g_NamePlateName.colour, expected));
}

TEST_F(NamePlateTest, AMissingArchiveAsksForTheExitAndKeepsThePlanes) {
    WriteArchive("names.odn", 64, 16, 2);
    ASSERT_TRUE(InitNamePlates(1, 64, 16, 0, 0));
    ASSERT_TRUE(SetNamePlate(1, 0));
    // The path changes after a successful set-up, so this also shows that the archive is opened
    // again for each load.
    std::strcpy(g_NamePlatePath, "gone.odn");
    EXPECT_FALSE(LoadNamePlateImage(0, g_NamePlateName.colour, g_NamePlateName.mask));
    // The failing path must give the state lock back before it returns.
    EXPECT_FALSE(StateLockHeldHere());
    EXPECT_EQ(g_ExitRequested, 1);
    // Entry 0 was requested into the name planes, yet they still hold entry 1, tag 41.
    EXPECT_TRUE(PlaneIs(g_NamePlateName.colour, Marked(64, 16, 41).colour));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], fixtures::Sjis("エラーコード[0x28569509]"));
}

TEST_F(NamePlateTest, TheFillColoursTheBasePlateAndKeepsItsShape) {
    WriteArchive("names.odn", 64, 16, 1);
    ASSERT_TRUE(InitNamePlates(1, 64, 16, 0, 0));
    ASSERT_TRUE(FillNamePlateColor(10, 20, 30));
    Bytes colour;
    for (int i = 0; i < 64 * 16; ++i) colour.insert(colour.end(), {10, 20, 30});
    EXPECT_TRUE(PlaneIs(g_NamePlateBase.colour, colour));
    EXPECT_TRUE(PlaneIs(g_NamePlateBase.mask, MaskOf(Marked(64, 16, 40))));
}

TEST_F(NamePlateTest, ThePlateDrawsAllButItsTopRowAndIsCutAtTheFrame) {
    struct Case {
        const char* what;
        int32_t w, h, x, y, recordY;
    } cases[] = {
        {"height 32 draws 31 rows, y to y + 30", 256, 32, 9, 435, 0},
        {"cut at the right edge (x 700)", 256, 32, 700, 435, 0},
        {"cut at the left edge and the bottom", 136, 24, -60, 590, 0},
        {"plate y 0 at drawing time: the name record's y", 128, 16, 40, 0, 321},
        {"a plate of one row draws nothing", 64, 1, 0, 300, 0},
    };
    for (const Case& c : cases) {
        WriteArchive("names.odn", c.w, c.h, 3);
        // Set-up would replace a y of 0 with its default of 435, so that case starts with 100 and
        // clears the global afterwards. Only then does drawing fall back to the name record's y,
        // 321.
        ASSERT_TRUE(InitNamePlates(1, c.w, c.h, c.x, c.y == 0 ? 100 : c.y)) << c.what;
        if (c.y == 0) g_NamePlateY = 0;
        ASSERT_TRUE(SetNamePlate(2, 0));
        // From this record the drawing takes the level, 180, for the name picture, and y when the
        // plate's own is 0. Its x of 5 and its size of 136 x 34 must have no effect, since the
        // plate's own x and size count.
        g_Effects[8] = EffectRecord{5, c.recordY, 0, 0, 136, 34, 180, 2, kKindShown, 0};
        Pattern(g_FrameBuffer, kFrameBytes, 11);
        Frame expected(g_FrameBuffer, g_FrameBuffer + kFrameBytes);
        const int32_t y = c.y != 0 ? c.y : c.recordY;
        const Picture base = Marked(c.w, c.h, 40), name = Marked(c.w, c.h, 42);
        // The base goes down first at the alpha passed to DrawNamePlate, then the name over it at
        // the record's level. The second blend works on the first one's result, so the order shows
        // in the bytes.
        ExpectPlate(expected, base.colour, MaskOf(base), c.w, c.h, c.x, y, 200);
        ExpectPlate(expected, name.colour, MaskOf(name), c.w, c.h, c.x, y, 180);
        {
            StateLockGuard hold;
            ASSERT_TRUE(DrawNamePlate(g_FrameBuffer, 200));
        }
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
}

TEST_F(NamePlateTest, ThePlateShowsForTheNameRecordOrInTheHistoryForTheRecordAtTheCursor) {
    WriteArchive("names.odn", 64, 16, 2);
    ASSERT_TRUE(InitNamePlates(1, 64, 16, 100, 200));
    // In each case the source that must be ignored says the opposite of the one that counts, so
    // consulting the wrong one fails.
    struct Case {
        const char* what;
        int32_t mode, nameParam, cursorName;
        bool drawn;
    } cases[] = {
        {"a name shown", 0, 3, 0, true},
        {"no name", 0, 0, 4, false},
        {"history: the record at the cursor has a name", 6, 0, 4, true},
        {"history: it has none, whatever the name record says", 6, 3, 0, false},
    };
    for (const Case& c : cases) {
        g_GameMode = c.mode;
        g_Effects[8] = EffectRecord{0, 0, 0, 0, 0, 0, 255, c.nameParam, kKindShown, 0};
        g_Backlog[0].nameWindow = c.cursorName; // the history cursor stays at record 0 until paging exists
        Pattern(g_FrameBuffer, kFrameBytes, 12);
        const Frame before(g_FrameBuffer, g_FrameBuffer + kFrameBytes);
        DrawNamePlate(g_FrameBuffer, 255);
        // Any changed byte counts as drawn, and the base plate's opaque runs suffice for that, so
        // no name has to be loaded.
        const bool unchanged = bool(SameFrame(before, g_FrameBuffer));
        EXPECT_EQ(!unchanged, c.drawn) << c.what;
    }
}

} // namespace
