// The picture readers over archives made by the tools' writers: both index conventions, missing and
// corrupt archives, raw frames and the preload.
#include "archive/image_archive.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "lib/picture.h"
#include "platform/headless/headless.h"
#include "render/layers.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>

namespace {

// A small picture whose every pixel says where it is and which picture it belongs to.
Picture Marked(int32_t width, int32_t height, uint8_t tag) {
    Picture p = MakePicture(width, height, Rgb{0, 0, 0}, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) SetPixel(&p, x, y, Rgb{tag, uint8_t(x), uint8_t(y)}, uint8_t(tag + x + y));
    return p;
}

Picture Screen(uint8_t tag) {
    Picture p = MakePicture(kFrameWidth, kFrameHeight, Rgb{tag, 0, 0}, 255);
    DrawRect(&p, 10, 20, 30, 40, Rgb{0, tag, 0}, 255, 1);
    return p;
}

Bytes Plane(const Picture& p) { return p.colour; }

Bytes MaskPlane(const Picture& p) {
    Bytes mask;
    for (uint8_t a : p.alpha) mask.insert(mask.end(), 3, a);
    return mask;
}

class ImageArchiveTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        g_ExitRequested = 0;
        ASSERT_TRUE(AllocateLayers());
        layer_.assign(kLayerBytes, 0x5A);
    }
    void TearDown() override {
        FreeBackgroundPreload();
        FreeLayers();
        fixtures::InTempFolder::TearDown();
    }
    void WriteScreens(const char* name, int count, uint8_t firstTag) {
        std::vector<Bytes> entries;
        for (int i = 0; i < count; ++i) entries.push_back(PackRunLength3(Screen(uint8_t(firstTag + i))));
        folder_.Write(name, BuildIndexedArchive(entries, OffsetBase::IndexEnd));
    }
    bool LayerIs(const Picture& p) const { return std::memcmp(layer_.data(), p.colour.data(), kFrameBytes) == 0; }
    bool LayerUntouched() const {
        return std::all_of(layer_.begin(), layer_.end(), [](uint8_t b) { return b == 0x5A; });
    }
    Bytes layer_;
};

TEST_F(ImageArchiveTest, ScreenImagesComeFromTheBackgroundOrTheRuleArchive) {
    WriteScreens("Data00.odn", 3, 10);
    WriteScreens("DATA07.ODN", 2, 50);
    struct Case {
        int32_t which, entry;
        uint8_t tag;
    } cases[] = {{0, 0, 10}, {0, 2, 12}, {1, 0, 50}, {2, 1, 51}, {-1, 1, 51}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ReadScreenImage(layer_.data(), c.which, c.entry)) << c.which << " " << c.entry;
        EXPECT_TRUE(LayerIs(Screen(c.tag))) << c.which << " " << c.entry;
    }
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());
}

TEST_F(ImageArchiveTest, PicturesWithAlphaAreNumberedAcrossTwoArchives) {
    std::vector<Bytes> pictures(1502);
    for (size_t i = 0; i < pictures.size(); ++i) pictures[i] = PackRunLength4(Marked(4, 3, uint8_t(i)));
    folder_.Write("data01.odn", BuildIndexedArchive(pictures, OffsetBase::FileStart));
    folder_.Write("data09.odn", BuildIndexedArchive({PackRunLength4(Marked(4, 3, 200))}, OffsetBase::FileStart));
    folder_.Write("data08.odn", BuildIndexedArchive({PackRunLength4(Marked(5, 2, 7))}, OffsetBase::FileStart));
    struct Case {
        int32_t number;
        uint8_t tag;
        bool freeParts;
        int32_t w, h;
    } cases[] = {{0, 0, false, 4, 3}, {1501, uint8_t(1501), false, 4, 3}, {1502, 200, false, 4, 3}, {0, 7, true, 5, 2}};
    for (const Case& c : cases) {
        Bytes colour(size_t(c.w * c.h * 3), 0), mask(colour.size(), 0);
        bool read = c.freeParts ? ReadFreePartsPicture(c.number, colour.data(), mask.data(), c.w, c.h)
                                : ReadPictureWithAlpha(c.number, colour.data(), mask.data(), c.w, c.h);
        ASSERT_TRUE(read) << c.number;
        EXPECT_EQ(colour, Plane(Marked(c.w, c.h, c.tag))) << c.number;
        EXPECT_EQ(mask, MaskPlane(Marked(c.w, c.h, c.tag))) << c.number;
    }
}

