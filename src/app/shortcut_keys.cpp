#include "app/shortcut_keys.h"

int32_t g_KeyboardChoice;
uint8_t g_KeyReleased;

// Stub until the shortcut-keys issue: no key does anything of its own.
bool HandleShortcutKeys() { return true; }
