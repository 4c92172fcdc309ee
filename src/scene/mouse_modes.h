// The mouse's entry points by game mode: the polled cursor, the clicks every layer injects, and the table of what each
// mode does with the mouse.
#pragma once
#include "common/state.h"

#include <cstdint>

struct ClickPoint {
    int32_t x;
    int32_t y;
};
// The cursor position in client coordinates, polled once a frame; clicks use it.
extern ClickPoint g_ClickPos;

// What a game mode does with the mouse, given game points; an empty entry ignores that action.
using MouseHandler = void (*)(int32_t x, int32_t y);
struct MouseModeHandlers {
    MouseHandler hover;
    MouseHandler left;
    MouseHandler right;
    bool underLock; // the mode's handlers run holding g_StateLock
};
constexpr int32_t kMouseModeCount = kGameModeCount;
// Each subsystem registers the modes it brings at start-up; a mode nobody registered ignores the mouse. A mode
// out of range is refused.
bool RegisterMouseMode(int32_t mode, const MouseModeHandlers& handlers);

// The cursor polled and the hover handler of the mode run, once per logic frame.
bool HandleMouseMove();
// A left click at a client point; false when it fell outside the picture or the mode ignores it.
bool HandleLeftClick(int32_t x, int32_t y);
// A right click at a client point; one outside the picture counts at the picture's nearest point.
bool HandleRightClick(int32_t x, int32_t y);
// The window x of the game picture's left edge: where the skip rule clicks.
int32_t SkipClickX();
// A left click at the top-left corner of the game picture (the Ctrl key acting as a click).
bool SkipClick();
