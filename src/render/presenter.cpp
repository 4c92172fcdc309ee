#include "render/presenter.h"

#include "archive/system_files.h"
#include "common/effect_records.h"
#include "common/main_window.h"
#include "platform/clock.h"
#include "render/desktop.h"

platform::PresentSystem* g_Direct3D;
platform::PresentDevice* g_Direct3DDevice;
platform::PresentSprite* g_FrameSprite;
platform::PresentTexture* g_FrameTexture;
platform::PresentTexture* g_VideoTexture;
platform::PresentTexture* g_FullScreenMovieTexture;
platform::PresentTexture* g_WindowedMovieTexture;
WindowedMovieRect g_WindowedMovieRect;
std::atomic<uint8_t> g_WindowedMovieShown{0};
std::mutex g_MovieTextureMutex;
std::atomic<uint8_t> g_DisplayChangePending{0};
uint8_t* g_PresentStaging;
platform::PresentParameters g_PresentParameters;

std::atomic<uint8_t> g_ViewScaled{0};
std::atomic<float> g_ViewScale{1.0f};
std::atomic<float> g_ViewOffsetX{0.0f};
std::atomic<float> g_ViewOffsetY{0.0f};
std::atomic<float> g_ViewWidth{800.0f};
std::atomic<float> g_ViewHeight{600.0f};

