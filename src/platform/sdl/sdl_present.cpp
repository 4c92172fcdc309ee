// The SDL presentation device: the back buffer is drawn in memory and shown by the render thread through an SDL
// renderer, scaled to the window (or the desktop in full screen) with its aspect kept.
#include "platform/posix/present_memory.h"
#include "platform/sdl/sdl_backend.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// 0: nothing; 1: the renderer's targets were reset; 2: its device was reset.
std::atomic<int32_t> g_RendererReset{0};

// The renderer and its texture belong to the thread that shows the frames, never the main thread; the mode a
// device asks for reaches them at the next frame shown.
struct Screen {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t logicalWidth = 0;
    int32_t logicalHeight = 0;
    bool usesGl = false;
    bool failed = false;
    bool textureStale = false;
};
Screen g_Screen;

int32_t FindRenderDriver(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
    }
    return -1;
}

// OpenGL when the window was made for it (SDL would otherwise re-create the window from this thread), else
// SDL's software renderer.
bool EnsureRenderer(SDL_Window* window) {
    if (g_Screen.renderer != nullptr) return true;
    if (g_Screen.failed) return false;
    int32_t gl = FindRenderDriver("opengl");
    if (gl >= 0 && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0)
        g_Screen.renderer = SDL_CreateRenderer(window, gl, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    g_Screen.usesGl = g_Screen.renderer != nullptr;
    int32_t software = FindRenderDriver("software");
    if (g_Screen.renderer == nullptr && software >= 0)
        g_Screen.renderer = SDL_CreateRenderer(window, software, SDL_RENDERER_SOFTWARE);
    if (g_Screen.renderer == nullptr) {
        g_Screen.failed = true;
        std::fprintf(stderr, "advengine: cannot draw into the window: %s\n", SDL_GetError());
        return false;
    }
    g_Screen.logicalWidth = g_Screen.logicalHeight = 0;
    return true;
}

void DestroyScreen() {
    if (g_Screen.texture != nullptr) SDL_DestroyTexture(g_Screen.texture);
    if (g_Screen.renderer != nullptr) SDL_DestroyRenderer(g_Screen.renderer);
    g_Screen = Screen{};
}

bool EnsureTexture(int32_t width, int32_t height) {
    if (g_Screen.texture != nullptr &&
        (g_Screen.textureStale || g_Screen.textureWidth != width || g_Screen.textureHeight != height)) {
        SDL_DestroyTexture(g_Screen.texture);
        g_Screen.texture = nullptr;
    }
    g_Screen.textureStale = false;
    if (g_Screen.texture == nullptr) {
        g_Screen.texture =
            SDL_CreateTexture(g_Screen.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (g_Screen.texture == nullptr) return false;
        g_Screen.textureWidth = width;
        g_Screen.textureHeight = height;
        SDL_SetTextureBlendMode(g_Screen.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(g_Screen.texture, SDL_ScaleModeLinear);
    }
    return true;
}

void ShowPixels(const uint32_t* back, int32_t width, int32_t height) {
    SDL_Window* window = sdl::MainWindow();
    if (window == nullptr) return;
    std::lock_guard<std::recursive_mutex> hold(sdl::RendererMutex());
    if (!EnsureRenderer(window)) return;
    if (EnsureTexture(width, height)) {
        // The logical size letterboxes the back buffer in the window and maps the mouse back into it.
        if (g_Screen.logicalWidth != width || g_Screen.logicalHeight != height) {
            SDL_RenderSetLogicalSize(g_Screen.renderer, width, height);
            g_Screen.logicalWidth = width;
            g_Screen.logicalHeight = height;
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(g_Screen.texture, nullptr, &pixels, &pitch) == 0) {
            for (int32_t row = 0; row < height; ++row)
                std::memcpy(static_cast<uint8_t*>(pixels) + size_t(row) * size_t(pitch),
                            back + size_t(row) * size_t(width), size_t(width) * 4);
            SDL_UnlockTexture(g_Screen.texture);
        }
        SDL_SetRenderDrawColor(g_Screen.renderer, 0, 0, 0, 255);
        SDL_RenderClear(g_Screen.renderer);
        SDL_RenderCopy(g_Screen.renderer, g_Screen.texture, nullptr, nullptr);
        SDL_RenderPresent(g_Screen.renderer);
    }
    // The context is let go after each frame, so the main thread can take it to tear the renderer down at the end.
    if (g_Screen.usesGl) SDL_GL_MakeCurrent(window, nullptr);
}

void ShowBackBuffer(const PresentDevice* device) {
    ShowPixels(device->back.data(), device->parameters.backBufferWidth, device->parameters.backBufferHeight);
}

// What the plain path has put into the window, shown after each of its blits.
std::vector<uint32_t> g_GdiPicture(size_t(800) * 600, 0xFF000000u);
std::mutex g_GdiMutex;

// A reset renderer: the texture is made again before the next frame.
void TakeRendererReset() {
    if (g_RendererReset.exchange(0) == 0) return;
    std::lock_guard<std::recursive_mutex> hold(sdl::RendererMutex());
    g_Screen.textureStale = true;
}

} // namespace

namespace sdl {

std::recursive_mutex& RendererMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

void NoteRendererReset(bool deviceReset) {
    int32_t kind = deviceReset ? 2 : 1;
    int32_t seen = g_RendererReset.load();
    while (seen < kind && !g_RendererReset.compare_exchange_weak(seen, kind)) {
    }
}

} // namespace sdl

PresentSystem* CreatePresentSystem() { return new PresentSystem; }

void ReleasePresentSystem(PresentSystem* devices) {
    {
        std::lock_guard<std::recursive_mutex> hold(sdl::RendererMutex());
        DestroyScreen();
    }
    delete devices;
}

// Every kind draws alike here: the renderer is chosen when the render thread first shows a frame.
PresentDevice* CreatePresentDevice(PresentSystem* devices, WindowHandle focus, DeviceKind kind,
                                   const PresentParameters& parameters) {
    if (devices == nullptr || focus == 0 || sdl::MainWindow() == nullptr) return nullptr;
    PresentDevice* device = memory::NewDevice(focus, kind, parameters);
    if (device == nullptr) return nullptr;
    TakeRendererReset();
    sdl::SetFullScreenDesktop(!parameters.windowed);
    return device;
}

void ReleasePresentDevice(PresentDevice* device) { delete device; }

bool ResetPresentDevice(PresentDevice* device, const PresentParameters& parameters) {
    if (device == nullptr || !memory::ResizeBackBuffer(device, parameters)) return false;
    device->lost = false;
    TakeRendererReset();
    sdl::SetFullScreenDesktop(!parameters.windowed);
    return true;
}

// SDL's renderer comes back from either reset once its texture is made again, so a lost device is always resettable.
DeviceStatus TestCooperativeLevel(PresentDevice* device) {
    if (device == nullptr) return DeviceStatus::Lost;
    return device->lost || g_RendererReset.load() != 0 ? DeviceStatus::NotReset : DeviceStatus::Ok;
}

// The main thread never draws: a present there (the restore path's probe) only reports the state.
DeviceStatus PresentBackBuffer(PresentDevice* device) {
    if (device == nullptr) return DeviceStatus::Lost;
    if (g_RendererReset.load() != 0) device->lost = true;
    if (device->lost) return DeviceStatus::Lost;
    if (!device->drawn) return DeviceStatus::Ok;
    device->drawn = false;
    memory::SettleClear(device);
    if (!sdl::IsMainThread()) ShowBackBuffer(device);
    return DeviceStatus::Ok;
}

// SDL does not tell where the scan is; its renderer waits for the vertical blank in the present instead.
RasterStatus GetRasterStatus(PresentDevice*) { return RasterStatus::Unreadable; }

void GdiCopyRect(WindowHandle, const uint8_t* surface, int32_t surfaceWidth, int32_t surfaceHeight, int32_t x,
                 int32_t y, int32_t width, int32_t height) {
    std::lock_guard<std::mutex> hold(g_GdiMutex);
    memory::CopySurfaceRect(g_GdiPicture.data(), 800, 600, surface, surfaceWidth, surfaceHeight, x, y, width, height);
    ShowPixels(g_GdiPicture.data(), 800, 600);
}

void GdiFillBlack(WindowHandle, int32_t x, int32_t y, int32_t width, int32_t height) {
    std::lock_guard<std::mutex> hold(g_GdiMutex);
    memory::FillBlackRect(g_GdiPicture.data(), 800, 600, x, y, width, height);
    ShowPixels(g_GdiPicture.data(), 800, 600);
}

bool SetGdiFullScreen(WindowHandle, bool fullScreen) {
    sdl::SetFullScreenDesktop(fullScreen);
    return true;
}

} // namespace platform
