#include "screens/menu_script.h"

// Stub until the menus issue: no menu script is read, so the tables keep what they hold.
bool RunMenuScript(int32_t, int32_t) { return true; }
