// Golden frames of a scene with characters: a background, two characters (one mid-fade or mid-change), the message
// window, the speaker's name plate and a text page laid out by a fake glyph source, each frame built by a
// reference of the layers' arithmetic.
#include "archive/system_ini.h"
#include "lib/picture.h"
#include "platform/files.h"
#include "scene/characters.h"
#include "scene/glyph_rasterizer.h"
#include "scene/text_layout.h"
#include "support/box_glyphs.h"
#include "support/fixtures.h"

#include "adv_compositor_fixture.h"

#include <algorithm>
#include <string>

namespace compositor_test {
namespace {

// The rounded kernel of the character layers: the mask stage adds 96 to its product, saturating, before the
// shift; the alpha stage is the plain step.
uint8_t RoundedMaskStep(uint8_t d, uint8_t s, uint8_t m, int32_t a) {
    const uint32_t product = std::min<uint32_t>((((uint32_t(s - d) & 0xFFFFu) * m) & 0xFFFFu) + 96u, 65535u);
    return Step(d, uint8_t(uint32_t(d) + (product >> 8)), a);
}

void RoundedRect(Frame& frame, const uint8_t* colour, const uint8_t* mask, const EffectRecord& r, int32_t alpha) {
    if (r.width <= 0 || (r.width * 3) % 8 != 0) return;
    for (int32_t k = 0; k < r.height; ++k)
        for (int32_t i = 0; i < r.width; ++i) {
            const int32_t tx = r.x + i, ty = r.y + k, ux = r.srcX + i, uy = r.srcY + k;
            if (tx < 0 || ty < 0 || tx >= 800 || ty >= 600 || ux < 0 || uy < 0 || ux >= 800 || uy >= 600) continue;
            const size_t to = PixelAt(800, 600, tx, ty), from = PixelAt(800, 600, ux, uy);
            for (int c = 0; c < 3; ++c)
                frame[to + c] = RoundedMaskStep(frame[to + c], colour[from + c], mask[from + c], alpha);
        }
}

// The plate's rows 1 .. h - 1 from the top onto screen rows y .. y + h - 2.
void PlateRows(Frame& frame, const ::Picture& plate, int32_t x, int32_t y, int32_t alpha) {
    for (int32_t t = 1; t < plate.height; ++t)
        for (int32_t i = 0; i < plate.width; ++i) {
            if (x + i < 0 || x + i >= 800 || y + t - 1 >= 600) continue;
            const size_t to = PixelAt(800, 600, x + i, y + t - 1), from = PixelAt(plate.width, plate.height, i, t);
            for (int c = 0; c < 3; ++c)
                frame[to + c] = MaskedStep(frame[to + c], plate.colour[from + c], plate.alpha[from / 3], alpha);
        }
}

// The text page: per cell, its 32 glyph rows one buffer row up and one pixel left of the cell's place.
void TextPage(Frame& f) {
    const EffectRecord& text = g_Effects[6];
    for (int32_t j = 0; j < text.rate; ++j) {
        const int32_t c = j % 26, line = j / 26, pixels = c == 25 ? 64 : 32;
        for (int32_t r = 32; r >= 1; --r)
            GlyphRow(f, int64_t(text.y) + 1 + r - 32 * line, int64_t(text.x) + 24 * c - 1,
                     CanvasPixel(g_GlyphCanvas, line * 32 + 32 - r, c * 32),
                     CanvasPixel(g_GlyphMask, line * 32 + 32 - r, c * 32), pixels, text.level);
    }
}

// A plate with a soft shape and a name on it, of the default size.
::Picture PlatePicture(uint8_t tag) {
    ::Picture p = MakePicture(256, 32, Rgb{0, 0, 0}, 0);
    ::DrawRect(&p, 4, 2, 248, 28, Rgb{uint8_t(tag * 3), 60, uint8_t(200 - tag)}, 230, 6);
    ::DrawEllipse(&p, 40 + tag, 16, 20, 9, Rgb{250, 250, uint8_t(tag)}, 255, 3);
    return p;
}

class CharacterSceneTest : public CompositorTest {
protected:
    void SetUp() override {
        CompositorTest::SetUp();
        ASSERT_TRUE(AllocCharacterLayers());
        uint32_t seed = 200;
        for (CharacterSlot& slot : g_CharacterSlots) {
            Pattern(slot.bodyColour, kFrameBytes, seed++);
            MaskPattern(slot.bodyMask, kFrameBytes, seed++);
            Pattern(slot.partsColour, kFrameBytes, seed++);
            MaskPattern(slot.partsMask, kFrameBytes, seed++);
        }
        // The plates come from an archive, as a game gives them.
        previous_ = platform::GetCurrentFolder();
        ASSERT_TRUE(platform::SetCurrentFolder(folder_.path()));
        folder_.Write("names.odn",
                      BuildIndexedArchive({PackRunLength4(base_), PackRunLength4(names_[0]), PackRunLength4(names_[1])},
                                          OffsetBase::FileStart));
        std::strcpy(g_NamePlatePath, "names.odn");
        ASSERT_TRUE(InitNamePlates(1, 0, 0, 9, 0));
        ASSERT_TRUE(SetNamePlate(1, 0));
        g_NamePlateOn = 1;
        // A page of text laid out by the fake source.
        g_ScreenWidth = 800;
        std::string page = fixtures::Sjis("ユキ「おはよう、ハル。今日は、いい天気だね。」") + '\0';
        fixtures::BoxGlyphs glyphs;
        cells_ = RenderMessageText(page.data(), page.size(), GlyphMaskPlane(), true, &glyphs);
        ASSERT_GT(cells_, 20);
    }
    void TearDown() override {
        FreeNamePlates();
        FreeCharacterLayers();
        platform::SetCurrentFolder(previous_);
        CompositorTest::TearDown();
    }
    // The scene every case shares: background, window, name and text records.
    void StageScene(int32_t name, int32_t nameLevel) {
        g_Effects[1] = EffectRecord{0, 0, 0, 0, 0, 0, 255, 1, kKindShown, 0};
        g_Effects[5] = EffectRecord{0, 434, 0, 0, 800, 166, 255, 1, kKindShown, 0};
        g_Effects[8] = EffectRecord{9, 435, 0, 0, 136, 34, nameLevel, name, kKindShown, 255};
        g_Effects[6] = EffectRecord{101, 88, 0, 0, 0, 0, 255, 0, kKindShown, cells_};
    }
    // The expected frame under the characters, and over them.
    Frame Under() const {
        Frame f = Snapshot(g_FrameBuffer);
        CrossFadeAll(f, g_BackgroundLayer, 255);
        return f;
    }
    void Over(Frame& f, int32_t name, int32_t nameLevel) const {
        MaskedAll(f, g_PartsImage, g_PartsMask, kWindowAlpha, 166 * 2400);
        PlateRows(f, base_, 9, 435, kWindowAlpha);
        PlateRows(f, names_[size_t(name - 1)], 9, 435, nameLevel);
        TextPage(f);
    }
    fixtures::TempFolder folder_;
    std::string previous_;
    ::Picture base_ = PlatePicture(0);
    ::Picture names_[2] = {PlatePicture(40), PlatePicture(90)};
    int32_t cells_ = 0;
};

TEST_F(CharacterSceneTest, TwoLayerCharactersOneFadingInWithThePlateAndAPage) {
    StageScene(1, 255);
    g_Effects[40] = EffectRecord{0, 0, 200, 0, 400, 600, 255, 1, kKindShown, 0};
    g_Effects[41] = EffectRecord{400, 20, 200, 0, 400, 580, 128, 3, kKindFadeIn, 2800};
    Frame expected = Under();
    RoundedRect(expected, g_CharacterSlots[0].bodyColour, g_CharacterSlots[0].bodyMask, g_Effects[40], 256);
    RoundedRect(expected, g_CharacterSlots[1].bodyColour, g_CharacterSlots[1].bodyMask, g_Effects[41], 129);
    Over(expected, 1, 255);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
}

TEST_F(CharacterSceneTest, ABodyChangeMidWayWithTheOtherSpeakersPlateFadingIn) {
    StageScene(2, 128);
    ASSERT_TRUE(SetNamePlate(2, 0));
    g_Effects[40] = EffectRecord{0, 0, 200, 0, 400, 600, 255, 1, kKindShown, 0};
    g_Effects[41] = EffectRecord{400, 20, 200, 0, 400, 580, 200, 3, kKindShown, 0};
    g_Effects[46] = EffectRecord{392, 12, 192, 0, 408, 588, 90, 4, kKindFadeIn, 2800};
    g_Effects[47] = EffectRecord{160, 170, 64, 32, 72, 40, 0, 1, kKindFadeIn, 0};
    Frame expected = Under();
    RoundedRect(expected, g_CharacterSlots[0].bodyColour, g_CharacterSlots[0].bodyMask, g_Effects[40], 256);
    RoundedRect(expected, g_CharacterSlots[1].bodyColour, g_CharacterSlots[1].bodyMask, g_Effects[41], 201);
    const CharacterSlot& change = g_CharacterSlots[kChangeSlot];
    const Picture changeBody = LayerPicture(change.bodyColour, change.bodyMask);
    const Picture changeParts = LayerPicture(change.partsColour, change.partsMask);
    Rect(expected, changeBody, 392, 12, 408, 588, 192, 0, 90, 0);
    Rect(expected, changeParts, 400 + 160, 20 + 170, 72, 40, 64, 32, 90, 0);
    Over(expected, 2, 128);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
}

TEST_F(CharacterSceneTest, ClassicCharactersOneFadingOutWhenNoLayersExist) {
    FreeCharacterLayers();
    StageScene(1, 255);
    g_Effects[3] = EffectRecord{0, 0, 200, 0, 400, 600, 255, 1, kKindShown, 0};
    g_Effects[4] = EffectRecord{400, 0, 200, 0, 400, 600, 70, 3, kKindFadeOut, 2800};
    Frame expected = Under();
    Rect(expected, LayerPicture(g_CharacterImage0, g_CharacterMask0), 0, 0, 400, 600, 200, 0, 255, 0);
    Rect(expected, LayerPicture(g_CharacterImage1, g_CharacterMask1), 400, 0, 400, 600, 200, 0, 70, 0);
    Over(expected, 1, 255);
    Compose();
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
}

} // namespace
} // namespace compositor_test
