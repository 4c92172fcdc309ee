#include "app/key_hook.h"

// Stubs until the keyboard-hook issue: no system key is filtered.
void InstallKeyboardHook(platform::WindowHandle) {}
void RemoveKeyboardHook() {}
// Stub until the keyboard-hook issue: with no hook there is no lock to keep.
void SetAltLock(int32_t) {}
