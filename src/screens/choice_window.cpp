#include "screens/choice_window.h"

// Stub until the screen's issue: the frame keeps what it holds.
bool ComposeSelectScreen() { return true; }
