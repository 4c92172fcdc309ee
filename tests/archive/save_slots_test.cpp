// The save files' layout against the tools' writer, the field encodings, the files refused as saves, and the
// thumbnail's arithmetic.
#include "archive/file_keys.h"
#include "archive/save_slots.h"
#include "archive/save_thumbnail.h"
#include "common/types.h"
#include "lib/save_slot_writer.h"
#include "support/save_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

SaveRecord Parsed(const std::vector<uint8_t>& bytes, SaveFormat format) {
    SaveRecord record;
    const char* reason = nullptr;
    EXPECT_TRUE(ParseSave(bytes, format, &record, &reason)) << (reason != nullptr ? reason : "");
    return record;
}

TEST(SaveLayout, ARichStateMatchesTheToolsWriterAtEveryOffsetAndParsesBack) {
    const SaveRecord rich = fixtures::RichSaveRecord();
    SaveSlotContents contents;
    contents.record = rich;
    for (SaveFormat format : {SaveFormat::Slot, SaveFormat::Quick}) {
        const std::vector<uint8_t> ours = EncodeSave(rich, format);
        const Bytes tools = format == SaveFormat::Slot ? BuildSaveSlotFile(contents) : BuildQuickSaveFile(contents);
        ASSERT_EQ(ours.size(), SaveFileBytes(format));
        ASSERT_EQ(tools.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(ours[i], tools[i]) << "offset " << i;
        // Parsed and written again gives the same bytes: every field came back.
        EXPECT_EQ(EncodeSave(Parsed(ours, format), format), ours);
    }
    const SaveRecord back = Parsed(EncodeSave(rich, SaveFormat::Quick), SaveFormat::Quick);
    EXPECT_STREQ(back.title, rich.title);
    EXPECT_EQ(back.sceneNumber, 258);
    EXPECT_EQ(back.freeParts.width, 120);
    EXPECT_EQ(std::memcmp(back.counters, rich.counters, sizeof back.counters), 0);
}

TEST(SaveLayout, PointerWordsAreWrittenAsZero) {
    SaveRecord r = fixtures::RichSaveRecord();
    r.animationSlots[2].frames[5].imageReference = 0x12345678;
    r.tempMovie.returnCursor = 999;
    const SaveRecord back = Parsed(EncodeSave(r, SaveFormat::Quick), SaveFormat::Quick);
    EXPECT_EQ(back.animationSlots[2].frames[5].imageReference, 0);
    EXPECT_EQ(back.tempMovie.returnCursor, 0);
    EXPECT_EQ(back.animationSlots[2].frames[5].imageNumber, r.animationSlots[2].frames[5].imageNumber);
}

TEST(SaveLayout, FlagsReadSetForAnyByteButTheMask) {
    std::vector<uint8_t> bytes = EncodeSave(fixtures::RichSaveRecord(), SaveFormat::Quick);
    const uint8_t stored[] = {kSaveMaskA, 0, uint8_t(kSaveMaskA ^ 1), 0xFF};
    for (size_t i = 0; i < 4; ++i) bytes[1 + i] = stored[i];
    const SaveRecord r = Parsed(bytes, SaveFormat::Quick);
    EXPECT_EQ(r.flags[0], 0);
    EXPECT_EQ(r.flags[1], 1);
    EXPECT_EQ(r.flags[2], 1);
    EXPECT_EQ(r.flags[3], 1);
}

TEST(SaveLayout, TwoByteNumbersAreClampedToWhatTheyHold) {
    struct Case {
        int64_t value;
        int32_t stored;
    } cases[] = {{0, 0}, {254, 254}, {255, 255}, {65279, 65279}, {65280, 65279}, {1 << 20, 65279}, {-1, 0}};
    for (const Case& c : cases) {
        uint8_t two[2];
        PutTwoByteNumber(two, c.value);
        EXPECT_EQ(TwoByteNumber(two), c.stored) << c.value;
        EXPECT_LT(two[1], 255) << c.value;
    }
}

TEST(SaveLayout, FilesOurWriterCannotHaveMadeAreRefused) {
    struct Case {
        const char* what;
        std::function<void(SaveRecord&)> change;
        int sizeChange;
    } cases[] = {
        {"one byte short", [](SaveRecord&) {}, -1},
        {"one byte long", [](SaveRecord&) {}, 1},
        {"mode 200", [](SaveRecord& r) { r.mode = 200; }, 0},
        {"object parts 0 x 0", [](SaveRecord& r) { r.objectParts.width = r.objectParts.height = 0; }, 0},
        {"object parts 801 x 600", [](SaveRecord& r) { r.objectParts.width = 801; }, 0},
        {"free part of more than a frame", [](SaveRecord& r) { r.freeParts.height = 4001; }, 0},
        {"movie list of 11", [](SaveRecord& r) { r.jpegBackground.listSize[1] = 11; }, 0},
        {"movie kind 3", [](SaveRecord& r) { r.jpegBackground.kind = 3; }, 0},
        {"movie name without its end",
         [](SaveRecord& r) { std::memset(r.jpegBackground.fileName, 'a', sizeof r.jpegBackground.fileName); }, 0},
        {"title without its end", [](SaveRecord& r) { std::memset(r.title, 'b', sizeof r.title); }, 0},
    };
    for (SaveFormat format : {SaveFormat::Slot, SaveFormat::Quick}) {
        for (const Case& c : cases) {
            SaveRecord r = fixtures::RichSaveRecord();
            c.change(r);
            std::vector<uint8_t> bytes = EncodeSave(r, format);
            bytes.resize(size_t(int64_t(bytes.size()) + c.sizeChange));
            SaveRecord parsed;
            const char* reason = nullptr;
            EXPECT_FALSE(ParseSave(bytes, format, &parsed, &reason)) << c.what;
            EXPECT_NE(reason, nullptr) << c.what;
        }
    }
    // What a check does not bound is taken: unplaced parts and hidden free parts of any size.
    SaveRecord r = fixtures::RichSaveRecord();
    r.objectParts.param = 0;
    r.objectParts.width = 5000;
    r.freeParts.flags = 0;
    r.freeParts.width = -3;
    Parsed(EncodeSave(r, SaveFormat::Quick), SaveFormat::Quick);
}

// The thumbnail by its rule: the mean of nine pixels, remainder dropped, rows 3i, 3i + 3, 3i + 6 and columns
// 3j + 16 to 3j + 18.
uint8_t ReferenceThumbnailByte(const std::vector<uint8_t>& screen, size_t i, size_t j, size_t c) {
    uint32_t sum = 0;
    for (size_t row : {3 * i, 3 * i + 3, 3 * i + 6})
        for (size_t column = 3 * j + 16; column <= 3 * j + 18; ++column) sum += screen[(row * 800 + column) * 3 + c];
    return uint8_t(sum / 9);
}

TEST(SaveThumbnail, ReducesTheScreenByItsRule) {
    std::vector<uint8_t> screen(kFrameBytes), thumbnail(kThumbnailBytes);
    // Uniform: exactly that colour.
    for (size_t p = 0; p < kFrameBytes; p += 3) {
        screen[p] = 10;
        screen[p + 1] = 200;
        screen[p + 2] = 77;
    }
    WriteSaveThumbnail(screen.data(), thumbnail.data());
    for (size_t p = 0; p < kThumbnailBytes; p += 3) {
        ASSERT_EQ(thumbnail[p], 10);
        ASSERT_EQ(thumbnail[p + 1], 200);
        ASSERT_EQ(thumbnail[p + 2], 77);
    }
    // The top 20 rows of the screen (the last buffer rows) are never sampled.
    for (size_t p = size_t(580) * 800 * 3; p < kFrameBytes; ++p) screen[p] = 0xEE;
    std::vector<uint8_t> topChanged(kThumbnailBytes);
    WriteSaveThumbnail(screen.data(), topChanged.data());
    EXPECT_EQ(topChanged, thumbnail);
    // A gradient whose nine-pixel sums are rarely multiples of 9: the floor shows.
    for (size_t row = 0; row < 600; ++row)
        for (size_t column = 0; column < 800; ++column)
            for (size_t c = 0; c < 3; ++c)
                screen[(row * 800 + column) * 3 + c] = uint8_t(row * 5 + column * 3 + c * 11);
    WriteSaveThumbnail(screen.data(), thumbnail.data());
    for (size_t i = 0; i < 192; ++i)
        for (size_t j = 0; j < 256; ++j)
            for (size_t c = 0; c < 3; ++c)
                ASSERT_EQ(thumbnail[(i * 256 + j) * 3 + c], ReferenceThumbnailByte(screen, i, j, c))
                    << i << "," << j << "," << c;
}

TEST(SaveTimeStamps, ArePutAsEightLittleEndianWords) {
    uint8_t bytes[16];
    PutSaveTimeStamp(bytes, SaveTimeStamp{2024, 3, 2, 5, 9, 7, 4, 513});
    const uint8_t expected[16] = {0xE8, 0x07, 3, 0, 2, 0, 5, 0, 9, 0, 7, 0, 4, 0, 0x01, 0x02};
    EXPECT_EQ(std::memcmp(bytes, expected, 16), 0);
}

} // namespace
