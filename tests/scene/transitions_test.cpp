// The push slides, the rule transition, the rule-masked fade and the picture motions, against small references
// of their arithmetic.
#include "render/blend.h"
#include "scene/effect_fixture.h"

#include <array>
#include <vector>

namespace {

using namespace effect_test;

constexpr int32_t kW = kFrameWidth;
constexpr int32_t kH = kFrameHeight;
// The slides blend onto the frame instead of copying, so the old content shows slightly in the
// result. A middle value lets the pictures lie both above and below it, which exercises both signs
// in the blend.
constexpr uint8_t kFrameFill = 128;

// C++ division cuts towards zero, while the blend rounds down; b must be positive. For d = 128 and
// s = 100 the term is -28 x 255 = -7140, and -7140 / 256 has to give -28, not -27, so the pixel
// becomes 100. For s = 200 it is 18360 / 256 = 71, so the pixel becomes 199.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// The row kernel at alpha 255 over the frame's byte d.
uint8_t CrossFade255(uint8_t d, uint8_t s) { return uint8_t(d + FloorDiv((int32_t(s) - d) * 255, 256)); }

// Every pixel tells which picture it is and where it sits (x, buffer row b).
void PaintBackground(uint8_t* layer) {
    for (int32_t b = 0; b < kH; ++b)
        for (int32_t x = 0; x < kW; ++x) {
            uint8_t* p = layer + (size_t(b) * kW + x) * 3;
            p[0] = uint8_t(x);
            p[1] = uint8_t(b);
            // The first two bytes repeat every 256 pixels, so the third holds the upper bits of x
            // and b. With x up to 799 and b up to 599 it runs from 10 to 21.
            p[2] = uint8_t(10 + (x >> 8) + 4 * (b >> 8));
        }
}
void PaintIncoming(uint8_t* layer) {
    for (int32_t b = 0; b < kH; ++b)
        for (int32_t x = 0; x < kW; ++x) {
            uint8_t* p = layer + (size_t(b) * kW + x) * 3;
            p[0] = uint8_t(x + 100);
            p[1] = uint8_t(b + 50);
            // Here the third byte runs from 200 to 211, clear of the background's 10 to 21, so a
            // pixel taken from the wrong picture cannot match.
            p[2] = uint8_t(200 + (x >> 8) + 4 * (b >> 8));
        }
}

// Paints both pictures so that each source pixel is unique, then compares whole frames with a
// pixel-by-pixel reference driven by the record's fields after the step.
class SlideTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        DetectCpuFeatures();
        PaintBackground(g_BackgroundLayer);
        PaintIncoming(g_IncomingLayer);
    }
    // The frame the text's copies give after a step, over a frame of kFrameFill.
    std::vector<uint8_t> Expected(int32_t level, const EffectRecord& r, bool ended) const {
        std::vector<uint8_t> frame(kFrameBytes, kFrameFill);
        // Blends one source pixel into the frame, or does nothing when either position is outside
        // the picture. The ranges below can therefore follow the record's fields without clipping
        // of their own.
        auto take = [&](int32_t x, int32_t b, const uint8_t* layer, int32_t sx, int32_t sb) {
            if (x < 0 || x >= kW || b < 0 || b >= kH || sx < 0 || sx >= kW || sb < 0 || sb >= kH) return;
            for (int c = 0; c < 3; ++c)
                frame[(size_t(b) * kW + x) * 3 + c] = CrossFade255(kFrameFill, layer[(size_t(sb) * kW + sx) * 3 + c]);
        };
        for (int32_t b = 0; b < kH; ++b)
            for (int32_t x = 0; x < kW; ++x) {
                // On the last step the level is already 0 and says nothing about the direction, so
                // the caller passes the end as a flag and the whole incoming picture is expected.
                if (ended) {
                    take(x, b, g_IncomingLayer, x, b);
                } else if (level == 1) {
                    // After one step of 40, x is 760 and srcX and width are 40: columns 0 to 759
                    // show background columns 40 to 799, and columns 760 to 799 show incoming
                    // columns 0 to 39.
                    if (x <= 799 - r.width) take(x, b, g_BackgroundLayer, r.srcX + x, b);
                    if (x >= r.x && x <= r.x + r.width - 1) take(x, b, g_IncomingLayer, x - r.x, b);
                } else if (level == 2) {
                    // The mirror image: with x = 40 and srcX = 760 the background starts at column
                    // 40, and columns 0 to 39 show incoming columns 760 to 799.
                    if (x >= r.x) take(x, b, g_BackgroundLayer, x - r.x, b);
                    if (x <= r.x - 1) take(x, b, g_IncomingLayer, r.srcX + x, b);
                } else if (level == 3) {
                    // With y = 40, buffer rows 0 to 559 show background rows 40 to 599, and rows
                    // 560 to 599 show incoming rows 0 to 39.
                    if (b <= 599 - r.y) take(x, b, g_BackgroundLayer, x, b + r.y);
                    if (b >= 600 - r.y) take(x, b, g_IncomingLayer, x, b - (600 - r.y));
                } else if (level == 4) {
                    // With srcY = 40 and y = 560 the background moves up to rows 40 to 599, while
                    // rows 0 to 39 show incoming rows 560 to 599. Once srcY reaches 600 no
                    // background row is left.
                    if (r.srcY < 600 && b >= r.srcY) take(x, b, g_BackgroundLayer, x, b - r.srcY);
                    if (b <= 599 - r.y) take(x, b, g_IncomingLayer, x, b + r.y);
                }
            }
        return frame;
    }
};

