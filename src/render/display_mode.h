// Entering and leaving full screen: the one path every caller takes, so g_FullScreen always matches the display.
#pragma once
#include "platform/window.h"

// The GDI path of a display change, taken while no device presents.
bool ApplyGdiDisplayMode(platform::WindowHandle window, bool fullScreen);

// The device's full-screen mode: 800 x 600 unscaled, or 1280 x 720 stretched in the wide mode on a wide desktop.
void SwitchToFullScreenMode(platform::WindowHandle window);
// Full screen at 800 x 600 unscaled, or at 1280 x 720 stretched in the wide mode on a wide desktop.
void EnterFullScreenDisplay(platform::WindowHandle window);
// Back to the 800 x 600 window at its windowed place, with its caption, focused.
void LeaveFullScreenDisplay(platform::WindowHandle window);
