// The low-level keyboard hook that filters system keys in full screen.
#pragma once
#include "platform/window.h"

void InstallKeyboardHook(platform::WindowHandle window);
void RemoveKeyboardHook();
