// The headless presentation device's controls: the presented frame the dumps write, and the hooks tests use.
#pragma once
#include "platform/present.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::headless {

// The back buffer as last presented (A8R8G8B8 words, rows top-down); 800 x 600 black before the first present.
struct PresentedFrame {
    int32_t width = 800;
    int32_t height = 600;
    std::vector<uint32_t> pixels;
};
PresentedFrame LastPresentedFrame();
bool WritePng(const std::string& path, const PresentedFrame& frame);

// Failures for the device's set-up; cleared by ResetBackend.
struct PresentFaults {
    bool noSystem = false;
    int32_t failingDeviceKinds = 0; // this many of the kinds, in their order, cannot be made (3: none)
    bool noSprite = false;
    bool noTexture = false;
    bool powerOfTwoTexturesOnly = false;
    bool lockFails = false;
    int32_t failingResets = 0;         // so many resets fail, each leaving the device lost
    bool failedResetResettable = true; // whether a device lost by a failed reset can then be reset
};
void SetPresentFaults(const PresentFaults& faults);

// The current device reports loss at its next present; a resettable one comes back with a reset, another never.
void LoseDevice(bool resettable);
// The raster status each query reports (nullptr: it cannot be read, the default).
void SetRasterStatusSource(RasterStatus (*source)());

struct DeviceRecord {
    bool exists = false;
    PresentParameters parameters{};
    DeviceKind kind = DeviceKind::Hardware;
    int32_t devicesCreated = 0;
    int32_t resets = 0;    // successful ones
    int32_t presents = 0;  // frames shown
    bool captioned = true; // the window's style
};
DeviceRecord CurrentDevice();

// Within the backend: the capture keeps what a present shows, taking the back buffer's pixels and leaving it the
// frame kept before (every scene clears the back buffer first, as after a discarding present); the reset forgets
// the device's hooks.
void KeepPresentedFrame(std::vector<uint32_t>* back, int32_t width, int32_t height);
void ForgetPresentHooks();

} // namespace platform::headless
