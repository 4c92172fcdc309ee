#include "app/shortcut_keys.h"

int32_t g_KeyboardChoice;
uint8_t g_KeyReleased;
