#include "screens/menu_script.h"

MenuItemRecord g_MenuItems[kMenuItemCount];
PartRecord g_MenuObjects[kMenuItemCount];
RollRecord g_RollRecords[kRollRecordCount];
LinkRecord g_LinkRecords[kRollRecordCount];

// Stub until the menus issue: no menu script is read, so the tables keep what they hold.
bool RunMenuScript(int32_t, int32_t) { return true; }
