#include "app/key_hook.h"

// Stubs until the keyboard-hook issue: no system key is filtered.
void InstallKeyboardHook(platform::WindowHandle) {}
void RemoveKeyboardHook() {}
