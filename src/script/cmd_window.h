// Message window and name plate commands.
#pragma once
#include "common/types.h"

#include <cstdint>

// The window-mode toggle of window styles 3 and 4; its kind is the shown word.
extern EffectRecord g_SavedWindowGeometry;
extern uint8_t g_NameTemplateOn;
