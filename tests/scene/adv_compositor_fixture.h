// A scene for the compositor tests: every layer patterned, every record and switch cleared, and a small
// reference of the kernels' arithmetic and of the rectangle blit that the expected frames are built with.
#pragma once
#include "archive/system_files.h"
#include "commands/cmd_parts.h"
#include "commands/cmd_window.h"
#include "common/backlog.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/types.h"
#include "media/movie_state.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/layers.h"
#include "render/part_planes.h"
#include "scene/adv_compositor.h"
#include "scene/effects.h"
#include "scene/free_parts.h"
#include "scene/name_plate.h"
#include "scene/post_effects.h"
#include "scene/transitions.h"
#include "scene/window_color.h"
#include "screens/window_buttons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace compositor_test {

constexpr uint32_t kT0 = 0x30000000u;
constexpr int32_t kCanvasWidth = 880;
// The window colour's alpha, below 255 so that a frame shows where it is used.
constexpr int32_t kWindowAlpha = 200;

using Frame = std::vector<uint8_t>;

// The kernels' step: d + (((s - d) mod 65536) * w mod 65536 >> 8), mod 256.
inline uint8_t Step(int32_t d, int32_t s, int32_t w) {
    const uint32_t product = ((uint32_t(s - d) & 0xFFFFu) * uint32_t(w)) & 0xFFFFu;
    return uint8_t(uint32_t(d) + (product >> 8));
}
inline uint8_t MaskedStep(uint8_t d, uint8_t s, uint8_t m, int32_t a) { return Step(d, Step(d, s, m), a); }

// A picture as the reference reads it: rows bottom-up, width x height pixels of three bytes.
struct Picture {
    const uint8_t* colour;
    const uint8_t* mask;
    int32_t width, height;
};
inline Picture LayerPicture(const uint8_t* colour, const uint8_t* mask) { return {colour, mask, 800, 600}; }

inline size_t PixelAt(int32_t width, int32_t height, int32_t x, int32_t yFromTop) {
    return (size_t(height - 1 - yFromTop) * size_t(width) + size_t(x)) * 3;
}

inline Frame Snapshot(const uint8_t* layer) { return Frame(layer, layer + kFrameBytes); }

inline void CrossFadeAll(Frame& frame, const uint8_t* source, int32_t alpha) {
    for (size_t i = 0; i < kFrameBytes; ++i) frame[i] = Step(frame[i], source[i], alpha);
}
// The first `bytes` bytes (the bottom rows) through the masked rule.
inline void MaskedAll(Frame& frame, const uint8_t* source, const uint8_t* mask, int32_t alpha,
                      size_t bytes = kFrameBytes) {
    for (size_t i = 0; i < bytes; ++i) frame[i] = MaskedStep(frame[i], source[i], mask[i], alpha);
}

// The rectangle blit by its definition: for k = k0 .. k0 + h - 1 the w pixels of source row sy + k from sx onto
// frame row y + k from x (rows from the top); pixels outside either picture stay; a row of w x 3 bytes that is
// not a multiple of 8 draws nothing.
inline void Rect(Frame& frame, const Picture& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                 int32_t sy, int32_t alpha, int32_t k0) {
    if (w <= 0 || (w * 3) % 8 != 0) return;
    for (int32_t k = k0; k < k0 + h; ++k)
        for (int32_t i = 0; i < w; ++i) {
            const int32_t tx = x + i, ty = y + k, ux = sx + i, uy = sy + k;
            if (tx < 0 || ty < 0 || tx >= 800 || ty >= 600) continue;
            if (ux < 0 || uy < 0 || ux >= source.width || uy >= source.height) continue;
            const size_t to = PixelAt(800, 600, tx, ty), from = PixelAt(source.width, source.height, ux, uy);
            for (int c = 0; c < 3; ++c)
                frame[to + c] = MaskedStep(frame[to + c], source.colour[from + c], source.mask[from + c], alpha);
        }
}

// One run of glyph pixels onto buffer row `row` (counted from the bottom) from column x; colour and mask point
// at the run's first pixel.
inline void GlyphRow(Frame& frame, int64_t row, int64_t x, const uint8_t* colour, const uint8_t* mask, int32_t pixels,
                     int32_t alpha) {
    if (row < 0 || row >= 600) return;
    for (int32_t i = 0; i < pixels; ++i) {
        if (x + i < 0 || x + i >= 800) continue;
        const size_t to = (size_t(row) * 800 + size_t(x + i)) * 3;
        for (int c = 0; c < 3; ++c)
            frame[to + c] = MaskedStep(frame[to + c], colour[i * 3 + c], mask[i * 3 + c], alpha);
    }
}

