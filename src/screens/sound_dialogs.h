// The sound-settings dialogs and the debug panel.
#pragma once

bool RefreshDebugPanel();
