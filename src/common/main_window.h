// The main window and the program instance, set once at start-up and read by every layer that talks to the host.
#pragma once
#include "platform/window.h"

extern platform::WindowHandle g_MainWindow;
extern platform::InstanceHandle g_AppInstance;

platform::WindowHandle GetMainWindow();
platform::InstanceHandle GetAppInstance();
