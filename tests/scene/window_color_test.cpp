// The window-colour store: the script's default colour, and when it becomes the current one.
#include "scene/window_color.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Compares all four channels, alpha included, so a colour that differs only in alpha fails.
bool Is(const WindowColor& c, int32_t r, int32_t g, int32_t b, int32_t a) {
    return c.red == r && c.green == g && c.blue == b && c.alpha == a;
}

// A current colour of all zeros counts as none chosen, so the script's colour replaces it; the
// chosen {10, 20, 30, 40} survives even when the script sets zeros.
TEST(WindowColor, TheScriptColourIsTheDefaultAndCurrentOnlyWhileNoneIsChosen) {
    struct Case {
        const char* what;
        WindowColor current;
        WindowColor set;
        WindowColor currentAfter;
    } cases[] = {
        {"none chosen yet", {0, 0, 0, 0}, {16, 24, 48, 255}, {16, 24, 48, 255}},
        {"the same colour", {16, 24, 48, 255}, {16, 24, 48, 255}, {16, 24, 48, 255}},
        {"the player's own colour stays", {10, 20, 30, 40}, {16, 24, 48, 255}, {10, 20, 30, 40}},
        {"all zero while one is chosen", {10, 20, 30, 40}, {0, 0, 0, 0}, {10, 20, 30, 40}},
        {"script values outside a channel", {0, 0, 0, 0}, {300, -5, 48, 999}, {255, 0, 48, 255}},
    };
    for (const Case& c : cases) {
        // The store is global, so each case first puts its own current colour in place; otherwise
        // the result of the previous case would decide this one.
        RestoreWindowColor(c.current.red, c.current.green, c.current.blue, c.current.alpha);
        SetDefaultWindowColor(c.set.red, c.set.green, c.set.blue, c.set.alpha);
        const WindowColor& want = c.currentAfter;
        EXPECT_TRUE(Is(g_WindowColor, want.red, want.green, want.blue, want.alpha)) << c.what;
        EXPECT_TRUE(Is(g_SavedWindowColor, want.red, want.green, want.blue, want.alpha)) << c.what;
        // The default takes the script's colour, clamped, even where the current one stays: {300,
        // -5, 48, 999} is stored as {255, 0, 48, 255}.
        const WindowColor defaults = {std::clamp(c.set.red, 0, 255), std::clamp(c.set.green, 0, 255),
                                      std::clamp(c.set.blue, 0, 255), std::clamp(c.set.alpha, 0, 255)};
        EXPECT_TRUE(Is(g_DefaultWindowColor, defaults.red, defaults.green, defaults.blue, defaults.alpha)) << c.what;
        EXPECT_EQ(GetWindowColorA(), want.alpha) << c.what;
    }
}

} // namespace
