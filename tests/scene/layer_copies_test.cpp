// Copies of the scene: menu parts baked into the background, the frame frozen into it, the snapshot composition.
#include "scene/layer_copies.h"
#include "scene/menu_state.h"
#include "scene/window_state.h"

#include "adv_compositor_fixture.h"

namespace compositor_test {
namespace {

Picture Parts() { return LayerPicture(g_PartsImage, g_PartsMask); }

// The tests share one pattern: the expected picture is built on snapshots with the reference blits
// before the call under test, because that call overwrites the same global layers, and the two are
// compared afterwards.
class LayerCopies : public CompositorTest {
protected:
    void SetUp() override {
        CompositorTest::SetUp();
        std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
        // Neighbours are 15 pixels apart but 16 wide, and 11 rows apart but 12 high, so they
        // overlap and the drawing order shows. Object 47 stands at (715, 547) and still fits in
        // the frame.
        for (int32_t i = 0; i < kMenuObjectCount; ++i)
            g_MenuObjects[i] = PartRecord{10 + 15 * i, 30 + 11 * i, 16, 12, 8 * i, 5 * i, 0, 0, 1, 0, 0, 0};
        Pattern(g_ScreenCopy, kFrameBytes, 40);
    }
    void TearDown() override {
        std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
        g_SavedWindowGeometry = EffectRecord{};
        ResetBacklogCursor();
        CompositorTest::TearDown();
    }
};

TEST_F(LayerCopies, BakeDrawsTheFirstMenuObjectsIntoTheBackgroundThroughTheIncomingLayer) {
    // Counts outside the table are clamped: 1000 draws 48 objects and -2 draws none. With no
    // objects both cross-fades still run.
    for (int32_t count : {0, 3, 48, 1000, -2}) {
        Pattern(g_BackgroundLayer, kFrameBytes, 41);
        Pattern(g_IncomingLayer, kFrameBytes, 42);
        Frame incoming = Snapshot(g_IncomingLayer);
        CrossFadeAll(incoming, g_BackgroundLayer, 255);
        for (int32_t i = 0; i < std::clamp(count, 0, 48); ++i) {
            const PartRecord& p = g_MenuObjects[i];
            Rect(incoming, Parts(), p.x, p.y, p.width, p.height, p.srcX, p.srcY, 255, 0);
        }
        // The result goes back as a second fade at 255 over the old background, so the reference
        // has to blend as well instead of assigning the incoming picture.
        Frame background = Snapshot(g_BackgroundLayer);
        CrossFadeAll(background, incoming.data(), 255);
        ASSERT_TRUE(BakePartsIntoBackground(count));
        EXPECT_TRUE(SameFrame(incoming, g_IncomingLayer)) << count;
        EXPECT_TRUE(SameFrame(background, g_BackgroundLayer)) << count << ": alpha 255 is no copy";
    }
}

TEST_F(LayerCopies, TheFrameAsComposedBecomesTheBackground) {
    g_Effects[1].kind = kKindShown;
    g_Effects[1].level = 200;
    // Taken before the call, which composes into the frame buffer and then overwrites the
    // background that the fade below reads.
    Frame expected = Snapshot(g_FrameBuffer);
    CrossFadeAll(expected, g_BackgroundLayer, 200);
    ASSERT_TRUE(ComposeFrameIntoBackground());
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
    EXPECT_TRUE(SameBytes(expected, g_BackgroundLayer)) << "an exact copy";
}

// The snapshot's text by its definition: cell j's 21 mask rows m from 24 L (24 pixels from column 24 c, 48 for
// c = 25), the shadow from the parts picture's lowest row at column 608 onto screen row 511 + m at x 60 + 20 c,
// then the glyph onto row 510 + m at x 59 + 20 c; rows past the 160-row planes or the frame are not there.
void SnapshotText(Frame& frame, const EffectRecord& text, bool shadow) {
    for (int32_t j = 0; j < text.rate; ++j) {
        const int32_t c = j % 26, line = j / 26, pixels = c == 25 ? 48 : 24;
        for (int32_t m = 24 * line; m <= 24 * line + 20 && m < 160; ++m) {
            const uint8_t* mask = CanvasPixel(g_GlyphMask, m, 24 * c);
            // Rows are handed over counted from the bottom, hence 599 minus the screen row. The
            // shadow goes first in each pass: shadow row m lands on the same screen row as glyph
            // row m + 1, which is drawn over it in the next pass.
            if (shadow) GlyphRow(frame, 599 - (511 + m), 60 + 20 * c, g_PartsImage + 608 * 3, mask, pixels, text.level);
            GlyphRow(frame, 599 - (510 + m), 59 + 20 * c, CanvasPixel(g_GlyphCanvas, m, 24 * c), mask, pixels,
                     text.level);
        }
    }
}

TEST_F(LayerCopies, SnapshotComposesTheBackgroundWindowButtonsNameAndTextOnItsGrid) {
    struct Case {
        const char* what;
        int32_t windowLevel;
        bool ctrl;
        int32_t mode;
    } cases[] = {
        {"a shown window: the layout rectangle too", 255, false, 0},
        {"a fading window: no layout rectangle", 180, false, 0},
        {"Ctrl held: no shadow", 255, true, 0},
        {"the hidden window's mode: the background only", 255, false, 5},
    };
    for (const Case& c : cases) {
        ResetScene();
        Pattern(g_ScreenCopy, kFrameBytes, 43);
        g_GameMode = c.mode;
        g_FontShadow = 1;
        // Set on each pass, so the key held in the third case is released again for the fourth.
        platform::headless::SetKeyDown(platform::Key::Ctrl, c.ctrl);
        g_Effects[5] = EffectRecord{0, 0, 0, 0, 0, 166, c.windowLevel, 0, kKindShown, 0};
        // Record 16 starts at level 0, so drawing it at the window's level shows that the level
        // comes from record 5.
        g_Effects[16] = EffectRecord{500, 420, 16, 40, 64, 30, 0, 0, kKindShown, 0};
        g_Effects[17] = EffectRecord{40, 450, 0, 100, 80, 20, 150, 0, kKindShown, 0};
        g_Effects[8] = EffectRecord{60, 430, 200, 10, 48, 20, 0, 1, kKindShown, 0};
        g_SavedWindowGeometry = EffectRecord{700, 300, 0, 200, 32, 16, 40, 0, kKindShown, 64};
        // Cells on five lines: the last lines fall below the frame and past the glyph planes.
        g_Effects[6] = EffectRecord{0, 0, 0, 0, 0, 0, 230, 0, kKindShown, 26 * 6 + 3};
        g_Backlog[0].voiceNumber = 12;

        Frame expected = Snapshot(g_ScreenCopy);
        // Only the first four bytes of the old copy are zeroed; the rest stays under the fade, so
        // the reference starts from the old picture and not from black.
        std::memset(expected.data(), 0, 4);
        CrossFadeAll(expected, g_BackgroundLayer, 255);
        if (c.mode != 5) {
            const int32_t level = c.windowLevel;
            // The offset is in bytes: 100 rows of 800 pixels at 3 bytes each.
            MaskedAll(expected, g_PartsImage, g_PartsMask, level, 100 * 2400);
            Rect(expected, Parts(), 500, 420, 64, 30, 16, 40, level, 0);
            Rect(expected, Parts(), 580, 353, 24, 24, 208, 40, 255, 0);
            // Two passes over the same 17 rows, one more than the record's height of 16: the
            // source x is first its last field, 64, then its seventh, 40.
            Rect(expected, Parts(), 700, 300, 32, 17, 64, 200, level, 0);
            Rect(expected, Parts(), 700, 300, 32, 17, 40, 200, level, 0);
            // Keeps its own level, 150, and appears only while the window is fully shown.
            if (level == 255) Rect(expected, Parts(), 40, 450, 80, 20, 0, 100, 150, 0);
            Rect(expected, Parts(), 60, 430, 48, 20, 200, 10, level, 0);
            SnapshotText(expected, g_Effects[6], !c.ctrl);
        }
        ASSERT_TRUE(ComposeSnapshotFrame());
        EXPECT_TRUE(SameFrame(expected, g_ScreenCopy)) << c.what;
        if (c.mode != 5) {
            EXPECT_EQ(g_Effects[16].level, c.windowLevel) << "the buttons take the window's level";
        }
    }
}

TEST_F(LayerCopies, SnapshotDrawsNoVoiceIconWithoutAVoiceNorAToggleWhileItIsOff) {
    g_Effects[5] = EffectRecord{0, 0, 0, 0, 0, 166, 255, 0, kKindShown, 0};
    g_Effects[16] = EffectRecord{500, 420, 16, 40, 64, 30, 0, 0, kKindShown, 0};
    // The same rectangle as in the test above, but with kind 0, so neither of its two passes is
    // expected.
    g_SavedWindowGeometry = EffectRecord{700, 300, 0, 200, 32, 16, 40, 0, 0, 64};
    Frame expected = Snapshot(g_ScreenCopy);
    std::memset(expected.data(), 0, 4);
    CrossFadeAll(expected, g_BackgroundLayer, 255);
    MaskedAll(expected, g_PartsImage, g_PartsMask, 255, 100 * 2400);
    Rect(expected, Parts(), 500, 420, 64, 30, 16, 40, 255, 0);
    ASSERT_TRUE(ComposeSnapshotFrame());
    EXPECT_TRUE(SameFrame(expected, g_ScreenCopy));
}

} // namespace
} // namespace compositor_test
