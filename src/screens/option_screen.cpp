#include "screens/option_screen.h"

OptionReturnState g_OptionReturnState;

// Stub until the option-screen issue: the frame keeps what it holds.
bool ComposeOptionScreen() { return true; }
// Stub until the option-screen issue: the request is not kept, as the game has no option screen yet.
bool SetupOptionScreen(int32_t) { return true; }
// Stub until the option-screen issue: no script sets the screen up yet.
bool HasOptionScreen() { return false; }
// Stub until the option-screen issue: there is no screen to open.
bool OpenOptionScreen() { return true; }
