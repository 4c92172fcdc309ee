#include "screens/window_buttons.h"

WindowButton g_WindowLayout[kWindowLayoutCount];
WindowButton g_WindowParts[kWindowPartCount];
uint8_t* g_WindowImage;
uint8_t* g_WindowMask;

// Stub until the window-layout issue: no layout is ever loaded, so there is nothing to clear.
bool ClearWindowLayout() { return true; }