// One direction of the slide. The expected fields come from a plain function pointer, so the
// lambdas in the table must not capture anything.
struct SlideCase {
    int32_t level;
    EffectRecord start;
    int32_t frames; // composed frames until the level is 0
    // The fields after step k, while it runs.
    EffectRecord (*at)(int32_t k);
};

TEST_F(SlideTest, EachDirectionPushesTheIncomingPictureInAndEndsWithItWhole) {
    // Being constexpr, the step can be read inside the lambdas without a capture. It divides both
    // sizes, so the slides end after 800 / 40 = 20 and 600 / 40 = 15 frames with no remainder.
    constexpr int32_t s = 40;
    // The starting fields are those of ScrollBackGround for each direction.
    const SlideCase cases[] = {
        {1, EffectRecord{800, 0, 0, 0, 0, 0, 1, 0, 0, s}, 20,
         [](int32_t k) { return EffectRecord{800 - 40 * k, 0, 40 * k, 0, 40 * k, 0, 1, 0, 0, s}; }},
        {2, EffectRecord{0, 0, 800, 0, 0, 0, 2, 0, 0, s}, 20,
         [](int32_t k) { return EffectRecord{40 * k, 0, 800 - 40 * k, 0, 40 * k, 0, 2, 0, 0, s}; }},
        {3, EffectRecord{0, 0, 0, 600, 0, 0, 3, 0, 0, s}, 15,
         [](int32_t k) { return EffectRecord{0, 40 * k, 0, 600 + 40 * k, 0, 0, 3, 0, 0, s}; }},
        {4, EffectRecord{0, 600, 0, 0, 0, 0, 4, 0, 0, s}, 15,
         [](int32_t k) { return EffectRecord{0, 600 - 40 * k, 0, 40 * k, 0, 0, 4, 0, 0, s}; }},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.level);
        EffectRecord& slide = g_Effects[2];
        slide = c.start;
        for (int32_t k = 1; k <= c.frames; ++k) {
            SCOPED_TRACE(k);
            // The frame is reset before each step because the blend reads what is already there;
            // the previous step's picture would otherwise leak into the result.
            std::memset(g_FrameBuffer, kFrameFill, kFrameBytes);
            EXPECT_TRUE(DrawSlideTransitionStep(g_FrameBuffer));
            const bool ended = k == c.frames;
            if (!ended) {
                const EffectRecord want = c.at(k);
                // The fields are checked before the pixels, since Expected takes them from the
                // live record. Without this, a wrong position would shift the drawing and the
                // reference alike.
                ASSERT_EQ(slide.level, c.level);
                ASSERT_EQ(slide.x, want.x);
                ASSERT_EQ(slide.y, want.y);
                ASSERT_EQ(slide.srcX, want.srcX);
                ASSERT_EQ(slide.srcY, want.srcY);
                ASSERT_EQ(slide.width, want.width);
            } else {
                ASSERT_EQ(slide.level, 0);
            }
            const std::vector<uint8_t> expected = Expected(c.level, slide, ended);
            ASSERT_EQ(0, std::memcmp(expected.data(), g_FrameBuffer, kFrameBytes));
        }
        // The end positions the compositor and the effect engine go on from.
        const int32_t ends[5][4] = {{}, {0, 800, 800, -1}, {800, 800, 0, -1}, {-1, -1, -1, 600}, {-1, -1, -1, 0}};
        // The columns hold the final x, width, srcX and y, and the row is picked by the level. An
        // entry of -1 means that the field is not checked for this direction; srcY matters for
        // level 4 and is tested separately.
        const int32_t* end = ends[c.level];
        if (end[0] >= 0) {
            EXPECT_EQ(slide.x, end[0]);
        }
        if (end[1] >= 0) {
            EXPECT_EQ(slide.width, end[1]);
        }
        if (end[2] >= 0) {
            EXPECT_EQ(slide.srcX, end[2]);
        }
        if (end[3] >= 0) {
            EXPECT_EQ(slide.y, end[3]);
        }
        if (c.level == 4) {
            EXPECT_EQ(slide.srcY, 600);
        }
        // Level 0: the frame is left alone.
        std::memset(g_FrameBuffer, 7, kFrameBytes);
        DrawSlideTransitionStep(g_FrameBuffer);
        EXPECT_TRUE(AllBytes(g_FrameBuffer, kFrameBytes, 7));
    }
}

