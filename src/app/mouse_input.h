// Mouse input of the message modes and the viewer's wheel: the handlers the shell registers in the mode table.
#pragma once
#include "scene/mouse_modes.h"

#include <cstdint>

// The message modes' handlers (0, 1, 5, 6, 8, 21, 22, 23, 24, 25, 27) into the mode table.

void RegisterMessageMouseModes();

// The menu item or choice under the cursor at the last hover, -1 for none: the hover sound plays when it changes.
extern int32_t g_LastHoveredItem;
// The right click of the message modes (and of the picture viewer): out of skip and auto, else the window hidden.
void MessageModeRightClick(int32_t x, int32_t y);
// The wheel turned towards the user in the View viewer.
bool ViewModeWheelForward();
