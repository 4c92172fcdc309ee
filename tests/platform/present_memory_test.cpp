// Unscaled sprite draws on whole pixels after a clear: what the back buffer shows against the source-alpha
// arithmetic, whether the draw covers the buffer or not and whatever its rows' alpha.
#include "platform/headless/headless.h"
#include "platform/headless/headless_present.h"
#include "platform/present.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace {

constexpr int32_t kWidth = 40, kHeight = 24;
constexpr uint32_t kClear = 0xFF204060u;

// Source-alpha blending onto an opaque back buffer, channel by channel.
uint32_t Expected(uint32_t source, uint32_t target) {
    const uint32_t alpha = source >> 24;
    // The formula below gives the source unchanged at alpha 255 too, since the added 127 is lost
    // in the division, so this is a shortcut and not a special rule.
    if (alpha == 255u) return source;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t s = (source >> shift) & 0xFFu, t = (target >> shift) & 0xFFu;
        // Adding 127 before dividing by 255 rounds to the nearest value. Source 255 at alpha 128
        // over target 96 gives (32640 + 12192 + 127) / 255 = 176. The top byte is not blended: the
        // result stays opaque.
        out |= ((s * alpha + t * (255u - alpha) + 127u) / 255u) << shift;
    }
    return out;
}

// OneTranslucentRow is opaque apart from a single pixel in row 7, so one pixel decides whether
// that row needs blending. Mixed puts seven alpha values, from 0 to 255, through the whole
// texture.
enum class Alphas { Opaque, OneTranslucentRow, Mixed };

struct Case {
    const char* what;
    int32_t textureWidth, textureHeight;
    int32_t x, y;
    Alphas alphas;
    bool drawTwice; // a second draw lands on the first one's pixels
};

// Positions may be negative. At (-6, -4) a texture of the buffer's size reaches only columns 0 to
// 33 and rows 0 to 19, and the clear has to show in the strips at the right and bottom.
const Case kCases[] = {
    {"opaque, covering the buffer", kWidth, kHeight, 0, 0, Alphas::Opaque, false},
    {"covering, one translucent row", kWidth, kHeight, 0, 0, Alphas::OneTranslucentRow, false},
    {"covering, mixed alpha", kWidth, kHeight, 0, 0, Alphas::Mixed, false},
    {"opaque, smaller than the buffer", 17, 9, 5, 3, Alphas::Opaque, false},
    {"opaque, cut off at the top left", kWidth, kHeight, -6, -4, Alphas::Opaque, false},
    {"mixed, cut off at the bottom right", kWidth, kHeight, 7, 11, Alphas::Mixed, false},
    {"covering twice, mixed alpha", kWidth, kHeight, 0, 0, Alphas::Mixed, true},
    {"covering twice, opaque", kWidth, kHeight, 0, 0, Alphas::Opaque, true},
};

// GoogleTest finds this by its name and parameter types and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

uint32_t TexturePixel(const Case& c, int32_t x, int32_t y) {
    // Each channel depends on both x and y in its own way, so a shifted row or column or a swapped
    // channel changes the colours. Pixel (13, 7) has red 46, green 50 and blue 24.
    const uint32_t rgb = (uint32_t(x * 37 + y * 11) & 0xFFu) << 16 | (uint32_t(x * 5 + y * 71) & 0xFFu) << 8 |
                         (uint32_t(x ^ (y * 3)) & 0xFFu);
    uint32_t alpha = 255;
    if (c.alphas == Alphas::OneTranslucentRow && y == 7 && x == 13) alpha = 100;
    static const uint32_t kMixed[7] = {0, 1, 128, 254, 255, 255, 77};
    // The shift of three per row starts neighbouring rows at different alphas, and a row of seven
    // or more pixels contains each entry of the table.
    if (c.alphas == Alphas::Mixed) alpha = kMixed[(x + y * 3) % 7];
    return alpha << 24 | rgb;
}

class UnscaledDraw : public ::testing::TestWithParam<Case> {
protected:
    // The backend is process-wide, so it is reset on both sides of a test: nothing comes in from
    // an earlier one and nothing is left for the next.
    void SetUp() override { platform::headless::ResetBackend(); }
    void TearDown() override { platform::headless::ResetBackend(); }
};

