// The presentation device's memory side both backends share: back buffer, textures and sprite draws in memory.
#pragma once
#include "platform/present.h"

#include <mutex>
#include <vector>

namespace platform {

struct PresentSystem {
    int32_t unused = 0;
};

struct PresentDevice {
    WindowHandle window = 0;
    DeviceKind kind = DeviceKind::Hardware;
    PresentParameters parameters{};
    std::vector<uint32_t> back; // rows top-down, A8R8G8B8
    // A clear not yet written: the draw that covers the whole buffer with opaque rows makes it needless.
    bool clearPending = false;
    uint32_t clearColour = 0;
    bool inScene = false;
    bool drawn = false; // a scene ended since the last present: a present without one only reports the state
    bool smooth = false;
    bool lost = false;
    bool resettable = true;
    // Per-draw column and row tables, kept so a frame allocates nothing.
    std::vector<int32_t> columnIndex, rowIndex;
    std::vector<uint16_t> columnWeight, rowWeight;
};

namespace memory {
// Writes a pending clear; every reader of the back buffer calls it first.
void SettleClear(PresentDevice* device);
} // namespace memory

struct PresentTexture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    // Held from LockTexture to UnlockTexture and while a sprite reads the pixels: the movie thread writes its
    // textures while the render thread draws them.
    std::mutex access;
};

struct PresentSprite {
    PresentDevice* device = nullptr;
    bool begun = false;
};

namespace memory {

// Failures a test can ask for; only the headless backend's hooks set them.
struct Faults {
    bool noSprite = false;
    bool noTexture = false;
    bool powerOfTwoTexturesOnly = false; // as an adapter that cannot make an 800 x 600 texture
    bool lockFails = false;
};
Faults& InjectedFaults();

constexpr int32_t kMaxSurfaceSide = 4096;

// A device with a black back buffer of the parameters' size; nullptr for a size out of range.
PresentDevice* NewDevice(WindowHandle window, DeviceKind kind, const PresentParameters& parameters);
bool ResizeBackBuffer(PresentDevice* device, const PresentParameters& parameters);

// The plain path's blits into a top-down A8R8G8B8 picture, clipped to it and to the surface: a rectangle of a
// bottom-up 24-bit surface to the same place, or black.
void CopySurfaceRect(uint32_t* pixels, int32_t width, int32_t height, const uint8_t* surface, int32_t surfaceWidth,
                     int32_t surfaceHeight, int32_t x, int32_t y, int32_t w, int32_t h);
void FillBlackRect(uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h);

} // namespace memory

} // namespace platform
