#include "screens/hotspot_menu.h"

// Stub until the screen's issue: the frame keeps what it holds.
bool ComposeProcessMenu() { return true; }

// Stub until the hot-spot menu issue: no menu script is read, so the menu stays empty.
bool LoadProcessMenuScript(int32_t) { return false; }