inline const uint8_t* CanvasPixel(const uint8_t* plane, int32_t row, int32_t column) {
    return plane + (size_t(row) * kCanvasWidth + size_t(column)) * 3;
}

// Whole frames compared; the failure names the first pixel that differs, in screen coordinates.
inline ::testing::AssertionResult SameFrame(const Frame& expected, const uint8_t* actual) {
    for (size_t i = 0; i < kFrameBytes; ++i) {
        if (expected[i] == actual[i]) continue;
        const size_t pixel = i / 3;
        return ::testing::AssertionFailure()
               << "first difference at pixel (" << pixel % 800 << ", " << 599 - pixel / 800 << ") byte " << i % 3
               << ": expected " << int(expected[i]) << ", got " << int(actual[i]);
    }
    return ::testing::AssertionSuccess();
}
inline bool SameBytes(const Frame& a, const uint8_t* b) { return std::memcmp(a.data(), b, kFrameBytes) == 0; }

// Bytes that differ from layer to layer and from byte to byte.
inline void Pattern(uint8_t* bytes, size_t count, uint32_t seed) {
    uint32_t state = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = uint8_t(state >> 24);
    }
}
// A mask with full, empty and partial coverage in runs of a few pixels.
inline void MaskPattern(uint8_t* bytes, size_t count, uint32_t seed) {
    Pattern(bytes, count, seed);
    for (size_t i = 0; i < count; ++i) {
        const size_t run = (i / 21 + seed) % 4;
        if (run == 0) bytes[i] = 0;
        if (run == 1) bytes[i] = 255;
    }
}

// Every record, table and switch the compositor reads, cleared; the clock at kT0.
inline void ResetScene() {
    std::memset(g_Effects, 0, sizeof g_Effects);
    std::memset(g_WindowLayout, 0, sizeof g_WindowLayout);
    std::memset(g_WindowParts, 0, sizeof g_WindowParts);
    for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
    g_FreeParts = FreePartsRecord{};
    g_MaskFade = MaskFadeState{};
    g_WindowPictureRecord = EffectRecord{};
    g_TempMovieState = TempMovieState{};
    g_SelectPlayState = SelectPlayState{};
    std::memset(&g_JpegBackground, 0, sizeof g_JpegBackground);
    g_GameMode = 0;
    g_ClickWait = 0;
    g_AutoActive = 0;
    g_SkipActive = 0;
    g_ScriptRunnable = 1;
    g_FontShadow = 0;
    g_NamePlateOn = 0;
    g_NameTemplateOn = 0;
    g_WindowImage = g_WindowMask = nullptr;
    RestoreWindowColor(16, 24, 48, kWindowAlpha);
    FreePlanePair(g_FreeSpace);
    FreePlanePair(g_ObjParts);
    platform::headless::SetKeyDown(platform::Key::Ctrl, false);
    platform::headless::SetClock(kT0);
}

class CompositorTest : public ::testing::Test {
protected:
    void SetUp() override {
        DetectCpuFeatures();
        ASSERT_TRUE(AllocateLayers());
        ResetScene();
        uint32_t seed = 1;
        for (uint8_t* layer : {g_FrameBuffer, g_BackgroundLayer, g_IncomingLayer, g_CharacterImage0, g_CharacterImage1,
                               g_PartsImage, g_NameTemplateImage})
            Pattern(layer, kFrameBytes, seed++);
        for (uint8_t* mask : {g_ScratchLayer, g_CharacterMask0, g_CharacterMask1, g_PartsMask, g_NameTemplateMask})
            MaskPattern(mask, kFrameBytes, seed++);
        Pattern(g_GlyphCanvas, kGlyphPlaneBytes, seed++);
        MaskPattern(g_GlyphMask, kGlyphPlaneBytes, seed++);
    }
    void TearDown() override {
        ResetScene();
        FreeLayers();
    }
    static void Compose() {
        StateLockGuard hold;
        ASSERT_TRUE(ComposeAdvFrame());
    }
};

} // namespace compositor_test