TEST_F(ImageArchiveTest, AMissingArchiveIsReportedAndDrawsNothing) {
    struct Case {
        const char* what;
        std::function<bool(uint8_t*)> read;
        const char* code; // nullptr: refused silently
    } cases[] = {
        {"Data00", [](uint8_t* d) { return ReadScreenImage(d, 0, 0); }, "エラーコード[0x18568700]"},
        {"Data07", [](uint8_t* d) { return ReadScreenImage(d, 1, 0); }, "エラーコード[0x18568700]"},
        {"data01", [](uint8_t* d) { return ReadPictureWithAlpha(3, d, d + 100, 2, 2); }, "エラーコード[0x18569501]"},
        {"data08", [](uint8_t* d) { return ReadFreePartsPicture(0, d, d + 100, 2, 2); }, "エラーコード[0x18569501]"},
        {"data09", [](uint8_t* d) { return ReadPictureWithAlpha(1502, d, d + 100, 2, 2); }, nullptr},
        {"data10", [](uint8_t* d) { return ReadRawScreenFrame(0, d); }, nullptr},
    };
    for (const Case& c : cases) {
        g_ExitRequested = 0;
        EXPECT_FALSE(c.read(layer_.data())) << c.what;
        EXPECT_TRUE(LayerUntouched()) << c.what;
        EXPECT_FALSE(StateLockHeldHere()) << c.what;
        auto boxes = platform::headless::TakeMessageBoxes();
        if (c.code == nullptr) {
            EXPECT_TRUE(boxes.empty()) << c.what;
            EXPECT_EQ(g_ExitRequested, 0) << c.what;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, fixtures::Sjis(c.code)) << c.what;
        EXPECT_EQ(boxes[0].caption, fixtures::Sjis("ファイルが存在しません。")) << c.what;
        EXPECT_EQ(g_ExitRequested, 1) << c.what;
    }
    // The lock is free for the other thread too.
    std::thread other([] { StateLockGuard hold; });
    other.join();
}

// Corrupt relative archives: each is refused without a box, and nothing is drawn.
TEST_F(ImageArchiveTest, CorruptIndexesAreRefused) {
    Bytes good = BuildIndexedArchive({PackRunLength3(Screen(1)), PackRunLength3(Screen(2))}, OffsetBase::IndexEnd);
    auto withRecord = [&](size_t record, const char* digits, size_t record2 = 0, const char* digits2 = nullptr) {
        Bytes b = good;
        std::memcpy(&b[record * 16 + 8], digits, 8);
        if (digits2 != nullptr) std::memcpy(&b[record2 * 16 + 8], digits2, 8);
        return b;
    };
    Bytes oversized = BuildIndexedArchive({Bytes(kPackedImageBytes + 1, 0)}, OffsetBase::IndexEnd);
    struct Case {
        const char* what;
        Bytes archive;
        int32_t entry;
    } cases[] = {
        {"truncated inside the entry", Bytes(good.begin(), good.end() - 100), 1},
        {"truncated inside the index", Bytes(good.begin(), good.begin() + 20), 0},
        {"no terminator", withRecord(3, "00000000"), 0},
        {"upper-case FFFFFFFF does not end the index", withRecord(3, "FFFFFFFF"), 0},
        {"an offset past the end", withRecord(1, "0fffffff"), 0},
        {"offsets that descend", withRecord(0, "00000100", 1, "00000010"), 0},
        {"the terminator's own record", good, 2},
        {"past the terminator", good, 3},
        {"a negative entry", good, -1},
        {"an entry larger than the packed buffer", oversized, 0},
    };
    for (const Case& c : cases) {
        layer_.assign(kLayerBytes, 0x5A);
        folder_.Write("Data00.odn", c.archive);
        EXPECT_FALSE(ReadScreenImage(layer_.data(), 0, c.entry)) << c.what;
        EXPECT_TRUE(LayerUntouched()) << c.what;
    }
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());
    EXPECT_EQ(g_ExitRequested, 0);
}

