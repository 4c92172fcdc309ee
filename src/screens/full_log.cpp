#include "screens/full_log.h"

// Stub until the log issue: the log screen is never set up.
bool FreeFullLogScreen() { return true; }

// Stub until the log issue: the frame keeps what it holds.
bool ComposeFullLogScreen() { return true; }

// Stub until the log issue: the game keeps no full log screen.
bool InitFullLogScreen(int32_t) { return true; }
