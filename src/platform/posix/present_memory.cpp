// The back buffer, textures and sprite draws of the presentation device, in plain memory for both backends.
//
// Sprite sampling: each back-buffer pixel whose centre lies in the scaled rectangle takes the source at that
// centre mapped back through the scale. With point sampling that is the source pixel under it; with smooth
// sampling the four nearest source pixels are weighted by distance (in 1/256 steps), the edges clamped. At scale
// 1.0 on whole-pixel offsets both give the source pixels unchanged.
#include "platform/posix/present_memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace memory {

// One set of faults serves the whole process, so a fault stays set for every device and texture
// until it is taken back.
Faults& InjectedFaults() {
    static Faults faults;
    return faults;
}

namespace {

// Both sides must be 1 to 4096, which bounds a picture at 16,777,216 pixels and keeps a row's byte
// count well inside int32_t.
bool SizeInRange(int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide;
}

// n & (n - 1) drops the lowest set bit: 512 leaves 0, while 800 leaves 768. Zero would pass that
// test, hence the n > 0.
bool IsPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// For destination pixels [first, first + count) along one axis: the source index below the sample and the weight
// of the one after it.
void BuildAxis(int32_t first, int32_t count, double origin, double scale, int32_t sourceLength, bool smooth,
               std::vector<int32_t>* index, std::vector<uint16_t>* weight) {
    index->resize(size_t(count));
    weight->resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        // The 0.5 takes the pixel's centre. With origin 0 and scale 2, destination pixel 3 gives u
        // = 1.75, so point sampling takes source 1. Smooth sampling measures from source centres:
        // u = 1.25, index 1, weight 64.
        double u = (double(first + i) + 0.5 - origin) / scale;
        int32_t at = 0;
        uint16_t w = 0;
        if (smooth) {
            u -= 0.5;
            // At both edges the weight stays 0, and DrawSprite reads the following source pixel
            // only for a nonzero weight, so nothing past the source rectangle is touched.
            if (u <= 0.0) {
                at = 0;
            } else if (u >= double(sourceLength - 1)) {
                at = sourceLength - 1;
            } else {
                at = int32_t(std::floor(u));
                w = uint16_t(std::lround((u - double(at)) * 256.0));
                // A fraction such as 0.999 rounds up to 256. It becomes the next index with weight
                // 0, which keeps weights in 0 to 255; the next index exists because u is below
                // sourceLength - 1.
                if (w == 256) {
                    ++at;
                    w = 0;
                }
            }
        } else {
            at = int32_t(std::floor(u));
            if (at < 0) at = 0;
            if (at > sourceLength - 1) at = sourceLength - 1;
        }
        (*index)[size_t(i)] = at;
        (*weight)[size_t(i)] = w;
    }
}

// Mixes all four channels, alpha included, by weights that add up to 256. The 128 rounds: 0 and
// 255 at w = 64 give 16448 >> 8 = 64. The largest sum, 65408, still shifts down to 255, so no
// channel spills into its neighbour.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t ca = (a >> shift) & 0xFFu, cb = (b >> shift) & 0xFFu;
        out |= ((ca * (256u - w) + cb * w + 128u) >> 8) << shift;
    }
    return out;
}

// Source-alpha blending; the back buffer keeps no alpha of its own (it is shown opaque).
uint32_t Blend(uint32_t source, uint32_t target) {
    uint32_t alpha = source >> 24;
    if (alpha == 255u) return source;
    if (alpha == 0u) return target | 0xFF000000u;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t s = (source >> shift) & 0xFFu, t = (target >> shift) & 0xFFu;
        // The 127 rounds the division by 255 to nearest: source 200 over target 100 at alpha 128
        // is 38427 / 255 = 150.
        out |= ((s * alpha + t * (255u - alpha) + 127u) / 255u) << shift;
    }
    return out;
}

// True when the columns map one to one onto consecutive source pixels: the unscaled draw on whole pixels.
bool ColumnsAreDirect(const std::vector<int32_t>& index, const std::vector<uint16_t>& weight) {
    // Comparing with index[0] + i lets a draw start anywhere in the source; DrawSprite then adds
    // index[0] to the row pointer once.
    for (size_t i = 0; i < index.size(); ++i)
        if (weight[i] != 0 || index[i] != index[0] + int32_t(i)) return false;
    return true;
}

