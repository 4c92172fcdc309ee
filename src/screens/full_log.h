// The full-screen message log.
#pragma once
#include "scene/menu_state.h"

#include <cstdint>

bool FreeFullLogScreen();
bool ComposeFullLogScreen();
// Sets the full log screen up with its parts picture.
bool InitFullLogScreen(int32_t partsPicture);
