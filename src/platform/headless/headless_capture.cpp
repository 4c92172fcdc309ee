// Frame dumps: the back buffer presented last when a logic frame ends, written as a PNG (top row first).
#include "platform/headless/headless_present.h"
#include "platform/headless/headless_state.h"
#include "platform/posix/present_memory.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace headless {

namespace {
PresentedFrame BlackFrame() {
    PresentedFrame frame;
    frame.pixels.assign(size_t(frame.width) * size_t(frame.height), 0xFF000000u);
    return frame;
}
PresentedFrame g_LastPresented = BlackFrame();
std::mutex g_PresentedMutex;
} // namespace

bool WritePng(const std::string& path, const PresentedFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() != size_t(frame.width) * size_t(frame.height))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = png != nullptr && info != nullptr;
    std::vector<uint8_t> row(size_t(frame.width) * 3);
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, uint32_t(frame.width), uint32_t(frame.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int32_t y = 0; y < frame.height; ++y) {
            const uint32_t* source = frame.pixels.data() + size_t(y) * size_t(frame.width);
            for (int32_t x = 0; x < frame.width; ++x) {
                row[size_t(x) * 3] = uint8_t(source[x] >> 16);
                row[size_t(x) * 3 + 1] = uint8_t(source[x] >> 8);
                row[size_t(x) * 3 + 2] = uint8_t(source[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

// After logic frame `frame`: the dumps asked for it.
void WriteDumpsForFrame(uint32_t frame) {
    const Options& options = State().options;
    for (const auto& [dumpFrame, path] : options.dumps) {
        if (dumpFrame != frame) continue;
        std::lock_guard<std::mutex> hold(g_PresentedMutex);
        if (!WritePng(path, g_LastPresented))
            std::fprintf(stderr, "advengine-headless: cannot write %s\n", path.c_str());
    }
}

// The reset of the backend: no frame presented yet, and none of the device's hooks.
void ForgetPresentedFrame() {
    {
        std::lock_guard<std::mutex> hold(g_PresentedMutex);
        g_LastPresented = BlackFrame();
    }
    ForgetPresentHooks();
}

PresentedFrame LastPresentedFrame() {
    std::lock_guard<std::mutex> hold(g_PresentedMutex);
    return g_LastPresented;
}

void KeepPresentedFrame(std::vector<uint32_t>* back, int32_t width, int32_t height) {
    std::lock_guard<std::mutex> hold(g_PresentedMutex);
    g_LastPresented.width = width;
    g_LastPresented.height = height;
    // A swap, not a copy of the frame; a kept frame of another size is replaced by one of the back buffer's.
    if (g_LastPresented.pixels.size() != back->size()) g_LastPresented.pixels.assign(back->size(), 0);
    g_LastPresented.pixels.swap(*back);
}

} // namespace headless

// What the window shows is the frame the dumps write.
void GdiCopyRect(WindowHandle, const uint8_t* surface, int32_t surfaceWidth, int32_t surfaceHeight, int32_t x,
                 int32_t y, int32_t width, int32_t height) {
    std::lock_guard<std::mutex> hold(headless::g_PresentedMutex);
    headless::PresentedFrame& f = headless::g_LastPresented;
    memory::CopySurfaceRect(f.pixels.data(), f.width, f.height, surface, surfaceWidth, surfaceHeight, x, y, width,
                            height);
}

void GdiFillBlack(WindowHandle, int32_t x, int32_t y, int32_t width, int32_t height) {
    std::lock_guard<std::mutex> hold(headless::g_PresentedMutex);
    headless::PresentedFrame& f = headless::g_LastPresented;
    memory::FillBlackRect(f.pixels.data(), f.width, f.height, x, y, width, height);
}

} // namespace platform
