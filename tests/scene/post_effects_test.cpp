// The post-effects on the finished frame (shakes and the negative picture) and the object-parts layer.
#include "scene/post_effects.h"

#include "adv_compositor_fixture.h"

namespace compositor_test {
namespace {

// A frame whose every pixel names its own buffer row and column, never black.
void EncodePositions(uint8_t* frame) {
    for (int32_t r = 0; r < 600; ++r)
        for (int32_t c = 0; c < 800; ++c) {
            uint8_t* p = frame + (size_t(r) * 800 + size_t(c)) * 3;
            p[0] = uint8_t(r);
            p[1] = uint8_t(c);
            p[2] = uint8_t(1 + (r >> 8) + ((c >> 8) << 2));
        }
}

// The frame moved by dy buffer rows (positive: up, towards higher buffer rows) and dx columns (positive: right),
// what nothing covers black.
Frame Moved(const Frame& source, int32_t dy, int32_t dx) {
    Frame moved(kFrameBytes, 0);
    for (int32_t r = 0; r < 600; ++r)
        for (int32_t c = 0; c < 800; ++c) {
            const int32_t sr = r - dy, sc = c - dx;
            if (sr < 0 || sr >= 600 || sc < 0 || sc >= 800) continue;
            std::memcpy(&moved[(size_t(r) * 800 + size_t(c)) * 3], &source[(size_t(sr) * 800 + size_t(sc)) * 3], 3);
        }
    return moved;
}

class ScreenEffects : public CompositorTest {
protected:
    void SetUp() override {
        CompositorTest::SetUp();
        EncodePositions(g_FrameBuffer);
        positions_ = Snapshot(g_FrameBuffer);
        scratch_ = Snapshot(g_ScratchLayer);
    }
    // One frame of the effect on the position frame; the result compared with the frame moved by (dy, dx).
    ::testing::AssertionResult Apply(int32_t flags, int32_t amplitude, int32_t dy, int32_t dx) {
        std::memcpy(g_FrameBuffer, positions_.data(), kFrameBytes);
        g_Effects[12].kind = flags;
        g_Effects[12].x = amplitude;
        ApplyScreenEffects();
        return SameFrame(Moved(positions_, dy, dx), g_FrameBuffer);
    }
    Frame positions_, scratch_;
};

TEST_F(ScreenEffects, ShakesMoveTheFrameByPhaseAndLeaveWhatTheyUncoverBlack) {
    // The moves of n = 0..3 in units of the amplitude, (rows up, columns right); a diagonal shake's directions
    // instead (q 0 up-right, 1 down-right, 2 up-left, 3 down-left): n mod 4, turned by 2 when it repeats the last
    // one (0 before the first frame).
    struct Move {
        int32_t dy, dx;
    };
    constexpr Move kDiagonal[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    struct Case {
        const char* what;
        int32_t flags, amplitude;
        Move moves[4];
        int32_t diagonalPhases[4];
    } cases[] = {
        {"vertical, 8: up, still, down, still", kScreenShakeVertical, 8, {{1, 0}, {0, 0}, {-1, 0}, {0, 0}}, {}},
        {"vertical, 9: up, still, down, up", kScreenShakeVertical, 9, {{1, 0}, {0, 0}, {-1, 0}, {1, 0}}, {}},
        {"vertical, 16", kScreenShakeVertical, 16, {{1, 0}, {0, 0}, {-1, 0}, {1, 0}}, {}},
        {"horizontal, 8: right, still, left, still", kScreenShakeHorizontal, 8, {{0, 1}, {0, 0}, {0, -1}, {0, 0}}, {}},
        {"horizontal, 9", kScreenShakeHorizontal, 9, {{0, 1}, {0, 0}, {0, -1}, {0, 1}}, {}},
        {"horizontal, 16", kScreenShakeHorizontal, 16, {{0, 1}, {0, 0}, {0, -1}, {0, 1}}, {}},
        {"diagonal, 8", kScreenShakeDiagonal, 8, {}, {2, 1, 2, 3}},
        {"diagonal, 9", kScreenShakeDiagonal, 9, {}, {2, 1, 2, 3}},
        {"diagonal, 16", kScreenShakeDiagonal, 16, {}, {2, 1, 2, 3}},
        {"vertical beats horizontal",
         kScreenShakeVertical | kScreenShakeHorizontal,
         9,
         {{1, 0}, {0, 0}, {-1, 0}, {1, 0}},
         {}},
        {"horizontal beats diagonal and negative",
         kScreenShakeHorizontal | kScreenShakeDiagonal | kScreenNegative,
         8,
         {{0, 1}, {0, 0}, {0, -1}, {0, 0}},
         {}},
        {"diagonal beats negative", kScreenShakeDiagonal | kScreenNegative, 8, {}, {2, 1, 2, 3}},
        {"an amplitude past the frame stops at 599", kScreenShakeVertical, 5000, {{1, 0}, {0, 0}, {-1, 0}, {1, 0}}, {}},
        {"a negative amplitude is 0", kScreenShakeVertical, -3, {}, {}},
    };
    for (const Case& c : cases) {
        g_Effects[12].rate = 0;
        g_LastDiagonalPhase = 0;
        const bool diagonal = (c.flags & (kScreenShakeVertical | kScreenShakeHorizontal)) == 0;
        const int32_t a = std::clamp(c.amplitude, 0, 599);
        for (int32_t n = 0; n < 4; ++n) {
            const Move move = diagonal ? kDiagonal[c.diagonalPhases[n]] : c.moves[n];
            EXPECT_TRUE(Apply(c.flags, c.amplitude, move.dy * a, move.dx * a)) << c.what << ", n = " << n;
            EXPECT_EQ(g_Effects[12].rate, n + 1) << c.what;
            if (diagonal) {
                EXPECT_EQ(g_LastDiagonalPhase, c.diagonalPhases[n]) << c.what;
            }
        }
    }
    EXPECT_TRUE(SameFrame(scratch_, g_ScratchLayer)) << "the scratch layer's masks survive";
}

TEST_F(ScreenEffects, DiagonalNeverTakesTheSameDirectionTwiceInARow) {
    g_Effects[12] = EffectRecord{};
    g_Effects[12].kind = kScreenShakeDiagonal;
    g_Effects[12].x = 16;
    g_LastDiagonalPhase = 3;
    int32_t last = -1;
    for (int32_t frame = 0; frame < 100; ++frame) {
        std::memcpy(g_FrameBuffer, positions_.data(), kFrameBytes);
        ApplyScreenEffects();
        // The pixel at the middle names where it came from: 16 rows and 16 columns away, in the direction taken.
        const uint8_t* p = g_FrameBuffer + (size_t(300) * 800 + 400) * 3;
        const bool up = p[0] == uint8_t(300 - 16), right = p[1] == uint8_t(400 - 16);
        const int32_t direction = up ? (right ? 0 : 2) : (right ? 1 : 3);
        EXPECT_EQ(direction, g_LastDiagonalPhase) << frame;
        EXPECT_NE(direction, last) << frame;
        last = direction;
    }
}

TEST_F(ScreenEffects, NegativeInvertsEveryByteAndKeepsTheCount) {
    g_Effects[12].rate = 7;
    std::memcpy(g_FrameBuffer, positions_.data(), kFrameBytes);
    g_Effects[12].kind = kScreenNegative;
    ApplyScreenEffects();
    Frame expected = positions_;
    for (uint8_t& b : expected) b = uint8_t(255 - b);
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
    EXPECT_EQ(g_Effects[12].rate, 7);
    EXPECT_TRUE(SameFrame(scratch_, g_ScratchLayer));
}

TEST_F(ScreenEffects, OtherKindsLeaveTheFrame) {
    for (int32_t flags : {0, 0x10000000, 0x00FFFFFF}) {
        std::memcpy(g_FrameBuffer, positions_.data(), kFrameBytes);
        g_Effects[12] = EffectRecord{};
        g_Effects[12].kind = flags;
        g_Effects[12].x = 8;
        ApplyScreenEffects();
        EXPECT_TRUE(SameFrame(positions_, g_FrameBuffer)) << std::hex << flags;
        EXPECT_EQ(g_Effects[12].rate, 0);
    }
}

// The object-parts layer by its definition: picture row k (from the bottom, rows `width` pixels long) from column
// srcX onto buffer row 600 - y - height + k from column x, to the row's end; rows past what is allocated are not
// there; a row of width x 3 bytes that is not a multiple of 8 draws nothing.
void ObjectParts(Frame& frame, const EffectRecord& r, const uint8_t* colour, const uint8_t* mask, int32_t rows) {
    if ((r.width * 3) % 8 != 0) return;
    for (int32_t k = 0; k < std::min(r.height, rows); ++k) {
        const int32_t bufferRow = 600 - r.y - r.height + k;
        for (int32_t i = 0; r.srcX + i < r.width; ++i) {
            const int32_t column = r.x + i;
            if (bufferRow < 0 || bufferRow >= 600 || column < 0 || column >= 800 || r.srcX + i < 0) continue;
            const size_t to = (size_t(bufferRow) * 800 + size_t(column)) * 3;
            const size_t from = (size_t(k) * size_t(r.width) + size_t(r.srcX + i)) * 3;
            for (int c = 0; c < 3; ++c)
                frame[to + c] = MaskedStep(frame[to + c], colour[from + c], mask[from + c], r.level);
        }
    }
}

class ObjectPartsLayer : public CompositorTest {
protected:
    void Place(int32_t width, int32_t height) {
        ASSERT_TRUE(AllocatePlanePair(g_ObjParts, width, height));
        Pattern(g_ObjPartsImage, size_t(width) * height * 3, 70);
        MaskPattern(g_ObjPartsMask, size_t(width) * height * 3, 71);
    }
};

TEST_F(ObjectPartsLayer, DrawsItsRowsBottomUpFromTheSourceColumnToTheRowsEnd) {
    struct Case {
        const char* what;
        int32_t allocatedWidth, allocatedHeight;
        EffectRecord layer;
    } cases[] = {
        {"the picture's bottom row on row y + height - 1", 16, 10, {100, 50, 0, 0, 16, 10, 200, 0, 0, 0}},
        {"alpha 255 is not a copy", 32, 4, {10, 20, 0, 0, 32, 4, 255, 0, 0, 0}},
        {"a source column past 0 draws to the row's end", 40, 6, {300, 200, 5, 0, 40, 6, 180, 0, 0, 0}},
        {"source y is not used", 16, 10, {100, 50, 0, 7, 16, 10, 200, 0, 0, 0}},
        {"cut off at the frame's edges", 24, 12, {-8, 594, 0, 0, 24, 12, 255, 0, 0, 0}},
        {"a width not a multiple of 8 draws nothing", 12, 10, {100, 50, 0, 0, 12, 10, 255, 0, 0, 0}},
        {"a saved size above the allocation: only the rows allocated", 16, 10, {60, 80, 0, 0, 16, 20, 255, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Place(c.allocatedWidth, c.allocatedHeight);
        g_Effects[23] = c.layer;
        g_Effects[23].kind = kKindShown;
        Pattern(g_FrameBuffer, kFrameBytes, 5);
        Frame expected = Snapshot(g_FrameBuffer);
        ObjectParts(expected, g_Effects[23], g_ObjPartsImage, g_ObjPartsMask,
                    c.allocatedWidth * c.allocatedHeight / c.layer.width);
        ASSERT_TRUE(DrawObjParts());
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
    // Only the picture's bottom row lit: it lands on screen row y + height - 1 and nowhere else.
    Place(8, 3);
    std::memset(g_ObjPartsImage, 0, 8 * 3 * 3);
    std::memset(g_ObjPartsImage, 255, 8 * 3);
    std::memset(g_ObjPartsMask, 255, 8 * 3 * 3);
    std::memset(g_FrameBuffer, 0, kFrameBytes);
    g_Effects[23] = EffectRecord{0, 10, 0, 0, 8, 3, 256, 0, kKindShown, 0};
    ASSERT_TRUE(DrawObjParts());
    for (int32_t row : {10, 11, 12, 13})
        EXPECT_EQ(g_FrameBuffer[LayerOffset(3, row)], row == 12 ? 254 : 0) << "screen row " << row;
}

TEST_F(ObjectPartsLayer, NothingInTheBacklogViewOrWithoutAPicture) {
    g_Effects[23] = EffectRecord{0, 0, 0, 0, 16, 16, 255, 0, kKindShown, 0};
    const Frame before = Snapshot(g_FrameBuffer);
    ASSERT_TRUE(DrawObjParts());
    EXPECT_TRUE(SameFrame(before, g_FrameBuffer)) << "nothing allocated";
    Place(16, 16);
    g_GameMode = 6;
    ASSERT_TRUE(DrawObjParts());
    EXPECT_TRUE(SameFrame(before, g_FrameBuffer)) << "mode 6";
}

// Where the compositor draws the layer: first depth under the window, second in it before the free part, third
// between the free part and the name, fourth over the name.
TEST_F(ObjectPartsLayer, EachDepthDrawsAtItsPlaceInTheScene) {
    constexpr int32_t kDepth1 = 0x1000000, kDepth2 = 0x2000000, kInWindow = 0x10000000, kDepth4 = 0x4000000;
    enum Step { kObject, kWindow, kFree, kName };
    struct Case {
        const char* what;
        int32_t kind;
        Step order[4];
    } cases[] = {
        {"first depth", kDepth1, {kObject, kWindow, kFree, kName}},
        {"second depth: in the window", kDepth2 | kInWindow, {kWindow, kObject, kFree, kName}},
        {"third depth", kDepth2, {kWindow, kFree, kObject, kName}},
        {"fourth depth", kDepth4, {kWindow, kFree, kName, kObject}},
    };
    Place(32, 40);
    ASSERT_TRUE(AllocateFreeSpace(32, 40));
    Pattern(g_FreeSpaceImage, 32 * 40 * 3, 72);
    MaskPattern(g_FreeSpaceMask, 32 * 40 * 3, 73);
    const Picture parts = LayerPicture(g_PartsImage, g_PartsMask);
    const Picture freeSpace{g_FreeSpaceImage, g_FreeSpaceMask, 32, 40};
    for (const Case& c : cases) {
        g_Effects[5].kind = kKindShown;
        g_Effects[5].height = 166;
        g_FreeParts = FreePartsRecord{110, 450, 0, 0, 32, 40, 190, 1, 1, 0};
        g_Effects[8] = EffectRecord{100, 460, 0, 0, 48, 20, 0, 1, kKindShown, 0};
        g_Effects[23] = EffectRecord{96, 444, 0, 0, 32, 40, 230, 0, kKindShown | c.kind, 0};
        Pattern(g_FrameBuffer, kFrameBytes, 6);
        Frame expected = Snapshot(g_FrameBuffer);
        for (Step step : c.order) {
            if (step == kObject) ObjectParts(expected, g_Effects[23], g_ObjPartsImage, g_ObjPartsMask, 40);
            if (step == kWindow) MaskedAll(expected, g_PartsImage, g_PartsMask, kWindowAlpha, 166 * 2400);
            if (step == kFree) Rect(expected, freeSpace, 110, 450, 32, 40, 0, 0, 190, 0);
            if (step == kName) Rect(expected, parts, 100, 460, 48, 20, 0, 0, 255, 0);
        }
        Compose();
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer)) << c.what;
    }
}

} // namespace
} // namespace compositor_test
