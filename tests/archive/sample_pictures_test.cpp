// The sample game's picture archives, as build-sample-game writes them, read through the engine's readers.
#include "archive/image_archive.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "render/layers.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct Pixel {
    uint8_t b, g, r;
    bool operator==(const Pixel&) const = default;
};

Pixel At(const uint8_t* plane, int32_t width, int32_t height, int32_t x, int32_t y) {
    const uint8_t* p = plane + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 3;
    return Pixel{p[0], p[1], p[2]};
}

TEST(SamplePictures, EveryArchiveOfTheSampleGameReads) {
    fixtures::TempFolder game;
    std::string command = std::string(ADVENGINE_BUILD_SAMPLE) + " " + ADVENGINE_SAMPLE_DIR + " " + game.path();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string previous = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(game.path()));
    platform::headless::ResetBackend();
    ASSERT_TRUE(AllocateLayers());
    std::vector<uint8_t> layer(kLayerBytes), mask(kLayerBytes);

    // The recipes in sample/pictures.txt say what these pixels are.
    ASSERT_TRUE(ReadScreenImage(layer.data(), 0, 8));
    EXPECT_EQ(At(layer.data(), 800, 600, 400, 300), (Pixel{0, 0, 0})) << "background 8 is black";
    ASSERT_TRUE(ReadScreenImage(layer.data(), 0, 29)) << "the prompt artwork";
    EXPECT_EQ(At(layer.data(), 800, 600, 400, 40), (Pixel{0x70, 0x44, 0x2c})) << "the panel";
    EXPECT_EQ(At(layer.data(), 800, 600, 200, 170), (Pixel{0x6a, 0x2a, 0x2a})) << "the quit strip";
    ASSERT_TRUE(ReadScreenImage(layer.data(), 1, 0));
    EXPECT_EQ(At(layer.data(), 800, 600, 0, 10).r, 0) << "the horizontal ramp starts black";
    EXPECT_EQ(At(layer.data(), 800, 600, 799, 10).r, 255) << "and ends white";
    ASSERT_TRUE(ReadPictureWithAlpha(404, layer.data(), mask.data(), 800, 600));
    EXPECT_EQ(At(layer.data(), 800, 600, 400, 240), (Pixel{0xc8, 0xd8, 0xf4})) << "the heroine's face";
    EXPECT_EQ(At(mask.data(), 800, 600, 400, 240), (Pixel{255, 255, 255}));
    EXPECT_EQ(At(mask.data(), 800, 600, 10, 10), (Pixel{0, 0, 0})) << "transparent around her";
    ASSERT_TRUE(ReadFreePartsPicture(1, layer.data(), mask.data(), 120, 120));
    EXPECT_EQ(At(layer.data(), 120, 120, 60, 60), (Pixel{0xff, 0xe0, 0xa0}));
    EXPECT_EQ(At(mask.data(), 120, 120, 60, 60).b, 180);
    ASSERT_TRUE(ReadPictureWithAlpha(kObjectPartFirstNumber, layer.data(), mask.data(), 96, 96));
    EXPECT_EQ(At(layer.data(), 96, 96, 48, 48), (Pixel{0x40, 0xd0, 0xff}));
    ASSERT_TRUE(ReadRawScreenFrame(2, layer.data()));
    EXPECT_EQ(At(layer.data(), 800, 600, 600, 300), (Pixel{0x60, 0xc0, 0xf0})) << "frame 2's ball";
    EXPECT_FALSE(ReadRawScreenFrame(3, layer.data()));

    FreeLayers();
    platform::SetCurrentFolder(previous);
}

} // namespace
