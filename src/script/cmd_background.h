// Background, screen and fade commands.
#pragma once
#include <cstdint>

extern int32_t g_WipeKind;
