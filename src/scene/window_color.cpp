#include "scene/window_color.h"

// Stub until the option-screen issue: the window keeps the colours of its picture.
bool ApplyWindowColor() { return true; }

// Stub until the option-screen issue: no colour is kept, so the window keeps the colours of its picture.
bool SetDefaultWindowColor(int32_t, int32_t, int32_t, int32_t) { return true; }

// Stub until the option-screen issue: the window is drawn opaque.
int32_t GetWindowColorA() { return 255; }
