/*
 * Keeps the window colour in three globals and paints it into bitmaps that are already loaded. The
 * two setters clamp script values and only store them; the pictures change at the next
 * ApplyWindowColor, which reads the current colour and fills the option sample, the window picture
 * and the name plate or its template. Alpha is stored and compared with the colour, but the fills
 * write only blue, green and red.
 */
#include "scene/window_color.h"

#include "common/effect_records.h"
#include "common/types.h"
#include "render/layers.h"
#include "scene/name_plate.h"
#include "scene/window_state.h"

#include <algorithm>

WindowColor g_WindowColor;
WindowColor g_SavedWindowColor;
WindowColor g_DefaultWindowColor;
int32_t g_WindowSampleWidth;
int32_t g_WindowSampleHeight;

namespace {

// Script values become channels: the alpha is drawn as a blend level.
WindowColor Channels(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    // The fills cast each channel to a byte, so an unclamped 300 would wrap to 44; here it becomes
    // 255, and -5 becomes 0.
    auto channel = [](int32_t value) { return std::clamp(value, 0, 255); };
    return WindowColor{channel(red), channel(green), channel(blue), channel(alpha)};
}

bool Same(const WindowColor& a, const WindowColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

} // namespace

namespace {

// The range is counted in pixels and excludes last: pixel 5 fills bytes 15 to 17. Callers test the
// plane for null first.
void FillPixels(uint8_t* plane, size_t first, size_t last, const WindowColor& c) {
    for (size_t p = first; p < last; ++p) {
        plane[p * 3] = uint8_t(c.blue);
        plane[p * 3 + 1] = uint8_t(c.green);
        plane[p * 3 + 2] = uint8_t(c.red);
    }
}

// The sample's own width and its height + 1 rows from the bottom-left, cut at the picture's edges.
void FillSample(const WindowColor& c) {
    if (g_MenuPartsImage == nullptr) return;
    const int32_t width = std::clamp(g_WindowSampleWidth, 0, kFrameWidth);
    // Widened before the addition, so the largest int32 height cannot overflow. A height of 29
    // gives 30 rows.
    const int64_t rows = std::clamp<int64_t>(int64_t(g_WindowSampleHeight) + 1, 0, kFrameHeight);
    // Height 0 alone still means one row, so it is the width of 0 that keeps an unplaced sample
    // from being painted.
    if (g_WindowSampleWidth <= 0 || g_WindowSampleHeight < 0) return;
    for (int64_t row = 0; row < rows; ++row) {
        const size_t first = size_t(row) * kFrameWidth;
        FillPixels(g_MenuPartsImage, first, first + size_t(width), c);
    }
}

} // namespace

bool ApplyWindowColor() {
    const WindowColor c = g_WindowColor;
    FillSample(c);
    if (g_PartsPicture == 1) {
        // The first two pixels hold the picture's key colour.
        if (g_WindowPictureRecord.kind == 0) {
            if (g_PartsImage != nullptr) FillPixels(g_PartsImage, 2, size_t(166) * kFrameWidth, c);
        } else if (g_WindowImage != nullptr) {
            // The fill stops before row 599, so the last of the plane's 600 rows keeps its
            // content.
            FillPixels(g_WindowImage, 2, size_t(599) * kFrameWidth, c);
        }
    }
    if (g_NamePlateOn == 0) {
        if (g_NameTemplateOn != 0 && g_NameTemplateImage != nullptr)
            FillPixels(g_NameTemplateImage, size_t(kFrameHeight - 32) * kFrameWidth, size_t(kFrameHeight) * kFrameWidth,
                       c);
    } else {
        FillNamePlateColor(uint8_t(c.blue), uint8_t(c.green), uint8_t(c.red));
    }
    return true;
}

bool SetDefaultWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    const WindowColor color = Channels(red, green, blue, alpha);
    g_DefaultWindowColor = color;
    // Alpha takes part in the test: black with alpha 128 counts as a chosen colour and stays,
    // while black with alpha 0 is replaced.
    if (Same(g_WindowColor, WindowColor{}) || Same(g_WindowColor, color)) g_WindowColor = g_SavedWindowColor = color;
    return true;
}

bool RestoreWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    g_WindowColor = g_SavedWindowColor = Channels(red, green, blue, alpha);
    return true;
}

int32_t GetWindowColorR() { return g_WindowColor.red; }
int32_t GetWindowColorG() { return g_WindowColor.green; }
int32_t GetWindowColorB() { return g_WindowColor.blue; }
int32_t GetWindowColorA() { return g_WindowColor.alpha; }