namespace {

constexpr int32_t kFallbackTextureSide = 1024;
constexpr int32_t kWideWidth = 1280;
constexpr int32_t kWideHeight = 720;
constexpr int32_t kVideoTextureWidth = 512;
constexpr int32_t kVideoTextureHeight = 256;
constexpr int32_t kVideoWidth = 320;
constexpr int32_t kVideoHeight = 240;
constexpr int32_t kRefreshHz = 60;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr int32_t kMovieVideo = 0x1;
constexpr int32_t kMovieFullScreen = 0x1000;
constexpr int32_t kMovieRecord = 14;
// The wait for the vertical blank gives up after one frame period.
constexpr uint32_t kVerticalBlankWaitMs = 33;
constexpr double kWideToGame = 0.8333333;

// The window the devices were made for: the main window.
platform::WindowHandle g_PresentWindow;
// A device rebuilt while full screen is being re-entered stays windowed, so a device that keeps refusing the
// full-screen reset cannot send the restore round in circles.
int32_t g_FullScreenReentry;

void ResetView() {
    g_ViewScaled = 0;
    g_ViewScale = 1.0f;
    g_ViewOffsetX = 0.0f;
    g_ViewOffsetY = 0.0f;
    g_ViewWidth = float(kFrameWidth);
    g_ViewHeight = float(kFrameHeight);
}

void FillPresentParameters(int32_t width, int32_t height, bool windowed) {
    g_PresentParameters = platform::PresentParameters{width, height, windowed, windowed ? 0 : kRefreshHz};
}

// Hardware first, then software vertex processing, then the reference device; without any, the system goes too.
bool CreateDevice() {
    for (platform::DeviceKind kind : {platform::DeviceKind::Hardware, platform::DeviceKind::HardwareSoftwareVertices,
                                      platform::DeviceKind::Reference}) {
        g_Direct3DDevice = platform::CreatePresentDevice(g_Direct3D, g_PresentWindow, kind, g_PresentParameters);
        if (g_Direct3DDevice != nullptr) return true;
    }
    if (g_Direct3D != nullptr) platform::ReleasePresentSystem(g_Direct3D);
    g_Direct3D = nullptr;
    return false;
}

void ReleaseTexture(platform::PresentTexture*& texture) {
    if (texture != nullptr) platform::ReleasePresentTexture(texture);
    texture = nullptr;
}

void ReleaseFrameSprite() {
    if (g_FrameSprite != nullptr) platform::ReleaseSprite(g_FrameSprite);
    g_FrameSprite = nullptr;
}

bool CreateFrameSprite() {
    if (g_FrameSprite == nullptr) g_FrameSprite = platform::CreateSprite(g_Direct3DDevice);
    return g_FrameSprite != nullptr;
}

// An adapter without 800 x 600 textures gets 1024 x 1024 (the frame uses its top-left corner) and loses the
// wide mode.
bool CreateFrameTexture() {
    if (g_FrameTexture != nullptr) return true;
    g_FrameTexture = platform::CreatePresentTexture(g_Direct3DDevice, kFrameWidth, kFrameHeight);
    if (g_FrameTexture == nullptr) {
        ForceStandardAspect();
        g_FrameTexture = platform::CreatePresentTexture(g_Direct3DDevice, kFallbackTextureSide, kFallbackTextureSide);
    }
    return g_FrameTexture != nullptr;
}

bool TextureHolds(const platform::PresentTexture* texture, int32_t width, int32_t height) {
    int32_t w = 0, h = 0;
    platform::GetTextureSize(texture, &w, &h);
    return texture != nullptr && w >= width && h >= height;
}

void AllocateStaging() {
    if (g_PresentStaging == nullptr) g_PresentStaging = new uint8_t[kPresentStagingSize];
}

// The size of the windowed movie's texture, so a new device gets one like it.
int32_t g_WindowedMovieWidth, g_WindowedMovieHeight;

// The device and what lives on it. The full-screen movie texture goes too (a new device gets a new one); the
// answer says whether there was one.
bool ReleaseDeviceObjects() {
    bool hadMovieTexture = g_FullScreenMovieTexture != nullptr;
    ReleaseTexture(g_FrameTexture);
    {
        std::lock_guard<std::mutex> hold(g_MovieTextureMutex);
        ReleaseTexture(g_VideoTexture);
        ReleaseTexture(g_FullScreenMovieTexture);
        ReleaseTexture(g_WindowedMovieTexture);
    }
    ReleaseFrameSprite();
    if (g_Direct3DDevice != nullptr) platform::ReleasePresentDevice(g_Direct3DDevice);
    g_Direct3DDevice = nullptr;
    return hadMovieTexture;
}

// The objects on a fresh or reset device, then full screen again when the options ask for it.
int32_t FinishDeviceRestore(bool remakeMovieTexture) {
    CreateFrameSprite();
    CreateFrameTexture();
    if (g_FrameTexture == nullptr) return 1;
    CreateVideoTexture(kVideoTextureWidth, kVideoTextureHeight);
    // A start-up that made no device made no staging buffer either.
    AllocateStaging();
    if (remakeMovieTexture) CreateMovieTexture(kFrameWidth, kFrameHeight);
    // A movie playing in its window goes on in a texture of the new device.
    if (g_WindowedMovieWidth > 0) {
        std::lock_guard<std::mutex> hold(g_MovieTextureMutex);
        g_WindowedMovieTexture =
            platform::CreatePresentTexture(g_Direct3DDevice, g_WindowedMovieWidth, g_WindowedMovieHeight);
    }
    if (g_FullScreen != 0 && g_FullScreenReentry == 0) {
        ++g_FullScreenReentry;
        if (g_WideFullScreen != 0 && !IsDesktopStandardAspect()) {
            ResetView();
            SwitchDirect3DScreenMode(g_PresentWindow, true, true, float(kWideWidth), float(kWideHeight));
        } else {
            SwitchDirect3DScreenMode(g_PresentWindow, true, false, float(kFrameWidth), float(kFrameHeight));
        }
        --g_FullScreenReentry;
    }
    return 1;
}

// The device could not be reset: a new one, windowed 800 x 600, then the objects on it.
int32_t RebuildWindowedDevice() {
    platform::ShowMainWindow(g_PresentWindow, platform::ShowKind::Show);
    bool hadMovieTexture = ReleaseDeviceObjects();
    if (g_Direct3D == nullptr) g_Direct3D = platform::CreatePresentSystem();
    FillPresentParameters(kFrameWidth, kFrameHeight, true);
    if (g_Direct3D == nullptr || !CreateDevice()) return 0;
    return FinishDeviceRestore(hadMovieTexture);
}

// The layer is bottom-up blue, green, red; the staging rows are top-down with an opaque alpha.
void ConvertRow(const uint8_t* frame, int32_t r) {
    const uint8_t* source = frame + size_t(kFrameHeight - 1 - r) * kFrameWidth * 3;
    uint8_t* target = g_PresentStaging + size_t(r) * kFrameWidth * 4;
    int32_t c = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // A word per pixel; the fourth byte read is the next pixel's (the last pixel stays inside the row).
        for (; c < kFrameWidth - 1; ++c) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, source + c * 3, 4);
            pixel |= 0xFF000000u;
            std::memcpy(target + c * 4, &pixel, 4);
        }
    }
    for (; c < kFrameWidth; ++c) {
        target[c * 4] = source[c * 3];
        target[c * 4 + 1] = source[c * 3 + 1];
        target[c * 4 + 2] = source[c * 3 + 2];
        target[c * 4 + 3] = 255;
    }
}

