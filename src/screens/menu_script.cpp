#include "screens/menu_script.h"

MenuItemRecord g_MenuItems[kMenuItemCount];
PartRecord g_MenuObjects[kMenuItemCount];
RollRecord g_RollRecords[kRollRecordCount];
LinkRecord g_LinkRecords[kRollRecordCount];