TEST_F(SlideTest, AStepOfZeroStillEndsAndBadFieldsStayInsideTheFrame) {
    EffectRecord& slide = g_Effects[2];
    // The seventh field is the level, here direction 1, and the last one the step. A step of 0 has
    // to move by one pixel, so crossing 800 columns takes 800 frames.
    slide = EffectRecord{800, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    int32_t frames = 0;
    // The bound of 1000 turns a slide that does not advance into a failed count instead of an
    // endless loop.
    while (slide.level != 0 && frames < 1000) {
        DrawSlideTransitionStep(g_FrameBuffer);
        ++frames;
    }
    EXPECT_EQ(frames, 800);

    // Fields no command writes (a bad save): the copies are cut to the frame; the sanitizer builds see the rest.
    const EffectRecord bad[] = {
        {-5000, 0, 3000, 0, -7000, 0, 1, 0, 0, 8}, {-3000, 0, 9000, 0, 0, 0, 2, 0, 0, 8},
        {0, -900, 0, 5000, 0, 0, 3, 0, 0, 8},      {0, 2000, 0, -3000, 0, 0, 4, 0, 0, 8},
        {0, 0, 0, 0, 0, 0, 1, 0, 0, 2147483647},
    };
    for (const EffectRecord& record : bad) {
        slide = record;
        // Fills the layer to kLayerBytes, beyond the visible frame, so the first byte after the
        // frame has a known value to compare with.
        std::memset(g_FrameBuffer, kFrameFill, kLayerBytes);
        DrawSlideTransitionStep(g_FrameBuffer);
        EXPECT_EQ(g_FrameBuffer[kFrameBytes], kFrameFill);
    }
}

// --- Rule transitions and the mask fade: a rule image holding every byte value in turn. ---

uint8_t RuleOf(size_t pixel) { return uint8_t(pixel % 256); }

// Both pictures are a single colour and the rule image cycles through 0 to 255, so a pixel's
// result depends on its rule value alone. That lets 256 entries describe a whole layer.
class RuleTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        for (size_t i = 0; i < size_t(kW) * kH; ++i) std::memset(g_RuleImage + i * 3, RuleOf(i), 3);
        Fill(g_BackgroundLayer, 0x11);
        Fill(g_IncomingLayer, 0x22);
    }
    // Every pixel of the layer holds the byte the reference gives its rule value.
    static bool LayerFollows(const uint8_t* layer, const std::array<int32_t, 256>& byRule) {
        // Looks at the full layer and not just the first 256 pixels, so a step that skips part of
        // the picture is noticed.
        for (size_t i = 0; i < size_t(kW) * kH; ++i)
            for (int c = 0; c < 3; ++c)
                if (layer[i * 3 + c] != byRule[RuleOf(i)]) return false;
        return true;
    }
};

