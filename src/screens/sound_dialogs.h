// The sound-settings dialogs and the debug panel.
#pragma once
#include "platform/window.h"

// Command 40005's modal sound-settings dialog over the main window.
bool OpenSoundSettingsDialog(platform::WindowHandle window);

bool RefreshDebugPanel();