TEST_P(UnscaledDraw, TheBackBufferHoldsTheClearWithTheSpriteBlendedOverIt) {
    const Case& c = GetParam();
    platform::PresentSystem* system = platform::CreatePresentSystem();
    ASSERT_NE(system, nullptr);
    platform::PresentDevice* device =
        platform::CreatePresentDevice(system, 1, platform::DeviceKind::Hardware, {kWidth, kHeight, true, 0});
    ASSERT_NE(device, nullptr);
    platform::PresentTexture* texture = platform::CreatePresentTexture(device, c.textureWidth, c.textureHeight);
    platform::PresentSprite* sprite = platform::CreateSprite(device);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(sprite, nullptr);
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(platform::LockTexture(texture, &bits, &pitch));
    for (int32_t y = 0; y < c.textureHeight; ++y)
        for (int32_t x = 0; x < c.textureWidth; ++x) {
            const uint32_t pixel = TexturePixel(c, x, y);
            // Rows are stepped by the pitch the lock returned, which need not equal four times the
            // width. The pixel is copied as one 32-bit value with alpha in its top byte.
            std::memcpy(bits + size_t(y) * size_t(pitch) + size_t(x) * 4, &pixel, 4);
        }
    ASSERT_TRUE(platform::UnlockTexture(texture));

    // A first frame leaves other pixels behind: the clear of the second must still reach every pixel.
    for (uint32_t clear : {0xFFFFFFFFu, kClear}) {
        // The clear comes before the scene begins, and the draws sit between BeginSprite and
        // EndSprite inside the scene. The white frame goes first, so white showing up in the
        // checked frame would mean that the second clear missed a pixel.
        platform::ClearBackBuffer(device, clear);
        ASSERT_TRUE(platform::BeginScene(device));
        ASSERT_TRUE(platform::BeginSprite(sprite));
        for (int draw = 0; draw < (c.drawTwice ? 2 : 1); ++draw)
            platform::DrawSprite(sprite, texture, {0, 0, c.textureWidth, c.textureHeight}, 1.0f, 1.0f, float(c.x),
                                 float(c.y));
        platform::EndSprite(sprite);
        platform::EndScene(device);
        ASSERT_EQ(platform::PresentBackBuffer(device), platform::DeviceStatus::Ok);
    }

    // This is the second frame, the one cleared to kClear. Its size is checked before the loop
    // indexes into it.
    const platform::headless::PresentedFrame shown = platform::headless::LastPresentedFrame();
    ASSERT_EQ(shown.pixels.size(), size_t(kWidth) * kHeight);
    // Mismatches are counted, so a broken draw gives one failure and not hundreds.
    int32_t wrong = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            uint32_t expected = kClear;
            // Texture coordinates of this buffer pixel: with the sprite at x = -6, column 0 shows
            // texture column 6. Pixels that fall outside the texture keep the clear colour.
            const int32_t u = x - c.x, v = y - c.y;
            // A second draw blends over the result of the first, not over the clear. With alpha
            // 128 and source 255, a channel of 96 becomes 176 and then 216.
            if (u >= 0 && v >= 0 && u < c.textureWidth && v < c.textureHeight)
                for (int draw = 0; draw < (c.drawTwice ? 2 : 1); ++draw)
                    expected = Expected(TexturePixel(c, u, v), expected);
            if (shown.pixels[size_t(y) * kWidth + size_t(x)] != expected) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << c.what;

    // Objects are released in the reverse order of dependence: what the device made, then the
    // device, then the system.
    platform::ReleaseSprite(sprite);
    platform::ReleasePresentTexture(texture);
    platform::ReleasePresentDevice(device);
    platform::ReleasePresentSystem(system);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnscaledDraw, ::testing::ValuesIn(kCases));

// A cleared scene with nothing drawn shows the clear colour.
TEST(UnscaledDrawClear, AClearWithoutADrawIsShown) {
    platform::headless::ResetBackend();
    platform::PresentSystem* system = platform::CreatePresentSystem();
    platform::PresentDevice* device =
        platform::CreatePresentDevice(system, 1, platform::DeviceKind::Hardware, {kWidth, kHeight, true, 0});
    ASSERT_NE(device, nullptr);
    // The clear colour is passed with alpha 0, yet the presented pixels are expected with alpha
    // 255, so this also checks that the shown frame is opaque.
    platform::ClearBackBuffer(device, kClear & 0x00FFFFFFu);
    ASSERT_TRUE(platform::BeginScene(device));
    platform::EndScene(device);
    ASSERT_EQ(platform::PresentBackBuffer(device), platform::DeviceStatus::Ok);
    const platform::headless::PresentedFrame shown = platform::headless::LastPresentedFrame();
    ASSERT_EQ(shown.pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(shown.pixels.front(), kClear);
    EXPECT_EQ(shown.pixels.back(), kClear);
    platform::ReleasePresentDevice(device);
    platform::ReleasePresentSystem(system);
    platform::headless::ResetBackend();
}

} // namespace
