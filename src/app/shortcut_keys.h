// Keyboard shortcuts polled every frame.
#pragma once
#include <cstdint>

// The choice the cursor keys last moved to (0-based); -1 for none yet.
extern int32_t g_KeyboardChoice;
// 1 once every key has been released since the last shortcut.
extern uint8_t g_KeyReleased;

// The shortcut keys, polled once per logic frame.
bool HandleShortcutKeys();
