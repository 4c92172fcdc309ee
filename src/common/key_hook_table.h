// How the layers below the app reach the keyboard hook: filled by the app at start-up.
#pragma once
#include "platform/window.h"

#include <cstdint>

struct KeyHookTable {
    bool (*install)(platform::WindowHandle window) = nullptr;
    void (*setAltLock)(int32_t on) = nullptr;
};
extern KeyHookTable g_KeyHookTable;