TEST_F(ImageArchiveTest, CorruptAbsoluteIndexesAreRefused) {
    Bytes good =
        BuildIndexedArchive({PackRunLength4(Marked(2, 2, 1)), PackRunLength4(Marked(2, 2, 2))}, OffsetBase::FileStart);
    auto withRecord = [&](size_t record, const char* digits) {
        Bytes b = good;
        std::memcpy(&b[record * 16 + 8], digits, 8);
        return b;
    };
    struct Case {
        const char* what;
        Bytes archive;
        int32_t number;
    } cases[] = {
        {"records past the first entry's data", good, 2},
        {"far past the index", good, 100000},
        {"an offset past the end", withRecord(2, "00ffffff"), 1},
        {"offsets that descend", withRecord(1, "000000ff"), 1},
        {"truncated", Bytes(good.begin(), good.end() - 3), 1},
        {"a negative number", good, -5},
    };
    for (const Case& c : cases) {
        folder_.Write("data01.odn", c.archive);
        Bytes colour(12, 0x5A), mask(12, 0x5A);
        EXPECT_FALSE(ReadPictureWithAlpha(c.number, colour.data(), mask.data(), 2, 2)) << c.what;
        EXPECT_EQ(colour, Bytes(12, 0x5A)) << c.what;
    }
    // Sizes a plane cannot have are refused before anything is read.
    folder_.Write("data01.odn", good);
    Bytes colour(12, 0x5A), mask(12, 0x5A);
    EXPECT_FALSE(ReadPictureWithAlpha(0, colour.data(), mask.data(), 0, 2));
    EXPECT_FALSE(ReadPictureWithAlpha(0, colour.data(), mask.data(), -2, -2));
    EXPECT_FALSE(ReadPictureWithAlpha(0, colour.data(), mask.data(), 100000, 100000));
}

TEST_F(ImageArchiveTest, RawFramesLieBackToBack) {
    Bytes file;
    for (uint8_t f = 0; f < 3; ++f) file.insert(file.end(), kFrameBytes, uint8_t(f + 1));
    file.insert(file.end(), 1000, 0xFF); // a partial fourth frame
    folder_.Write("data10.odn", file);
    for (int32_t frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(ReadRawScreenFrame(frame, layer_.data())) << frame;
        EXPECT_EQ(layer_[0], frame + 1);
        EXPECT_EQ(layer_[kFrameBytes - 1], frame + 1);
        EXPECT_EQ(layer_[kFrameBytes], 0x5A) << "the spare bytes stay";
    }
    layer_.assign(kLayerBytes, 0x5A);
    for (int32_t frame : {-1, 3, 4, 0x7FFFFFFF}) {
        EXPECT_FALSE(ReadRawScreenFrame(frame, layer_.data())) << frame;
        EXPECT_TRUE(LayerUntouched()) << frame;
    }
}

TEST_F(ImageArchiveTest, ThePreloadDecodesIntoItsOwnBufferAndSignalsItsEnd) {
    WriteScreens("Data00.odn", 4, 30);
    ASSERT_TRUE(StartBackgroundPreload(3));
    JoinBackgroundPreload();
    EXPECT_TRUE(BackgroundPreloadDone());
    ASSERT_NE(BackgroundPreloadPicture(), nullptr);
    EXPECT_EQ(std::memcmp(BackgroundPreloadPicture(), Screen(33).colour.data(), kFrameBytes), 0);
    Bytes shown(g_CharacterImage0, g_CharacterImage0 + kLayerBytes);
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](uint8_t b) { return b == 0; }))
        << "the slot-0 picture is not written behind the compositor's back";

    // A missing archive: result 0, the exit request and a box for the main thread.
    ASSERT_EQ(::unlink(folder_.File("Data00.odn").c_str()), 0);
    int32_t result = -1;
    std::thread worker([&] { result = PreloadBackgroundThreadProc(0, layer_.data()); });
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_ExitRequested, 1);
    EXPECT_TRUE(LayerUntouched());
}

} // namespace
