#include "screens/window_buttons.h"

WindowButton g_WindowLayout[kWindowLayoutCount];
WindowButton g_WindowParts[kWindowPartCount];

// Stub until the window-layout issue: no layout is ever loaded, so there is nothing to clear.
bool ClearWindowLayout() { return true; }