// One row of the unscaled draw; a row with no translucent pixel (the common frame) is a plain copy. With a clear
// colour the row is first cleared to it, unless the copy covers it anyway.
void BlendRow(uint32_t* target, const uint32_t* source, size_t count, const uint32_t* clearColour) {
    // ANDs all pixels together, two at a time: the alpha byte stays 0xFF only if every pixel has
    // it. The halves are folded afterwards, so byte order doesn't matter, and memcpy allows a row
    // that isn't 8-byte aligned.
    uint64_t pairs = ~uint64_t(0);
    size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        uint64_t two = 0;
        std::memcpy(&two, source + i, 8);
        pairs &= two;
    }
    uint32_t opaque = uint32_t(pairs) & uint32_t(pairs >> 32) & 0xFF000000u;
    for (; i < count; ++i) opaque &= source[i];
    if (opaque == 0xFF000000u) {
        std::copy(source, source + count, target);
        return;
    }
    // The clear has to come before the loop, because Blend reads the target under translucent
    // pixels.
    if (clearColour != nullptr) std::fill(target, target + count, *clearColour);
    for (size_t i = 0; i < count; ++i) target[i] = Blend(source[i], target[i]);
}

} // namespace

// Costs nothing when no clear is pending, so callers may call it freely. Drawing before it would
// let the late fill wipe out what was drawn.
void SettleClear(PresentDevice* device) {
    if (!device->clearPending) return;
    device->clearPending = false;
    std::fill(device->back.begin(), device->back.end(), device->clearColour);
}

// The size is checked before the allocation, so a refusal leaves nothing to free and the result of
// ResizeBackBuffer can be ignored. The caller owns the device.
PresentDevice* NewDevice(WindowHandle window, DeviceKind kind, const PresentParameters& parameters) {
    if (!SizeInRange(parameters.backBufferWidth, parameters.backBufferHeight)) return nullptr;
    auto* device = new PresentDevice;
    device->window = window;
    device->kind = kind;
    ResizeBackBuffer(device, parameters);
    return device;
}

// A refused size leaves the old picture and parameters as they were. A valid one drops the
// picture, any pending clear and an open scene, but keeps settings such as the filtering.
bool ResizeBackBuffer(PresentDevice* device, const PresentParameters& parameters) {
    if (!SizeInRange(parameters.backBufferWidth, parameters.backBufferHeight)) return false;
    device->parameters = parameters;
    device->back.assign(size_t(parameters.backBufferWidth) * size_t(parameters.backBufferHeight), 0xFF000000u);
    device->clearPending = false;
    device->inScene = false;
    device->drawn = false;
    return true;
}

namespace {
// The ends are exclusive, and x1 <= x0 or y1 <= y0 means empty; the loops over a span then run
// zero times.
struct Span {
    int32_t x0, y0, x1, y1;
};
Span Clip(int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The sums are made in 64 bits because x + w could overflow int32_t. A negative size counts as
    // 0. For width 800, x = -10 and w = 30 give columns 0 to 19.
    const int64_t x1 = std::min<int64_t>(int64_t(x) + std::max(w, 0), width);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + std::max(h, 0), height);
    return Span{std::max(x, 0), std::max(y, 0), int32_t(x1), int32_t(y1)};
}
} // namespace

void CopySurfaceRect(uint32_t* pixels, int32_t width, int32_t height, const uint8_t* surface, int32_t surfaceWidth,
                     int32_t surfaceHeight, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (pixels == nullptr || surface == nullptr) return;
    const Span s = Clip(std::min(width, surfaceWidth), std::min(height, surfaceHeight), x, y, w, h);
    for (int32_t row = s.y0; row < s.y1; ++row) {
        // The surface stores its bottom row first: with height 600, picture row 0 is read from
        // stored row 599. Its rows follow each other without padding, three bytes a pixel in blue,
        // green, red order.
        const uint8_t* from = surface + (size_t(surfaceHeight - 1 - row) * size_t(surfaceWidth) + size_t(s.x0)) * 3;
        uint32_t* to = pixels + size_t(row) * size_t(width);
        for (int32_t col = s.x0; col < s.x1; ++col, from += 3)
            to[col] = 0xFF000000u | uint32_t(from[2]) << 16 | uint32_t(from[1]) << 8 | from[0];
    }
}

