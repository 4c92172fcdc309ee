#include "app/mouse_input.h"

#include "archive/system_files.h"
#include "render/presenter.h"

ClickPoint g_ClickPos;

// Stub until the mouse-input issue: the cursor is not polled and nothing is hovered.
bool HandleMouseMove() { return true; }
// Stubs until the mouse-input issue: a click changes nothing.
bool HandleLeftClick(int32_t, int32_t) { return true; }
bool HandleRightClick(int32_t, int32_t) { return true; }

int32_t SkipClickX() { return g_FullScreen != 0 && g_ViewScaled == 1 ? int32_t(g_ViewOffsetX) : 0; }

bool SkipClick() { return HandleLeftClick(SkipClickX(), 0); }
