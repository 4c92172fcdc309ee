/*
 * Stores the window and instance handles and the windowed rectangle; the getters return plain
 * copies without locking.
 */
#include "common/main_window.h"

platform::WindowHandle g_MainWindow;
platform::InstanceHandle g_AppInstance;
WindowedRect g_WindowedRect;

platform::WindowHandle GetMainWindow() { return g_MainWindow; }
platform::InstanceHandle GetAppInstance() { return g_AppInstance; }
