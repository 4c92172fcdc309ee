#include "screens/hotspot_menu.h"

// Stub until the screen's issue: the frame keeps what it holds.
bool ComposeProcessMenu() { return true; }
