#include "screens/sound_dialogs.h"

// Stub until the dialogs issue: there is no debug panel to refresh.
bool RefreshDebugPanel() { return true; }
