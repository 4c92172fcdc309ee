// The presentation device: a back buffer shown in the main window, 32-bit textures, a sprite drawer, loss and reset.
#pragma once
#include "platform/window.h"

#include <cstdint>

namespace platform {

// The library object devices come from.
struct PresentSystem;
// A back buffer of a chosen size, shown in the main window (windowed) or filling the screen (full screen).
struct PresentDevice;
// Pixels are 32-bit A8R8G8B8 words (in memory: blue, green, red, alpha), rows top-down at the locked pitch.
struct PresentTexture;
// Draws textures into the back buffer, blended by their alpha.
struct PresentSprite;

// The ways to make a device, tried in this order by the caller.
enum class DeviceKind : uint8_t { Hardware, HardwareSoftwareVertices, Reference };

struct PresentParameters {
    int32_t backBufferWidth;
    int32_t backBufferHeight;
    bool windowed;
    int32_t refreshHz; // 0 when windowed
};

// Lost: the device cannot be used or reset yet; NotReset: a reset will bring it back.
enum class DeviceStatus : uint8_t { Ok, Lost, NotReset };

enum class RasterStatus : uint8_t { InVerticalBlank, OutsideVerticalBlank, Unreadable };

struct SourceRect {
    int32_t left, top, right, bottom;
};

PresentSystem* CreatePresentSystem();
// Releases the objects of the host that live beyond single devices; after the last device is gone.
void ReleasePresentSystem(PresentSystem* devices);

// nullptr when this kind of device cannot be made for the window.
PresentDevice* CreatePresentDevice(PresentSystem* devices, WindowHandle focus, DeviceKind kind,
                                   const PresentParameters& parameters);
void ReleasePresentDevice(PresentDevice* device);
// New back-buffer size and mode; false when the device stays lost.
bool ResetPresentDevice(PresentDevice* device, const PresentParameters& parameters);
DeviceStatus TestCooperativeLevel(PresentDevice* device);

// The whole back buffer to one colour (A8R8G8B8).
void ClearBackBuffer(PresentDevice* device, uint32_t argb);
bool BeginScene(PresentDevice* device);
void EndScene(PresentDevice* device);
// Sprite filtering of the scene: smooth for a scaled picture, point sampling otherwise.
void SetSpriteFiltering(PresentDevice* device, bool smooth);
// Shows the back buffer; Lost when the device was lost (nothing is shown then).
DeviceStatus PresentBackBuffer(PresentDevice* device);
RasterStatus GetRasterStatus(PresentDevice* device);

// nullptr when no texture of that size can be made.
PresentTexture* CreatePresentTexture(PresentDevice* device, int32_t width, int32_t height);
void ReleasePresentTexture(PresentTexture* texture);
void GetTextureSize(const PresentTexture* texture, int32_t* width, int32_t* height);
// Any thread: a locked texture is not drawn from until it is unlocked.
bool LockTexture(PresentTexture* texture, uint8_t** bits, int32_t* pitch);
bool UnlockTexture(PresentTexture* texture);

PresentSprite* CreateSprite(PresentDevice* device);
void ReleaseSprite(PresentSprite* sprite);
bool BeginSprite(PresentSprite* sprite);
// The source rectangle scaled by (scaleX, scaleY), its top-left corner at (x, y) of the back buffer.
void DrawSprite(PresentSprite* sprite, PresentTexture* texture, const SourceRect& source, float scaleX, float scaleY,
                float x, float y);
void EndSprite(PresentSprite* sprite);

// The plain path beside the device: pixels straight into what the window shows, 1:1 from its top-left corner.
// A rectangle of a 24-bit surface (blue, green, red; rows bottom-up, no padding) to the same place of the window.
void GdiCopyRect(WindowHandle window, const uint8_t* surface, int32_t surfaceWidth, int32_t surfaceHeight, int32_t x,
                 int32_t y, int32_t width, int32_t height);
void GdiFillBlack(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height);
// Without a device: the window over the whole desktop at its own mode (the monitor's mode never changes), or back
// to a window; false when the host refused.
bool SetGdiFullScreen(WindowHandle window, bool fullScreen);

} // namespace platform
