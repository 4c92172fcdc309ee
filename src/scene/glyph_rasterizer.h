// The message font and its glyph bitmaps.
#pragma once
#include "platform/window.h"

bool InitTextRenderer(platform::WindowHandle window);
bool DestroyTextRenderer();
