// Frames of the choices in the scene, put up by their commands and hovered with the pointer, against a reference of
// the blits they are made of and of where a box glyph lands.
#include "app/mouse_input.h"
#include "commands/command_table.h"
#include "platform/window.h"
#include "scene/adv_compositor_fixture.h"
#include "scene/menu_state.h"
#include "support/box_glyphs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace compositor_test;
using fixtures::Kana;

constexpr platform::WindowHandle kWindow = 1;

const std::vector<std::string> kAnswers = {Kana(3), Kana(5, 20), Kana(4, 40)};

// The coverage of one answer a line: each answer's glyphs in the first cells of its own 32-row band.
std::vector<uint8_t> LinesPlane(const std::vector<std::string>& answers) {
    std::vector<uint8_t> plane(size_t(880) * 160 * 3, 0);
    for (size_t k = 0; k < answers.size(); ++k) {
        const std::vector<uint8_t> line = fixtures::BoxGlyphPlane(answers[k]);
        std::memcpy(&plane[k * 32 * 880 * 3], line.data(), size_t(32) * 880 * 3);
    }
    return plane;
}

void RunChoice(const char* name, int32_t style) {
    CommandArguments args{};
    std::strncpy(args.name, name, kAdvNameLimit);
    args.a[0] = style;
    for (size_t k = 0; k < kAnswers.size(); ++k) std::strcpy(args.s[k], kAnswers[k].c_str());
    AdvCommandHandler handler = FindAdvCommand(name);
    ASSERT_NE(handler, &CommandNotYetBuilt);
    handler(args);
}

void Hover(int32_t x, int32_t y) {
    platform::SetCursorClientPos(kWindow, x, y);
    HandleMouseMove();
}

class ChoiceFrames : public CompositorTest {
protected:
    void SetUp() override {
        CompositorTest::SetUp();
        std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
    }
    static void PartsRect(Frame& f, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) {
        Rect(f, LayerPicture(g_PartsImage, g_PartsMask), x, y, w, h, sx, sy, 255, 0);
    }
    fixtures::UsingBoxGlyphs glyphs_;
};

TEST_F(ChoiceFrames, AThreeAnswerTextChoiceHoveredOnItsSecondAnswer) {
    g_Effects[6].y = 88;
    RunChoice("SetSelect", 0);
    ASSERT_EQ(g_GameMode, 10);
    const std::vector<uint8_t> coverage = LinesPlane(kAnswers);
    ASSERT_EQ(std::memcmp(g_GlyphMask, coverage.data(), coverage.size()), 0) << "one answer a line";
    Hover(400, 530);
    const Frame base = Snapshot(g_FrameBuffer);
    Compose();
    Frame f = base;
    // Under the text, the highlight of answer 2: the full-width band of the parts picture's top rows from y 520.
    PartsRect(f, 0, 520, 800, 32, 0, 0);
    // The message cells at x 128 (each glyph one row higher and one pixel left of its cell), all shown at once.
    for (int32_t line = 0; line < 3; ++line)
        for (int32_t c = 0; c < int32_t(kAnswers[size_t(line)].size() / 2); ++c)
            for (int32_t r = 32; r >= 1; --r)
                GlyphRow(f, 88 + 1 + r - 32 * line, 128 + 24 * c - 1,
                         CanvasPixel(g_GlyphCanvas, line * 32 + 32 - r, c * 32),
                         CanvasPixel(coverage.data(), line * 32 + 32 - r, c * 32), 32, 255);
    EXPECT_TRUE(SameFrame(f, g_FrameBuffer));
}

TEST_F(ChoiceFrames, ThreeButtonsHoveredOnTheSecond) {
    RunChoice("SetSelectEx", 0);
    ASSERT_EQ(g_GameMode, 10);
    const std::vector<uint8_t> coverage = LinesPlane(kAnswers);
    ASSERT_EQ(std::memcmp(g_ScratchLayer, coverage.data(), coverage.size()), 0) << "one answer a line";
    Hover(400, 270);
    const Frame base = Snapshot(g_FrameBuffer);
    Compose();
    Frame f = base;
    const uint8_t* textColour = g_PartsImage + PixelAt(800, 600, 768, 127);
    const int32_t rows[3] = {168, 246, 324};
    for (int32_t k = 0; k < 3; ++k) {
        PartsRect(f, 76, rows[k], 664, 48, 76, 48);
        // The answer's 26 cells at x 182 with a pitch of 24, 11 rows into the button.
        for (int32_t r = 1; r < 32; ++r)
            for (int32_t c = 0; c < 26; ++c)
                GlyphRow(f, 599 - (rows[k] + 11 + r), 182 + 24 * c, textColour,
                         CanvasPixel(coverage.data(), 32 * k + r, 32 * c), 32, 255);
    }
    PartsRect(f, 76, 246, 664, 48, 76, 0);
    EXPECT_TRUE(SameFrame(f, g_FrameBuffer));
}

} // namespace
