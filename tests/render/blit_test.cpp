// The clipped rectangle blit against a per-pixel reference of the kernels' arithmetic.
#include "render/blend.h"
#include "render/blit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Moves d towards s by w/256 with 16-bit wrap-around. A falling step survives the wrap: from 200
// to 10 at weight 128 the masked product is 41216, its high byte is 161, and 200 + 161 wraps to
// 105, which is 200 - 95. Weight 256 lands exactly on s, while 255 takes 10 only as far as 199 on
// the way to 200.
uint8_t Step(uint8_t d, uint8_t s, int32_t w) {
    uint32_t product = ((uint32_t(s - d) & 0xFFFFu) * uint32_t(w)) & 0xFFFFu;
    return uint8_t(d + (product >> 8));
}

struct Plane {
    int32_t width, height;
    std::vector<uint8_t> colour, mask;
    // Turns a top-down y into bottom-up storage: in a 40 x 12 plane, pixel (0, 0) starts at byte
    // 1320. There is no bounds check, so Expected rejects outside points first.
    uint8_t& At(std::vector<uint8_t>& v, int32_t x, int32_t y, int c) {
        return v[size_t(((height - 1 - y) * width + x) * 3 + c)];
    }
};

Plane Pattern(int32_t width, int32_t height, int seed) {
    Plane p{width, height, std::vector<uint8_t>(size_t(width * height * 3)),
            std::vector<uint8_t>(size_t(width * height * 3))};
    for (size_t i = 0; i < p.colour.size(); ++i) {
        p.colour[i] = uint8_t(i * 37 + seed * 11);
        p.mask[i] = uint8_t(i * 53 + seed * 7);
    }
    return p;
}

// What the blit must leave: every target pixel whose source pixel lies inside both planes, blended by the rule.
Plane Expected(Plane target, Plane source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
               int32_t alpha, int32_t k0) {
    // The width is judged before clipping. 12 pixels are 36 bytes, 4 over a multiple of 8, so
    // nothing is drawn; 16 pixels clipped to 11 at the left edge are still blended.
    if ((w * 3) % 8 != 0) return target;
    for (int32_t k = k0; k < k0 + h; ++k)
        for (int32_t i = 0; i < w; ++i) {
            // The row number k moves target and source together, so a first row of 61 with y -60
            // and sy -58 starts at target row 1 and source row 3.
            int32_t tx = x + i, ty = y + k, ux = sx + i, uy = sy + k;
            if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height) continue;
            if (ux < 0 || uy < 0 || ux >= source.width || uy >= source.height) continue;
            for (int c = 0; c < 3; ++c) {
                uint8_t& d = target.At(target.colour, tx, ty, c);
                // The mask step comes first and alpha then weighs its result against the untouched
                // d; swapping the two would round differently.
                uint8_t t = Step(d, source.At(source.colour, ux, uy, c), source.At(source.mask, ux, uy, c));
                d = Step(d, t, alpha);
            }
        }
    return target;
}

TEST(Blit, ClipsToBothPlanesAndBlendsWhatRemainsExactly) {
    DetectCpuFeatures();
    struct Case {
        const char* what;
        int32_t x, y, w, h, sx, sy, alpha, k0;
    } cases[] = {
        {"inside", 4, 3, 16, 5, 2, 1, 200, 0},
        {"first row one below", 4, 3, 16, 5, 2, 1, 200, 1},
        {"off the left of the target", -5, 2, 16, 4, 0, 0, 255, 0},
        {"off the right of the target", 30, 2, 16, 4, 0, 0, 128, 0},
        {"off the top and the bottom", 0, -3, 8, 30, 0, 0, 90, 0},
        {"source row and column outside the source", 2, 2, 24, 6, -3, 9, 256, 0},
        {"alpha above the range is clamped", 0, 0, 8, 2, 0, 0, 1000, 0},
        {"a width of 12 pixels is refused whole", 0, 0, 12, 4, 0, 0, 255, 0},
        {"empty", 0, 0, 0, 4, 0, 0, 255, 0},
        {"a tall rectangle reaching far above and below both planes", 3, -40000, 16, 80000, 1, -39998, 180, 0},
        {"a first row far below a negative place", 0, -60, 8, 5, 0, -58, 255, 61},
        {"no row inside both planes", 0, 20, 8, 5, 0, 0, 255, 0},
    };
    for (const Case& c : cases) {
        Plane target = Pattern(40, 12, 1), source = Pattern(24, 10, 2);
        Plane expect = Expected(target, source, c.x, c.y, c.w, c.h, c.sx, c.sy, std::min(c.alpha, 256), c.k0);
        BlitRect(TargetPlane{target.colour.data(), target.width, target.height},
                 SourcePlane{source.colour.data(), source.mask.data(), source.width, source.height}, c.x, c.y, c.w, c.h,
                 c.sx, c.sy, c.alpha, c.k0);
        // Comparing the whole buffer also catches a write outside the clipped rectangle.
        EXPECT_EQ(target.colour, expect.colour) << c.what;
    }
}

TEST(Blit, RunsOfAnyLengthBlendEveryByteAsTheKernel) {
    DetectCpuFeatures();
    for (int32_t bytes : {1, 7, 9, 23, 24}) {
        std::vector<uint8_t> d(32, 10), s(32, 200), m(32, 128), expect = d;
        // 10 goes to 105 at mask 128, then to 104 at alpha 255. Bytes past the run must stay 10.
        for (int32_t i = 0; i < bytes; ++i) expect[size_t(i)] = Step(10, Step(10, 200, 128), 255);
        BlendRun(d.data(), s.data(), m.data(), bytes, 255, BlitBlend::Masked);
        EXPECT_EQ(d, expect) << bytes;
    }
}

} // namespace
