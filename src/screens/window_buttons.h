// The message window's layout scripts, its decoration parts and the side menu.
#pragma once
#include "archive/screen_script.h"
#include "scene/window_state.h"

#include <cstdint>

// Clears the button records and the side-menu marks and fills them from a layout script of data06.odn; false
// when the archive is missing. The caller holds the state lock.
bool LoadWindowLayoutScript(int32_t entry);
// Runs a layout script already read (the loader's and the fuzz target's common part).
void RunWindowLayoutScriptText(const ScreenScript& script);
// Opens or closes the side menu for a pointer at game point (x, y); false when there is no side menu.
bool UpdateSideMenu(int32_t x, int32_t y);
