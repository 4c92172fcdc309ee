#include "screens/custom_menu.h"

// Stub until the screen's issue: the frame keeps what it holds.
bool ComposeCustomMenu() { return true; }
