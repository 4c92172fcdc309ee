// Mouse input of the message modes and the viewer's wheel: the handlers the shell registers in the mode table.
#pragma once
#include "scene/mouse_modes.h"

#include <cstdint>

// The message modes' handlers (0, 1, 5, 6, 8, 21, 22, 23, 24, 25, 27) into the mode table.

void RegisterMessageMouseModes();
// The wheel turned towards the user in the View viewer.
bool ViewModeWheelForward();
