// The main window's menu commands as the screens and the commands reach them: the shell above fills the table.
#pragma once
#include "platform/window.h"

#include <cstdint>

struct MenuActions {
    bool (*handleMenuCommand)(platform::WindowHandle window, uint32_t id);
};
// Filled at start-up by the shell, before the first frame.
extern MenuActions g_MenuActions;

// Menu command `id` on the window, as a click on the main window's menu gives it; false while no handler is set.
bool RunMenuCommand(platform::WindowHandle window, uint32_t id);
