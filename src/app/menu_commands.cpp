#include "app/menu_commands.h"

// Stub until the menu-command issue: no command has an effect yet.
bool HandleMenuCommand(platform::WindowHandle, uint32_t) { return true; }
