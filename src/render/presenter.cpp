#include "render/presenter.h"

float g_ViewOffsetX;
float g_ViewOffsetY;
int32_t g_ViewScaled;

// Stubs until the presenter issue: nothing is presented yet.
bool InitDirect3D(platform::WindowHandle, int32_t, int32_t, bool) { return true; }
bool SwitchDirect3DScreenMode(platform::WindowHandle, bool, bool, float, float) { return true; }
bool ReleaseDirect3D() { return true; }
bool PresentFrameDirect3D(const uint8_t*) { return true; }
