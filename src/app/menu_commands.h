// The command ids the main window accepts (backlog, auto, skip, options, save, load, title, quit, help).
#pragma once
#include "platform/window.h"

#include <cstdint>

bool HandleMenuCommand(platform::WindowHandle window, uint32_t id);