// One transition kind with its rate. Some kinds appear again with 0x10 added and the same step
// count, because the reference tests the lower bits alone.
struct RuleCase {
    int32_t kind, rate;
    int32_t steps; // steps until the end (the incoming picture becomes the background)
};

// Steps the real transition beside a reference kept per rule value. Kind 0x2 switches pixels in
// the background directly; the other kinds leave the background alone until the end and build a
// mask in g_ScratchLayer.
TEST_F(RuleTest, EachKindStepsByTheThresholdAndEndsWithTheIncomingPicture) {
    const RuleCase cases[] = {
        {0x2, 17, 16}, {0x12, 17, 16}, {0x4, 16, 31}, {0x14, 16, 31}, {0x8, 99, 34}, {0x4, 0, 510}, {0x4, -3, 510},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.rate);
        Fill(g_BackgroundLayer, 0x11);
        std::memset(g_ScratchLayer, 0, kScratchLayerBytes);
        EffectRecord& rule = g_Effects[27];
        rule = EffectRecord{};
        rule.kind = c.kind;
        rule.level = 255;
        rule.rate = c.rate;
        g_ActiveEffect = 27;
        g_ScriptRunnable = 0;
        std::array<int32_t, 256> background{}, mask{};
        background.fill(0x11);
        // A rate below 1 counts as 1, which is why the rates 0 and -3 share the same 510 steps.
        const int32_t d = std::max(c.rate, 1);
        int32_t t = 255;
        for (int32_t k = 1; k <= c.steps; ++k) {
            StepRuleTransition();
            const bool last = k == c.steps;
            // The reference step of the text.
            if ((c.kind & 0x2) != 0) {
                // At 17 a step the threshold reaches 0 after 15 steps and has then let every rule
                // value through; step 16 takes it to -17 and ends the transition.
                t -= d;
                for (int32_t r = 0; r < 256 && t >= 0; ++r)
                    if (r >= t) background[r] = 0x22;
            } else if ((c.kind & 0x4) != 0) {
                // Each rule value starts rising when the threshold has come down to it. At 16 the
                // limit is -(15 x 16) = -240: step 30 reaches -225 and still raises the mask, step
                // 31 reaches -241 and ends.
                t -= d;
                if (t > -(255 / d) * d)
                    for (int32_t r = 0; r < 256; ++r)
                        if (r >= t) mask[r] = std::min(255, mask[r] + d);
            } else {
                // This kind ignores the rate and moves by 15. Step 33 reaches -240, where rule
                // value 0 has a mask of 240; step 34 reaches -255, below the limit, and ends.
                t -= 15;
                if (t >= -254)
                    for (int32_t r = 0; r < 256; ++r)
                        if (r >= t) mask[r] = std::min(255, r - t);
            }
            if (!last) {
                ASSERT_EQ(g_ActiveEffect, 27) << k;
                ASSERT_EQ(rule.level, t);
                // The threshold is checked at each running step, but a layer comparison visits the
                // whole picture, so it is made at the first and the last running step and, in the
                // short runs, at each eighth.
                if (k == 1 || k == c.steps - 1 || (c.steps < 100 && k % 8 == 0)) {
                    ASSERT_TRUE(LayerFollows(g_BackgroundLayer, background)) << k;
                    ASSERT_TRUE(LayerFollows(g_ScratchLayer, mask)) << k;
                }
            }
        }
        // The end is one joint change: the effect is released, the script may run again, the kind
        // is cleared and the incoming picture has become the background.
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_ScriptRunnable, 1);
        EXPECT_EQ(rule.kind, 0);
        EXPECT_TRUE(AllBytes(g_BackgroundLayer, kFrameBytes, 0x22));
    }
    // The hard kind's first step at 17: the rule bytes 238 and above are through.
    Fill(g_BackgroundLayer, 0x11);
    g_Effects[27] = EffectRecord{0, 0, 0, 0, 0, 0, 255, 0, 0x2, 17};
    g_ActiveEffect = 27;
    StepRuleTransition();
    // The threshold is 255 - 17 = 238, and the first 256 pixels have their index as rule value, so
    // pixels 237 and 238 lie on either side of the edge.
    EXPECT_EQ(g_BackgroundLayer[237 * 3], 0x11);
    EXPECT_EQ(g_BackgroundLayer[238 * 3], 0x22);
    EXPECT_EQ(g_BackgroundLayer[(kW * kH - 1) * 3], 0x22); // the last pixel: rule byte 255
}

