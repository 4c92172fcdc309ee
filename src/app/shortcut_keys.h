// Keyboard shortcuts polled every frame: Enter clicks, Ctrl skips, Esc quits, and the keys of the window, the history,
// the voice, the choices and the prompt.
#pragma once
#include "scene/choice_state.h"

#include <cstdint>

// The shortcut keys, polled once per logic frame; the first key found down decides the frame.
bool HandleShortcutKeys();
