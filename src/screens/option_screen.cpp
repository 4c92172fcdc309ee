#include "screens/option_screen.h"

OptionReturnState g_OptionReturnState;

// Stub until the option-screen issue: the frame keeps what it holds.
bool ComposeOptionScreen() { return true; }
