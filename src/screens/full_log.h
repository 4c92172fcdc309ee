// The full-screen message log.
#pragma once
#include <cstdint>

bool FreeFullLogScreen();
// True once the full log screen has been set up.
bool HasFullLogScreen();
bool ComposeFullLogScreen();
// Sets the full log screen up with its parts picture.
bool InitFullLogScreen(int32_t partsPicture);