void FillBlackRect(uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (pixels == nullptr) return;
    const Span s = Clip(width, height, x, y, w, h);
    for (int32_t row = s.y0; row < s.y1; ++row)
        for (int32_t col = s.x0; col < s.x1; ++col) pixels[size_t(row) * size_t(width) + size_t(col)] = 0xFF000000u;
}

} // namespace memory

// Only notes the colour, so a second clear before any draw simply replaces the first. The alpha is
// forced to opaque, as everywhere in the back buffer.
void ClearBackBuffer(PresentDevice* device, uint32_t argb) {
    if (device == nullptr) return;
    device->clearPending = true;
    device->clearColour = argb | 0xFF000000u;
}

bool BeginScene(PresentDevice* device) {
    if (device == nullptr || device->inScene) return false;
    device->inScene = true;
    return true;
}

// Only a scene that was really open counts as drawn; a stray call changes nothing.
void EndScene(PresentDevice* device) {
    if (device == nullptr || !device->inScene) return;
    device->inScene = false;
    device->drawn = true;
}

void SetSpriteFiltering(PresentDevice* device, bool smooth) {
    if (device != nullptr) device->smooth = smooth;
}

PresentTexture* CreatePresentTexture(PresentDevice* device, int32_t width, int32_t height) {
    const memory::Faults& faults = memory::InjectedFaults();
    if (device == nullptr || !memory::SizeInRange(width, height) || faults.noTexture) return nullptr;
    if (faults.powerOfTwoTexturesOnly && !(memory::IsPowerOfTwo(width) && memory::IsPowerOfTwo(height))) return nullptr;
    auto* texture = new PresentTexture;
    texture->width = width;
    texture->height = height;
    // Pixels start at 0, fully transparent, so a texture drawn before it is filled leaves the back
    // buffer's colours alone.
    texture->pixels.assign(size_t(width) * size_t(height), 0);
    return texture;
}

// The texture must be unlocked and out of use by now, since destroying a held mutex is undefined.
void ReleasePresentTexture(PresentTexture* texture) { delete texture; }

void GetTextureSize(const PresentTexture* texture, int32_t* width, int32_t* height) {
    *width = texture != nullptr ? texture->width : 0;
    *height = texture != nullptr ? texture->height : 0;
}

// Success returns with the mutex still held, so the same thread must call UnlockTexture; drawing
// the texture from that thread in between would deadlock. On failure the mutex isn't taken and the
// outputs stay unset.
bool LockTexture(PresentTexture* texture, uint8_t** bits, int32_t* pitch) {
    if (texture == nullptr || memory::InjectedFaults().lockFails) return false;
    texture->access.lock();
    *bits = reinterpret_cast<uint8_t*>(texture->pixels.data());
    *pitch = texture->width * 4;
    return true;
}

bool UnlockTexture(PresentTexture* texture) {
    if (texture == nullptr) return false;
    texture->access.unlock();
    return true;
}

PresentSprite* CreateSprite(PresentDevice* device) {
    if (device == nullptr || memory::InjectedFaults().noSprite) return nullptr;
    auto* sprite = new PresentSprite;
    // The sprite borrows the device and doesn't own it, so the device must outlive the draws.
    sprite->device = device;
    return sprite;
}

void ReleaseSprite(PresentSprite* sprite) { delete sprite; }

bool BeginSprite(PresentSprite* sprite) {
    if (sprite == nullptr || sprite->begun) return false;
    sprite->begun = true;
    return true;
}

void EndSprite(PresentSprite* sprite) {
    if (sprite != nullptr) sprite->begun = false;
}

