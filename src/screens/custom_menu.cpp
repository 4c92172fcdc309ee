#include "screens/custom_menu.h"

// Stub until the screen's issue: the frame keeps what it holds.
bool ComposeCustomMenu() { return true; }

// Stub until the custom-menu issue: no menu script is read, so the menu stays empty.
bool LoadCustomMenuScript(int32_t) { return false; }