// The value 0x10 has none of the bits 0x2, 0x4 and 0x8 that choose a step, so the first call must
// finish the transition instead of leaving the script waiting.
TEST_F(RuleTest, AKindNoStepKnowsEndsAtOnce) {
    g_Effects[27] = EffectRecord{0, 0, 0, 0, 0, 0, 255, 0, 0x10, 17};
    g_ActiveEffect = 27;
    g_ScriptRunnable = 0;
    StepRuleTransition();
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_TRUE(AllBytes(g_BackgroundLayer, kFrameBytes, 0x22));
}

// One mask fade. Takeover and close are separate because some kinds need one more step after
// record 10 takes over, while 0x4 and 0x400 do both in step 31.
struct MaskFadeCase {
    int32_t flags, threshold, step;
    int32_t takeover;    // the step at which record 10 takes the screen over
    int32_t close;       // the step at which the fade closes and the gate opens
    int32_t kind, level; // record 10 from the takeover on
    bool keepsPicture;   // record 10's param survives
};

// Runs each fade through three phases: while the mask changes, record 10 must stay untouched; from
// the takeover on it holds its final kind and level; on the closing step the flags clear and the
// script is released.
TEST_F(RuleTest, TheMaskFadeHandsOverToTheFadeRecordAndClosesOnItsFrame) {
    const MaskFadeCase cases[] = {
        {0x2, 255, 17, 16, 17, 1, 255, true}, {0x12, 255, 17, 16, 17, 1, 255, true},
        {0x4, 255, 16, 31, 31, 1, 255, true}, {0x8, 255, 0, 34, 35, 1, 255, false},
        {0x200, 0, 17, 15, 16, 0, 0, true},   {0x400, 0, 16, 31, 31, 0, 0, false},
        {0x800, 0, 0, 17, 18, 0, 0, false},   {0x1200, 0, 17, 15, 16, 0, 0, true},
    };
    for (const MaskFadeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        // The low bits fade towards the overlay, so the mask starts at 0 and record 10 empty. The
        // bits from 0x200 up fade away from it and start with the mask at 255 and the record
        // showing.
        const bool toOverlay = (c.flags & 0xE) != 0;
        const uint8_t start = toOverlay ? 0 : 255;
        std::memset(g_ScratchLayer, start, kScratchLayerBytes);
        g_MaskFade = MaskFadeState{c.threshold, 3, c.flags, c.step};
        EffectRecord& overlay = g_Effects[10];
        overlay = EffectRecord{};
        overlay.param = 7;
        overlay.kind = toOverlay ? 0 : 1;
        overlay.level = toOverlay ? 0 : 255;
        // A copy of the whole record, so that any field changed before the takeover is caught, not
        // just the ones named below.
        const EffectRecord before = overlay;
        g_ActiveEffect = 10;
        g_ScriptRunnable = 0;
        std::array<int32_t, 256> mask{};
        mask.fill(start);
        int32_t t = c.threshold;
        const int32_t d = std::max(c.step, 1);
        for (int32_t k = 1; k <= c.close; ++k) {
            SCOPED_TRACE(k);
            StepMaskFadeEffect();
            // The reference step while the fade runs.
            const int32_t bits = c.flags & 0xE0E;
            // The mask 0xE0E has removed 0x10 and 0x1000, so 0x12 follows the reference of 0x2 and
            // 0x1200 that of 0x200. From the takeover on the reference stands still, because only
            // the record is checked then.
            if (k < c.takeover) {
                if (bits == 0x2) t -= d;
                if (bits == 0x4) t -= d;
                if (bits == 0x8) t -= 15;
                if (bits == 0x200) t += d;
                if (bits == 0x400) t += d;
                if (bits == 0x800) t += 15;
                for (int32_t r = 0; r < 256; ++r) {
                    if (bits == 0x2 && r >= t) mask[r] = 255;
                    if (bits == 0x4 && r >= t) mask[r] = std::min(255, mask[r] + d);
                    if (bits == 0x8 && r >= t) mask[r] = std::min(255, r - t);
                    // Fading away moves the threshold up from 0. At 17 a step it reaches 255 in
                    // step 15, the last rule value is cleared, and that step is the takeover.
                    if (bits == 0x200 && r <= t) mask[r] = 0;
                    if (bits == 0x400 && r < t) mask[r] = std::max(0, mask[r] - d);
                    if (bits == 0x800 && r >= t) mask[r] = std::max(0, r - t);
                }
                ASSERT_EQ(g_MaskFade.threshold, t);
                ASSERT_EQ(0, std::memcmp(&overlay, &before, sizeof overlay));
                if (k == 1 || k == c.takeover - 1) {
                    ASSERT_TRUE(LayerFollows(g_ScratchLayer, mask));
                }
            } else {
                ASSERT_EQ(overlay.kind, c.kind);
                ASSERT_EQ(overlay.level, c.level);
                ASSERT_EQ(overlay.param, c.keepsPicture ? 7 : 0);
            }
            // Checked at each step, so a gate that opens early, such as at the takeover of a fade
            // that closes one step later, fails at once.
            ASSERT_EQ(g_ScriptRunnable, k == c.close ? 1 : 0);
            ASSERT_EQ(g_ActiveEffect, k == c.close ? 0 : 10);
            ASSERT_EQ(g_MaskFade.flags == 0, k == c.close);
        }
        if (c.flags == 0x2) {
            EXPECT_TRUE(AllBytes(g_ScratchLayer, kFrameBytes, 255));
        }
    }
    // The soft fade to the overlay at 16: the rule-0 pixels have had 15 raises when the record takes over.
    std::memset(g_ScratchLayer, 0, kScratchLayerBytes);
    g_MaskFade = MaskFadeState{255, 3, 0x4, 16};
    // The threshold is at -1 after step 16, so rule value 0 rises in steps 16 to 30, 15 x 16 =
    // 240. Rule value 255 rises from the first step and is held at 255.
    for (int32_t k = 0; k < 30; ++k) StepMaskFadeEffect();
    EXPECT_EQ(g_ScratchLayer[0], 240);
    EXPECT_EQ(g_ScratchLayer[255 * 3], 255);
}

