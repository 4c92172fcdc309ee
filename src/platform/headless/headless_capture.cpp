// Frame dumps: the frame presented after a logic frame, written as a PNG (top row first).
#include "platform/headless/headless_state.h"
#include "platform/present.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace headless {

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 600;
std::vector<uint8_t> g_LastPresented(size_t(kWidth) * kHeight * 3, 0);
std::mutex g_PresentedMutex;
} // namespace

bool WritePng(const std::string& path, const uint8_t* layer) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = png != nullptr && info != nullptr;
    std::vector<uint8_t> row(size_t(kWidth) * 3);
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* source = layer + size_t(kHeight - 1 - y) * kWidth * 3;
            for (int x = 0; x < kWidth; ++x) {
                row[size_t(x) * 3] = source[x * 3 + 2];
                row[size_t(x) * 3 + 1] = source[x * 3 + 1];
                row[size_t(x) * 3 + 2] = source[x * 3];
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
        if (!WritePng(path, g_LastPresented.data()))
            std::fprintf(stderr, "advengine-headless: cannot write %s\n", path.c_str());
    }
}

void ForgetPresentedFrame() {
    std::lock_guard<std::mutex> hold(g_PresentedMutex);
    std::fill(g_LastPresented.begin(), g_LastPresented.end(), 0);
}

const std::vector<uint8_t>& LastPresentedFrame() { return g_LastPresented; }

} // namespace headless

void OfferPresentedFrame(const uint8_t* layer) {
    std::lock_guard<std::mutex> hold(headless::g_PresentedMutex);
    std::memcpy(headless::g_LastPresented.data(), layer, headless::g_LastPresented.size());
}

} // namespace platform