// The frame into the staging rows and from them into the frame texture; false when the texture cannot take it
// (the staging rows are converted all the same). Row by row, so each staging row is still in the cache when the
// texture takes it.
bool ConvertIntoFrameTexture(const uint8_t* frame) {
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    const bool locked =
        TextureHolds(g_FrameTexture, kFrameWidth, kFrameHeight) && platform::LockTexture(g_FrameTexture, &bits, &pitch);
    for (int32_t r = 0; r < kFrameHeight; ++r) {
        ConvertRow(frame, r);
        if (locked)
            std::memcpy(bits + size_t(r) * size_t(pitch), g_PresentStaging + size_t(r) * kFrameWidth * 4,
                        size_t(kFrameWidth) * 4);
    }
    return locked && platform::UnlockTexture(g_FrameTexture);
}

// The windowed movie at its record's place, or else the full-screen movie, over the frame at the same scale.
void DrawMovieOverlay(float scale, float offsetX, float offsetY) {
    if ((g_MovieFlags & kMovieVideo) != 0) {
        if (g_VideoTexture == nullptr) return;
        const EffectRecord& movie = g_Effects[kMovieRecord];
        platform::DrawSprite(g_FrameSprite, g_VideoTexture, {0, 0, kVideoWidth, kVideoHeight}, scale, scale,
                             float(movie.x) * scale + offsetX, float(movie.y) * scale + offsetY);
    } else if ((g_MovieFlags & kMovieFullScreen) != 0) {
        if (g_FullScreenMovieTexture == nullptr) return;
        platform::DrawSprite(g_FrameSprite, g_FullScreenMovieTexture, {0, 0, kFrameWidth, kFrameHeight}, scale, scale,
                             offsetX, offsetY);
    }
}

// The movie's own window, over everything, stretched to its rectangle.
void DrawWindowedMovie(float scale, float offsetX, float offsetY) {
    if (g_WindowedMovieShown == 0 || g_WindowedMovieTexture == nullptr) return;
    int32_t width = 0, height = 0;
    platform::GetTextureSize(g_WindowedMovieTexture, &width, &height);
    if (width <= 0 || height <= 0) return;
    const WindowedMovieRect& r = g_WindowedMovieRect;
    platform::DrawSprite(g_FrameSprite, g_WindowedMovieTexture, {0, 0, width, height},
                         float(r.width) / float(width) * scale, float(r.height) / float(height) * scale,
                         float(r.x) * scale + offsetX, float(r.y) * scale + offsetY);
}

platform::RasterStatus ReadRasterStatus() {
    return g_Direct3DDevice != nullptr ? platform::GetRasterStatus(g_Direct3DDevice)
                                       : platform::RasterStatus::Unreadable;
}

// Until the scan enters the vertical blank, for one frame period at most; a status that cannot be read ends it.
void WaitForVerticalBlank() {
    uint32_t start = platform::TimeGetTime();
    while (ReadRasterStatus() == platform::RasterStatus::OutsideVerticalBlank) {
        if (platform::TimeGetTime() - start >= kVerticalBlankWaitMs) return;
        platform::Sleep(0);
    }
}

} // namespace

int32_t InitDirect3D(platform::WindowHandle window, int32_t width, int32_t height, bool fullScreen) {
    ReleaseDirect3D();
    g_PresentWindow = window;
    g_Direct3D = platform::CreatePresentSystem();
    if (g_Direct3D == nullptr) return 1;
    FillPresentParameters(width, height, !fullScreen);
    if (!CreateDevice()) return 2;
    if (!CreateFrameSprite()) return 3;
    if (!CreateFrameTexture()) return 4;
    CreateVideoTexture(kVideoTextureWidth, kVideoTextureHeight);
    AllocateStaging();
    ResetView();
    return 0;
}

