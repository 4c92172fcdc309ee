/*
 * Routes the polled cursor and the clicks to the handlers registered for the current g_GameMode.
 * Points come in as client coordinates and are converted in place to game points before a handler
 * sees them. Handlers must be registered before their mode gets input; without one, a click
 * returns false.
 */
#include "scene/mouse_modes.h"

#include "archive/system_files.h"
#include "common/main_window.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/types.h"
#include "platform/window.h"
#include "render/presenter.h"

#include <algorithm>
#include <cmath>

ClickPoint g_ClickPos;

namespace {

// Filled at start-up by each subsystem that brings modes; an empty entry ignores the mouse.
MouseModeHandlers g_MouseModes[kMouseModeCount];

// An out-of-range mode yields empty handlers, so callers pass g_GameMode unchecked.
MouseModeHandlers HandlersOf(int32_t mode) {
    if (mode < 0 || mode >= kMouseModeCount) return MouseModeHandlers{};
    return g_MouseModes[mode];
}

bool Run(MouseHandler handler, bool underLock, int32_t x, int32_t y) {
    if (handler == nullptr) return false;
    if (underLock) {
        // The guard's scope covers just the handler call.
        StateLockGuard hold;
        handler(x, y);
    } else {
        handler(x, y);
    }
    return true;
}

// The nearest point of the picture on the back buffer.
void ClampToPicture(int32_t* x, int32_t* y) {
    if (g_ViewScaled == 0) {
        *x = std::clamp(*x, 0, kFrameWidth - 1);
        *y = std::clamp(*y, 0, kFrameHeight - 1);
        return;
    }
    // Rounding the left edge up keeps the point off a partly covered column. The lower limit of 0
    // on the last row keeps std::clamp's range valid when the height is 0.
    const float left = g_ViewOffsetX, width = g_ViewWidth, height = g_ViewHeight;
    *x = std::clamp(*x, int32_t(std::ceil(left)), int32_t(std::floor(left + width)));
    *y = std::clamp(*y, 0, std::max(int32_t(height) - 1, 0));
}

} // namespace

bool RegisterMouseMode(int32_t mode, const MouseModeHandlers& handlers) {
    if (mode < 0 || mode >= kMouseModeCount) return false;
    g_MouseModes[mode] = handlers;
    return true;
}

bool HandleMouseMove() {
    int32_t x = 0, y = 0;
    platform::GetCursorClientPos(GetMainWindow(), &x, &y);
    // Stored before the conversion, so it stays in client coordinates and updates even outside the
    // picture.
    g_ClickPos = ClickPoint{x, y};
    if (!WindowToGamePoint(&x, &y)) return true;
    const MouseModeHandlers handlers = HandlersOf(g_GameMode);
    Run(handlers.hover, handlers.underLock, x, y);
    return true;
}

bool HandleLeftClick(int32_t x, int32_t y) {
    if (!WindowToGamePoint(&x, &y)) return false;
    const MouseModeHandlers handlers = HandlersOf(g_GameMode);
    return Run(handlers.left, handlers.underLock, x, y);
}

bool HandleRightClick(int32_t x, int32_t y) {
    // Clamping must come first, or a click on the border would be rejected by the conversion.
    ClampToPicture(&x, &y);
    if (!WindowToGamePoint(&x, &y)) return false;
    const MouseModeHandlers handlers = HandlersOf(g_GameMode);
    return Run(handlers.right, handlers.underLock, x, y);
}

int32_t SkipClickX() { return g_FullScreen != 0 && g_ViewScaled == 1 ? int32_t(g_ViewOffsetX) : 0; }

bool SkipClick() { return HandleLeftClick(SkipClickX(), 0); }
