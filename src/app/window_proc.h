// The main window's procedure: window messages become input calls, pauses, resumes and the quit path.
#pragma once
#include "platform/window.h"

#include <cstdint>

int32_t MainWindowProc(platform::WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