void ReleaseDirect3D() {
    delete[] g_PresentStaging;
    g_PresentStaging = nullptr;
    ReleaseDeviceObjects();
    if (g_Direct3D != nullptr) platform::ReleasePresentSystem(g_Direct3D);
    g_Direct3D = nullptr;
}

bool PresentFrameDirect3D(const uint8_t* frame) {
    if (g_Direct3DDevice == nullptr) {
        RestoreDirect3DDevice();
        return true;
    }
    if (frame == nullptr || g_PresentStaging == nullptr) return false;
    platform::PresentDevice* device = g_Direct3DDevice;
    platform::ClearBackBuffer(device, kOpaqueBlack);
    platform::BeginScene(device);
    platform::SetSpriteFiltering(device, g_ViewScaled != 0);
    // An abandoned frame shows nothing: the scene is closed without a present.
    if (!ConvertIntoFrameTexture(frame) || g_FrameSprite == nullptr || !platform::BeginSprite(g_FrameSprite)) {
        platform::EndScene(device);
        return false;
    }
    float scale = g_ViewScale, offsetX = g_ViewOffsetX, offsetY = g_ViewOffsetY;
    platform::DrawSprite(g_FrameSprite, g_FrameTexture, {0, 0, kFrameWidth, kFrameHeight}, scale, scale, offsetX,
                         offsetY);
    DrawMovieOverlay(scale, offsetX, offsetY);
    DrawWindowedMovie(scale, offsetX, offsetY);
    platform::EndSprite(g_FrameSprite);
    WaitForVerticalBlank();
    platform::EndScene(device);
    if (platform::PresentBackBuffer(device) == platform::DeviceStatus::Lost) RestoreDirect3DDevice();
    return true;
}

int32_t RestoreDirect3DDevice() {
    if (g_Direct3DDevice == nullptr) return RebuildWindowedDevice();
    if (platform::PresentBackBuffer(g_Direct3DDevice) != platform::DeviceStatus::Lost)
        return g_PresentParameters.windowed ? 1 : FinishDeviceRestore(false);
    if (platform::TestCooperativeLevel(g_Direct3DDevice) == platform::DeviceStatus::NotReset) {
        // The sprite holds on to the device's state: it goes before the reset and is made again after it.
        ReleaseFrameSprite();
        if (platform::ResetPresentDevice(g_Direct3DDevice, g_PresentParameters)) return FinishDeviceRestore(false);
    }
    return RebuildWindowedDevice();
}

bool RecreateWindowedDevice() { return RebuildWindowedDevice() != 0; }

bool ResetDeviceForMode(platform::WindowHandle window, int32_t width, int32_t height, bool fullScreen) {
    FillPresentParameters(width, height, !fullScreen);
    platform::SetMainWindowCaption(window, !fullScreen);
    if (!fullScreen) ResetView();
    ReleaseFrameSprite();
    if (g_Direct3DDevice != nullptr) {
        if (platform::PresentBackBuffer(g_Direct3DDevice) == platform::DeviceStatus::Lost) {
            RestoreDirect3DDevice();
        } else if (!platform::ResetPresentDevice(g_Direct3DDevice, g_PresentParameters)) {
            if (platform::TestCooperativeLevel(g_Direct3DDevice) == platform::DeviceStatus::NotReset)
                platform::ResetPresentDevice(g_Direct3DDevice, g_PresentParameters);
            else
                RecreateWindowedDevice();
        }
        CreateFrameSprite();
    }
    return true;
}

