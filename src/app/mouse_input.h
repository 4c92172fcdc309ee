// Mouse input by game mode: the click position and the click handlers every Part injects clicks through.
#pragma once
#include <cstdint>

struct ClickPoint {
    int32_t x;
    int32_t y;
};
// The cursor position in client coordinates, polled once a frame; clicks use it.
extern ClickPoint g_ClickPos;

// The cursor polled and the hover handler of the mode run, once per logic frame.
bool HandleMouseMove();
bool HandleLeftClick(int32_t x, int32_t y);
bool HandleRightClick(int32_t x, int32_t y);
// The window x of the game picture's left edge: where the skip rule clicks.
int32_t SkipClickX();
// A left click at the top-left corner of the game picture (the Ctrl key acting as a click).
bool SkipClick();