void DrawSprite(PresentSprite* sprite, PresentTexture* texture, const SourceRect& source, float scaleX, float scaleY,
                float x, float y) {
    // Written as !(scale > 0) so that NaN is refused along with zero and negative scales.
    if (sprite == nullptr || !sprite->begun || texture == nullptr || !(scaleX > 0.0f) || !(scaleY > 0.0f)) return;
    PresentDevice* device = sprite->device;
    std::lock_guard<std::mutex> hold(texture->access);
    int32_t left = std::max(source.left, 0), top = std::max(source.top, 0);
    int32_t right = std::min(source.right, texture->width), bottom = std::min(source.bottom, texture->height);
    if (right <= left || bottom <= top) return;
    int32_t width = right - left, height = bottom - top;
    int32_t backWidth = device->parameters.backBufferWidth, backHeight = device->parameters.backBufferHeight;
    // The pixels whose centres lie inside the scaled rectangle.
    auto first = [](double start) { return int32_t(std::ceil(start - 0.5)); };
    // The end is exclusive: x = 10, width 3 and scale 1.5 end at 14.5, giving pixels 10 to 13.
    // Rectangles that share an edge therefore neither overlap nor leave a gap.
    int32_t x0 = std::max(first(x), 0), x1 = std::min(first(double(x) + double(width) * scaleX), backWidth);
    int32_t y0 = std::max(first(y), 0), y1 = std::min(first(double(y) + double(height) * scaleY), backHeight);
    if (x1 <= x0 || y1 <= y0) return;
    // The tables start at the clipped x0 but keep the unclipped origin x, so a sprite partly off
    // screen stays in place: x = -4 at scale 1 maps column 0 to source 4.
    memory::BuildAxis(x0, x1 - x0, x, scaleX, width, device->smooth, &device->columnIndex, &device->columnWeight);
    memory::BuildAxis(y0, y1 - y0, y, scaleY, height, device->smooth, &device->rowIndex, &device->rowWeight);
    const bool direct = memory::ColumnsAreDirect(device->columnIndex, device->columnWeight);
    // A pending clear is folded into the rows when the draw covers the whole buffer row for row.
    const bool coversAll =
        direct && x0 == 0 && x1 == backWidth && y0 == 0 && y1 == backHeight &&
        std::all_of(device->rowWeight.begin(), device->rowWeight.end(), [](uint16_t w) { return w == 0; });
    const uint32_t* clearColour = nullptr;
    // Lowering the flag here hands the clear to BlendRow and makes SettleClear below do nothing.
    // In other cases SettleClear must fill the buffer before the first blend reads it.
    if (device->clearPending && coversAll) {
        clearColour = &device->clearColour;
        device->clearPending = false;
    }
    memory::SettleClear(device);
    for (int32_t row = y0; row < y1; ++row) {
        int32_t v = device->rowIndex[size_t(row - y0)];
        uint32_t wy = device->rowWeight[size_t(row - y0)];
        // The table indexes count from the cut-out rectangle, so top and left are added back to
        // reach the texture's own rows and columns.
        const uint32_t* above = texture->pixels.data() + size_t(top + v) * size_t(texture->width) + size_t(left);
        const uint32_t* below = wy != 0 ? above + texture->width : above;
        uint32_t* target = device->back.data() + size_t(row) * size_t(backWidth);
        if (direct && wy == 0) {
            memory::BlendRow(target + x0, above + device->columnIndex[0], size_t(x1 - x0), clearColour);
            continue;
        }
        for (int32_t column = x0; column < x1; ++column) {
            int32_t u = device->columnIndex[size_t(column - x0)];
            uint32_t wx = device->columnWeight[size_t(column - x0)];
            uint32_t pixel = above[u];
            if (wx != 0 || wy != 0) {
                int32_t next = wx != 0 ? u + 1 : u;
                // Mixes along x in both rows, then between the rows. A zero weight gives its first
                // pixel back exactly, so one formula serves draws smoothed along a single axis
                // too.
                pixel = memory::Mix(memory::Mix(above[u], above[next], wx), memory::Mix(below[u], below[next], wx), wy);
            }
            target[column] = memory::Blend(pixel, target[column]);
        }
    }
}

} // namespace platform