bool SwitchDirect3DScreenMode(platform::WindowHandle window, bool fullScreen, bool stretched, float width,
                              float height) {
    if (!fullScreen) {
        ResetDeviceForMode(window, int32_t(width), int32_t(height), false);
        platform::ResizeMainWindow(window, int32_t(width), int32_t(height));
        g_ViewOffsetX = 0.0f;
        g_ViewOffsetY = 0.0f;
        return true;
    }
    if (!stretched) {
        // The full-screen mode shows the picture unscaled, also when it comes from the wide mode.
        ResetView();
        ResetDeviceForMode(window, int32_t(width), int32_t(height), true);
    } else {
        // Measured from the unscaled picture, so switching to the wide mode again keeps the same view.
        float scale = height / float(kFrameHeight);
        g_ViewScale = scale;
        g_ViewHeight = height;
        g_ViewWidth = float(int32_t(float(kFrameWidth) * scale));
        g_ViewOffsetX = (width - g_ViewWidth) * 0.5f;
        ResetDeviceForMode(window, int32_t(width), int32_t(height), true);
        g_ViewScaled = 1;
    }
    // A device that refused the mode was rebuilt windowed: the picture and the window follow it.
    if (g_PresentParameters.windowed) {
        ResetView();
        platform::SetMainWindowCaption(window, true);
    }
    return true;
}

void LeaveFullScreenMinimised(platform::WindowHandle window) { LeaveFullScreenToWindow(window, true); }

void LeaveFullScreenToWindow(platform::WindowHandle window, bool minimise) {
    g_FullScreen = 0;
    SwitchDirect3DScreenMode(window, false, false, float(kFrameWidth), float(kFrameHeight));
    platform::SetMainWindowCaption(window, true);
    platform::SetFocus(window);
    platform::PlaceWindow(window, g_WindowedRect.x, g_WindowedRect.y, g_WindowedRect.w, g_WindowedRect.h, false, false);
    platform::ShowMainWindow(window, platform::ShowKind::Show);
    if (minimise) platform::ShowMainWindow(window, platform::ShowKind::Minimise);
}

bool CreateVideoTexture(int32_t width, int32_t height) {
    std::lock_guard<std::mutex> hold(g_MovieTextureMutex);
    ReleaseTexture(g_VideoTexture);
    g_VideoTexture = platform::CreatePresentTexture(g_Direct3DDevice, width, height);
    return g_VideoTexture != nullptr;
}

bool CreateMovieTexture(int32_t width, int32_t height) {
    std::lock_guard<std::mutex> hold(g_MovieTextureMutex);
    ReleaseTexture(g_FullScreenMovieTexture);
    g_FullScreenMovieTexture = platform::CreatePresentTexture(g_Direct3DDevice, width, height);
    return g_FullScreenMovieTexture != nullptr;
}

bool CreateWindowedMovieTexture(int32_t width, int32_t height) {
    std::lock_guard<std::mutex> hold(g_MovieTextureMutex);
    ReleaseTexture(g_WindowedMovieTexture);
    g_WindowedMovieTexture = platform::CreatePresentTexture(g_Direct3DDevice, width, height);
    g_WindowedMovieWidth = g_WindowedMovieTexture != nullptr ? width : 0;
    g_WindowedMovieHeight = g_WindowedMovieTexture != nullptr ? height : 0;
    return g_WindowedMovieTexture != nullptr;
}

void ReleaseWindowedMovieTexture() {
    std::lock_guard<std::mutex> hold(g_MovieTextureMutex);
    g_WindowedMovieShown = 0;
    ReleaseTexture(g_WindowedMovieTexture);
    g_WindowedMovieWidth = 0;
    g_WindowedMovieHeight = 0;
}

bool IsOutsideVerticalBlank() { return ReadRasterStatus() != platform::RasterStatus::InVerticalBlank; }

bool WindowToGamePoint(int32_t* x, int32_t* y) {
    if (g_ViewScaled == 0) return true;
    float offset = g_ViewOffsetX;
    if (float(*x) < offset || float(*x) > float(kWideWidth) - offset) return false;
    *x = int32_t((double(*x) - double(offset)) * kWideToGame);
    *y = int32_t(double(*y) * kWideToGame);
    return true;
}

bool GameToWindowPoint(int32_t* x, int32_t* y) {
    if (g_ViewScaled == 0) return true;
    float scale = g_ViewScale;
    *x = int32_t(float(*x) * scale + float(g_ViewOffsetX));
    *y = int32_t(float(*y) * scale);
    return true;
}
