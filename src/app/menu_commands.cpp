#include "app/menu_commands.h"

#include "script/cmd_menu.h"

int32_t g_PendingLoadSlot;

// Stub until the menu-command issue: no command has an effect yet.
bool HandleMenuCommand(platform::WindowHandle, uint32_t) { return true; }

// The game shows no menu bar, so the text names nothing visible; only the script number matters.
bool SetTitleMenuItemText(const char*, int32_t script) {
    g_TargetScript = script;
    return true;
}
