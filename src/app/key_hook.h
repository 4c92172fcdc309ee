// The low-level keyboard hook that filters system keys in full screen.
#pragma once
#include "platform/window.h"

void InstallKeyboardHook(platform::WindowHandle window);
void RemoveKeyboardHook();
// While set, the hook stops the movie before the game leaves full screen.
void SetAltLock(int32_t n);
