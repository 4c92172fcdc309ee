#include "screens/sound_dialogs.h"

// Stub until the dialogs issue: there is no debug panel to refresh.
bool RefreshDebugPanel() { return true; }

// Stub until the dialogs issue: the game has no sound dialog, so the settings stay as they are.
bool OpenSoundSettingsDialog(platform::WindowHandle) { return true; }
