// The presentation device: windowed, full screen and the wide mode, with the view's scale and offset.
#pragma once
#include "platform/window.h"

#include <cstdint>

extern float g_ViewOffsetX;
extern float g_ViewOffsetY;
extern int32_t g_ViewScaled;

bool InitDirect3D(platform::WindowHandle window, int32_t width, int32_t height, bool fullScreen);
bool SwitchDirect3DScreenMode(platform::WindowHandle window, bool fullScreen, bool stretched, float width,
                              float height);
bool ReleaseDirect3D();
// Shows a composed frame (a layer) in the window.
bool PresentFrameDirect3D(const uint8_t* frame);
