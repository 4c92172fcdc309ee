// The presenter: the composed frame shown through the presentation device, windowed, full screen or wide.
#pragma once
#include "common/types.h"
#include "platform/present.h"
#include "platform/window.h"

#include <atomic>
#include <cstdint>
#include <mutex>

extern platform::PresentSystem* g_Direct3D;
extern platform::PresentDevice* g_Direct3DDevice;
extern platform::PresentSprite* g_FrameSprite;
extern platform::PresentTexture* g_FrameTexture;
// 512 x 256, written by the movie renderer.
extern platform::PresentTexture* g_VideoTexture;
extern platform::PresentTexture* g_FullScreenMovieTexture;
// The windowed movie's picture, of the video's size, drawn last and stretched to its rectangle while shown.
extern platform::PresentTexture* g_WindowedMovieTexture;
struct WindowedMovieRect {
    int32_t x, y, width, height;
};
extern WindowedMovieRect g_WindowedMovieRect;
extern std::atomic<uint8_t> g_WindowedMovieShown;
// Held by a movie renderer while it writes a frame into one of the movie textures, and by whatever releases or
// makes those textures again, so a frame always lands in the texture that exists.
extern std::mutex g_MovieTextureMutex;
// Set by nothing yet: while set, the movie commands start nothing.
extern std::atomic<uint8_t> g_DisplayChangePending;
// The frame as top-down blue, green, red, alpha rows, converted before it goes into the frame texture.
constexpr int32_t kPresentStagingSize = kFrameWidth * kFrameHeight * 4;
extern uint8_t* g_PresentStaging;
extern platform::PresentParameters g_PresentParameters;

// The picture's place on the back buffer. Written under the state lock by the mode switches (which the render
// thread's restore path also makes); the mouse input reads it without the lock.
extern std::atomic<uint8_t> g_ViewScaled;
extern std::atomic<float> g_ViewScale;
extern std::atomic<float> g_ViewOffsetX;
extern std::atomic<float> g_ViewOffsetY;
extern std::atomic<float> g_ViewWidth;
extern std::atomic<float> g_ViewHeight;

// 0 ready, 1 no device system, 2 no device, 3 no sprite, 4 no frame texture.
int32_t InitDirect3D(platform::WindowHandle window, int32_t width, int32_t height, bool fullScreen);
void ReleaseDirect3D();
// The frame is 800 x 600 in the layer layout. False when the frame was abandoned (texture or sprite refused).
bool PresentFrameDirect3D(const uint8_t* frame);
// 1 normally, 0 when no device could be made.
int32_t RestoreDirect3DDevice();
bool ResetDeviceForMode(platform::WindowHandle window, int32_t width, int32_t height, bool fullScreen);
// Out of full screen to a minimised 800 x 600 window at its windowed place (before another program takes the
// desktop).
void LeaveFullScreenMinimised(platform::WindowHandle window);
// The same, minimised or left shown.
void LeaveFullScreenToWindow(platform::WindowHandle window, bool minimise);
bool SwitchDirect3DScreenMode(platform::WindowHandle window, bool fullScreen, bool stretched, float width,
                              float height);
bool RecreateWindowedDevice();
bool CreateVideoTexture(int32_t width, int32_t height);
bool CreateMovieTexture(int32_t width, int32_t height);
bool CreateWindowedMovieTexture(int32_t width, int32_t height);
void ReleaseWindowedMovieTexture();
bool IsOutsideVerticalBlank();

// Back-buffer point to game point; false outside the picture (the wide mode's side bands).
bool WindowToGamePoint(int32_t* x, int32_t* y);
bool GameToWindowPoint(int32_t* x, int32_t* y);
