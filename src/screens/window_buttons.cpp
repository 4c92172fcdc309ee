#include "screens/window_buttons.h"

WindowButton g_WindowLayout[kWindowLayoutCount];
WindowButton g_WindowParts[kWindowPartCount];
