#include "scene/glyph_rasterizer.h"

// Stubs until the text issue: there is no font yet.
bool InitTextRenderer(platform::WindowHandle) { return true; }
bool DestroyTextRenderer() { return true; }
