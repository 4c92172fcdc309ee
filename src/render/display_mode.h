// Entering and leaving full screen: the one path every caller takes, so g_FullScreen always matches the display.
#pragma once
#include "platform/window.h"

// The GDI path of a display change, taken while no device presents: 1 full screen, 0 windowed, other values
// nothing. 0 when the host refused full screen (the window is left without its caption), else 1.
int32_t ApplyGdiDisplayMode(platform::WindowHandle window, int32_t fullScreen);

// The device's full-screen mode: 800 x 600 unscaled, or 1280 x 720 stretched in the wide mode on a wide desktop.
void SwitchToFullScreenMode(platform::WindowHandle window);
// Full screen at 800 x 600 unscaled, or at 1280 x 720 stretched in the wide mode on a wide desktop.
void EnterFullScreenDisplay(platform::WindowHandle window);
// Back to the 800 x 600 window at its windowed place, with its caption, focused.
void LeaveFullScreenDisplay(platform::WindowHandle window);
