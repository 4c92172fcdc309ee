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
// The message-window picture and its mask (800 x 600 layers); null until the first layout script.
extern uint8_t* g_WindowImage;
extern uint8_t* g_WindowMask;

// Clears the window's button records and the side-menu marks.
bool ClearWindowLayout();
// The built-in button row of the window styles, over cleared button records (the name and side records stay).
void SetDefaultWindowLayout();
// Clears the button records and fills them from a layout script of data06.odn; false when the archive is missing.
bool LoadWindowLayoutScript(int32_t entry);
// Opens or closes the side menu for a pointer at game point (x, y); false when there is no side menu.
bool UpdateSideMenu(int32_t x, int32_t y);