// --- Picture motions. ---

struct MotionCase {
    const char* name;
    EffectRecord start;
    PictureLayerMotion motion;
    int32_t steps; // steps until the effect ends
    EffectRecord end;
};

// Motions that bring a picture in end exactly on the target's fields with kind 1. Those that take
// it out end with kind 0 and may overshoot: shrinking a height of 50 by 20 takes three steps, to
// -10, while y goes from 100 to 160.
TEST_F(EffectTest, EachMotionMovesItsPictureUntilItArrives) {
    const MotionCase cases[] = {
        {"grow left, then slide right",
         {10, 20, 0, 5, 0, 60, 255, 0, 1, 0},
         {100, 21, 40, 6, 100, 61, 255, 0x1, 30},
         8,
         {100, 21, 40, 6, 100, 61, 255, 0, 1, 0}},
        {"out to the left",
         {100, 0, 0, 0, 100, 50, 255, 0, 1, 0},
         {0, 0, 0, 0, 0, 0, 255, 0x4, 40},
         6,
         {0, 0, 120, 0, -20, 50, 255, 0, 0, 0}},
        {"grow from the right, then slide left",
         {700, 0, 0, 0, 0, 50, 255, 0, 1, 0},
         {500, 3, 4, 5, 90, 51, 255, 0x10, 40},
         6,
         {500, 3, 4, 5, 90, 51, 255, 0, 1, 0}},
        {"out to the right",
         {500, 0, 0, 0, 200, 50, 255, 0, 1, 0},
         {0, 0, 0, 0, 0, 0, 255, 0x40, 50},
         6,
         {800, 0, 0, 0, 0, 50, 255, 0, 0, 0}},
        {"grow upwards",
         {0, 300, 0, 0, 80, 0, 255, 0, 1, 0},
         {1, 250, 2, 3, 80, 50, 255, 0x100, 20},
         3,
         {1, 250, 2, 3, 80, 50, 255, 0, 1, 0}},
        {"shrink downwards",
         {0, 100, 0, 0, 80, 50, 255, 0, 1, 0},
         {0, 0, 0, 0, 0, 0, 255, 0x400, 20},
         3,
         {0, 160, 0, 0, 80, -10, 255, 0, 0, 0}},
        {"unroll",
         {0, 0, 0, 300, 80, 0, 255, 0, 0, 0},
         {9, 8, 7, 6, 80, 100, 255, 0x1000, 30},
         4,
         {9, 8, 7, 6, 80, 100, 255, 0, 1, 0}},
        {"roll up",
         {0, 0, 0, 0, 80, 30, 255, 0, 1, 0},
         {0, 0, 0, 0, 0, 0, 255, 0x4000, 20},
         2,
         {0, 0, 0, 40, 80, -10, 255, 0, 0, 0}},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScene();
        // Motion i drives effect 3 + i, so motion 1 belongs to effect 4; setting a different pair
        // would leave the picture still.
        g_Effects[4] = c.start;
        g_PictureMotions[1] = c.motion;
        g_ActiveEffect = kEffectPictureMotion;
        g_ScriptRunnable = 0;
        int32_t steps = 0;
        // The bound of 100 makes a motion that does not arrive fail on the step count instead of
        // hanging the test.
        while (g_ActiveEffect == kEffectPictureMotion && steps < 100) {
            EXPECT_EQ(StepActiveEffect(), 1);
            ++steps;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(g_ScriptRunnable, 1);
        EXPECT_EQ(g_PictureMotions[1].state, 0);
        // Compares the entire record, so a field the motion should leave alone is covered too; the
        // values are printed because a memcmp result alone would not show which one differs.
        EXPECT_EQ(0, std::memcmp(&g_Effects[4], &c.end, sizeof c.end))
            << g_Effects[4].x << " " << g_Effects[4].y << " " << g_Effects[4].srcX << " " << g_Effects[4].srcY << " "
            << g_Effects[4].width << " " << g_Effects[4].height << " kind " << g_Effects[4].kind;
    }
}

// Motion 0 needs more steps than motion 2, which empties its picture in three: 50, 30, 10, -10.
// The effect is shared, so that arrival ends it for both.
TEST_F(EffectTest, TheFirstMotionToArriveEndsTheEffectAndTheOtherStopsMidWay) {
    g_Effects[3] = EffectRecord{0, 0, 0, 0, 80, 0, 255, 0, 1, 0};
    g_Effects[5] = EffectRecord{0, 100, 0, 0, 80, 50, 255, 0, 1, 0};
    g_PictureMotions[0] = PictureLayerMotion{0, 0, 0, 0, 80, 200, 255, 0x100, 20}; // 11 steps
    g_PictureMotions[2] = PictureLayerMotion{0, 0, 0, 0, 0, 0, 255, 0x400, 20};    // 3 steps
    g_ActiveEffect = kEffectPictureMotion;
    g_ScriptRunnable = 0;
    for (int32_t k = 0; k < 3; ++k) StepActiveEffect();
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_Effects[5].kind, 0);
    // The other took the same three steps and stays there, still in its state.
    EXPECT_EQ(g_Effects[3].height, 60);
    EXPECT_EQ(g_Effects[3].y, -60);
    EXPECT_EQ(g_PictureMotions[0].state, 0x100);
    // With no effect active, a further step must not move the stopped picture, although its motion
    // still holds the state 0x100.
    StepActiveEffect();
    EXPECT_EQ(g_Effects[3].height, 60);
}

} // namespace
