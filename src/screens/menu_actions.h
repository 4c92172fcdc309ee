// The main window's menu commands and the voice replay as the screens and the commands reach them: the shell above
// fills the table.
#pragma once
#include "platform/window.h"

#include <cstdint>

struct MenuActions {
    bool (*handleMenuCommand)(platform::WindowHandle window, uint32_t id);
    bool (*replayCurrentVoice)();
};
// Filled at start-up by the shell, before the first frame.
extern MenuActions g_MenuActions;

// Menu command `id` on the window, as a click on the main window's menu gives it; false while no handler is set.
bool RunMenuCommand(platform::WindowHandle window, uint32_t id);
// The voice of the message the window shows, again; false while no handler is set.
bool RunReplayCurrentVoice();
