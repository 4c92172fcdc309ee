#include "app/menu_commands.h"

int32_t g_PendingLoadSlot;

// Stub until the menu-command issue: no command has an effect yet.
bool HandleMenuCommand(platform::WindowHandle, uint32_t) { return true; }
