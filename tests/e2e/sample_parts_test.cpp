// The sample game's picture parts and animations as advengine-headless shows them: each frame checked here is the
// frame before it, composed once more over its background, with the step's own arithmetic on top. The pictures
// come from the sample game's archives, the frames from the statement trace.
#include "archive/image_archive.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "render/layers.h"
#include "scene/adv_compositor_fixture.h"
#include "support/sample_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using compositor_test::MaskedStep;
using compositor_test::Step;

// A picture as the engine holds it: blue, green, red, rows bottom-up.
struct Layer {
    int32_t width = 800, height = 600;
    std::vector<uint8_t> colour, mask;
    // The byte of channel c (0 red, 1 green, 2 blue) of screen pixel (x, y).
    size_t At(int32_t x, int32_t y, int c) const {
        return (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 3 + size_t(2 - c);
    }
};

// What the next composition makes of the frame before it: the background cross-faded over it at 255.
std::vector<uint8_t> OverBackground(const fixtures::RgbImage& before, const Layer& background) {
    std::vector<uint8_t> frame(before.rgb.size());
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t at = (size_t(y) * 800 + size_t(x)) * 3 + size_t(c);
                frame[at] = Step(before.rgb[at], background.colour[background.At(x, y, c)], 255);
            }
    return frame;
}

// A picture's pixels blended at (x0, y0) by its mask at alpha.
void Blend(std::vector<uint8_t>& frame, const Layer& picture, int32_t x0, int32_t y0, int32_t alpha) {
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c) {
                uint8_t& d = frame[(size_t(y0 + y) * 800 + size_t(x0 + x)) * 3 + size_t(c)];
                const size_t from = picture.At(x, y, c);
                d = MaskedStep(d, picture.colour[from], picture.mask[from], alpha);
            }
}

// The frame moved right by dx and down by dy screen pixels, black where nothing is.
std::vector<uint8_t> Moved(const std::vector<uint8_t>& frame, int32_t dx, int32_t dy) {
    std::vector<uint8_t> moved(frame.size(), 0);
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            const int32_t sx = x - dx, sy = y - dy;
            if (sx < 0 || sx >= 800 || sy < 0 || sy >= 600) continue;
            for (int c = 0; c < 3; ++c)
                moved[(size_t(y) * 800 + size_t(x)) * 3 + size_t(c)] =
                    frame[(size_t(sy) * 800 + size_t(sx)) * 3 + size_t(c)];
        }
    return moved;
}

::testing::AssertionResult SameImage(const std::vector<uint8_t>& expected, const fixtures::RgbImage& got) {
    if (got.rgb.size() != expected.size()) return ::testing::AssertionFailure() << "no frame";
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != got.rgb[i])
            return ::testing::AssertionFailure()
                   << "first difference at (" << i / 3 % 800 << ", " << i / 3 / 800 << ") channel " << i % 3
                   << ": expected " << int(expected[i]) << ", got " << int(got.rgb[i]);
    return ::testing::AssertionSuccess();
}

class SampleParts : public fixtures::SampleGameTest {
protected:
    // The sample's pictures through the engine's readers, in the built game's folder.
    void ReadPictures() {
        const std::string previous = platform::GetCurrentFolder();
        ASSERT_TRUE(platform::SetCurrentFolder(game_.path()));
        platform::headless::ResetBackend();
        ASSERT_TRUE(AllocateLayers());
        for (Layer* layer : {&hills_, &room_, &lantern_, &box_}) layer->colour.resize(kLayerBytes);
        for (Layer* layer : {&lantern_, &box_}) layer->mask.resize(kLayerBytes);
        EXPECT_TRUE(ReadScreenImage(hills_.colour.data(), 0, 1));
        EXPECT_TRUE(ReadScreenImage(room_.colour.data(), 0, 3));
        EXPECT_TRUE(ReadPictureWithAlpha(14, lantern_.colour.data(), lantern_.mask.data(), 800, 600));
        box_.width = box_.height = 64;
        EXPECT_TRUE(ReadPictureWithAlpha(kObjectPartFirstNumber + 1, box_.colour.data(), box_.mask.data(), 64, 64));
        FreeLayers();
        platform::SetCurrentFolder(previous);
    }
    int64_t FrameOf(const std::string& statement) const { return fixtures::StatementFrame(trace_, "adv", statement); }
    Layer hills_, room_, lantern_, box_;
};

