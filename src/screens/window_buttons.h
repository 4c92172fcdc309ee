// The message window's button layout, its decoration parts and the side menu.
#pragma once
#include <cstdint>

struct WindowButton {
    int32_t x, y, width, height;
    int32_t srcX, srcY;
    int32_t hoverSrcX, hoverSrcY;
    int32_t enabled;
    int32_t cell;
    int32_t open;
    int32_t countOrState;
};
static_assert(sizeof(WindowButton) == 48);

constexpr int kWindowLayoutCount = 20;
constexpr int kWindowPartCount = 8;
extern WindowButton g_WindowLayout[kWindowLayoutCount];
extern WindowButton g_WindowParts[kWindowPartCount];

// Clears the window's button records and the side-menu marks.
bool ClearWindowLayout();
