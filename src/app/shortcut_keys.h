// Keyboard shortcuts polled every frame: Enter clicks, Ctrl skips, Esc quits, and the keys of the window, the history,
// the voice, the choices and the prompt.
#pragma once
#include <cstdint>

// 1 once a key has been released since Enter last clicked outside the message modes.
extern uint8_t g_KeyReleased;

// The shortcut keys, polled once per logic frame; the first key found down decides the frame.
bool HandleShortcutKeys();