TEST_F(SampleParts, ShakesNegativeObjectPartAndSpriteFramesFollowFromTheFrameBefore) {
    ReadPictures();
    struct Case {
        const char* what;
        int64_t frame;
        std::function<std::vector<uint8_t>(const fixtures::RgbImage& before)> expected;
    };
    const int64_t bounce = FrameOf("Anime_Srart 0 0 5");
    const Case cases[] = {
        // The fifth composition of the bounce shows its second frame, decoded by the composition before.
        {"the lantern's second frame over the hills", bounce + 5,
         [&](const fixtures::RgbImage& before) {
             std::vector<uint8_t> f = OverBackground(before, hills_);
             Blend(f, lantern_, 0, 0, 255);
             return f;
         }},
        {"the box at the fourth depth, shown at once", FrameOf("SetObjParts 1 600 200 64 64 0 0 0 0 2"),
         [&](const fixtures::RgbImage& before) {
             std::vector<uint8_t> f = OverBackground(before, room_);
             Blend(f, box_, 600, 200, 255);
             return f;
         }},
        {"a horizontal shake of 8: first to the right", FrameOf("SetEffect 1 1 500"),
         [&](const fixtures::RgbImage& before) { return Moved(OverBackground(before, room_), 8, 0); }},
        {"a diagonal shake of 16: first up and left", FrameOf("SetEffect 2 2 500"),
         [&](const fixtures::RgbImage& before) { return Moved(OverBackground(before, room_), -16, -16); }},
        {"the negative picture", FrameOf("SetEffect 3 0 500"),
         [&](const fixtures::RgbImage& before) {
             std::vector<uint8_t> f = OverBackground(before, room_);
             for (uint8_t& b : f) b = uint8_t(255 - b);
             return f;
         }},
        {"a vertical shake of 16: first up", FrameOf("SetEffect 0 2 500"),
         [&](const fixtures::RgbImage& before) { return Moved(OverBackground(before, room_), 0, -16); }},
    };
    std::vector<int64_t> frames;
    for (const Case& c : cases) {
        ASSERT_GT(c.frame, 0) << c.what;
        frames.push_back(c.frame - 1);
        frames.push_back(c.frame);
    }
    const std::vector<fixtures::RgbImage> f = Frames(frames);
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_EQ(f[2 * i].width, 800) << cases[i].what;
        EXPECT_TRUE(SameImage(cases[i].expected(f[2 * i]), f[2 * i + 1])) << cases[i].what;
    }
}

TEST_F(SampleParts, TheClickDuringTheBounceEndsItsWaitEarly) {
    // Five frames of four compositions: twenty without the click; the play clicks ten compositions in.
    const int64_t bounce = FrameOf("Anime_Srart 0 0 5"), loop = FrameOf("Anime_Srart 0 1 5");
    ASSERT_GT(bounce, 0);
    EXPECT_GT(loop, bounce + 10);
    EXPECT_LE(loop, bounce + 14);
    EXPECT_EQ(FrameOf("Anime_Wait 0"), bounce + 1);
    // The epilogue's commands run one after the other to its end.
    for (const char* statement : {"SetFreeParts 1", "EraseFreeParts 1", "SetObjPartsLst", "MoveObjParts 352 300",
                                  "StartAnime 0 1 1", "StartPatrsEffect 2", "StartObjectAnime", "CP_End"})
        EXPECT_GT(FrameOf(statement), loop) << statement;
}

} // namespace
