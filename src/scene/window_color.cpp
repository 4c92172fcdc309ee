#include "scene/window_color.h"

#include <algorithm>

WindowColor g_WindowColor;
WindowColor g_SavedWindowColor;
WindowColor g_DefaultWindowColor;

namespace {

// Script values become channels: the alpha is drawn as a blend level.
WindowColor Channels(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    auto channel = [](int32_t value) { return std::clamp(value, 0, 255); };
    return WindowColor{channel(red), channel(green), channel(blue), channel(alpha)};
}

bool Same(const WindowColor& a, const WindowColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

} // namespace

// Stub until the option-screen issue: the window keeps the colours of its picture.
bool ApplyWindowColor() { return true; }

bool SetDefaultWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    const WindowColor color = Channels(red, green, blue, alpha);
    g_DefaultWindowColor = color;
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
