// The main window and the program instance, set once at start-up and read by every layer that talks to the host.
#pragma once
#include "platform/window.h"

#include <cstdint>

extern platform::WindowHandle g_MainWindow;
extern platform::InstanceHandle g_AppInstance;

// Position and outer size of the window in windowed mode.
struct WindowedRect {
    int32_t x, y, w, h;
};
extern WindowedRect g_WindowedRect;

platform::WindowHandle GetMainWindow();
platform::InstanceHandle GetAppInstance();
