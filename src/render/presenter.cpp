#include "render/presenter.h"

#include "platform/present.h"

float g_ViewOffsetX;
float g_ViewOffsetY;
int32_t g_ViewScaled;

// Stubs until the presenter issue: nothing is presented yet.
bool InitDirect3D(platform::WindowHandle, int32_t, int32_t, bool) { return true; }
bool SwitchDirect3DScreenMode(platform::WindowHandle, bool, bool, float, float) { return true; }
bool ReleaseDirect3D() { return true; }
// Until the presenter issue the composed frame goes to the host as it is (the headless dumps show it).
bool PresentFrameDirect3D(const uint8_t* frame) {
    if (frame != nullptr) platform::OfferPresentedFrame(frame);
    return true;
}
