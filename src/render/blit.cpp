/*
 * Cuts a rectangle down to the part both planes contain and blends it row by row. BlitRect clips
 * in offsets from the rectangle's corner and turns each top-down row into a byte offset in the
 * bottom-up planes. BlendRun then splits the row into the multiples of 8 bytes that the kernels
 * accept.
 */
#include "render/blit.h"

#include "common/types.h"
#include "render/blend.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t Kernel(uint8_t* d, const uint8_t* s, const uint8_t* m, int32_t bytes, int32_t alpha, BlitBlend blend) {
    switch (blend) {
    case BlitBlend::Masked: return MmxMaskedBlend(d, s, m, bytes, alpha);
    case BlitBlend::MaskedRounded: return MmxMaskedBlendRounded(d, s, m, bytes, alpha);
    case BlitBlend::CrossFade: return MmxCrossFade(d, s, bytes, alpha);
    }
    // Any result but kBlendDone keeps BlendRun from copying its scratch bytes back.
    return kBlendBadCount;
}

} // namespace

void BlendRun(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t bytes, int32_t alpha,
              BlitBlend blend) {
    if (bytes <= 0) return;
    int32_t whole = bytes & ~7;
    if (whole > 0) Kernel(destination, source, mask, whole, alpha, blend);
    int32_t tail = bytes - whole;
    if (tail == 0) return;
    // A tail of 6 bytes is padded with two zeros, so nothing past the end of the run is read or
    // written; the blended padding is dropped.
    uint8_t d[8] = {}, s[8] = {}, m[8] = {};
    std::memcpy(d, destination + whole, size_t(tail));
    std::memcpy(s, source + whole, size_t(tail));
    if (mask != nullptr) std::memcpy(m, mask + whole, size_t(tail));
    if (Kernel(d, s, m, 8, alpha, blend) == kBlendDone) std::memcpy(destination + whole, d, size_t(tail));
}

void BlitRect(const TargetPlane& target, const SourcePlane& source, int32_t x, int32_t y, int32_t w, int32_t h,
              int32_t sx, int32_t sy, int32_t alpha, int32_t k0, BlitBlend blend) {
    // 3 and 8 share no factor, so only widths divisible by 8 pass. Clipping can still leave other
    // byte counts: w = 16 at x = -3 keeps 13 columns, 39 bytes, which BlendRun splits into 32 and
    // 7.
    if (w <= 0 || h <= 0 || (int64_t(w) * 3) % 8 != 0) return;
    if (target.pixels == nullptr || source.pixels == nullptr) return;
    if (blend != BlitBlend::CrossFade && source.mask == nullptr) return;
    alpha = std::clamp(alpha, 0, 256);
    // Columns: what lies inside both the source row and the target row.
    int64_t left = std::max<int64_t>({0, -int64_t(sx), -int64_t(x)});
    int64_t right = std::min<int64_t>({int64_t(w), int64_t(source.width) - sx, int64_t(target.width) - x});
    if (right <= left) return;
    // Rows: likewise, so a script's huge height costs only the rows that exist.
    const int64_t first = std::max<int64_t>({int64_t(k0), -int64_t(sy), -int64_t(y)});
    const int64_t last = std::min<int64_t>({int64_t(k0) + h, int64_t(source.height) - sy, int64_t(target.height) - y});
    for (int64_t k = first; k < last; ++k) {
        int64_t sourceRow = int64_t(sy) + k, targetRow = int64_t(y) + k;
        // The top row lies last in memory: in an 800 x 600 plane it starts at byte 599 * 800 * 3 =
        // 1437600. The mask has the same layout, so it shares this offset.
        size_t from = size_t(((source.height - 1 - sourceRow) * source.width + sx + left) * 3);
        size_t to = size_t(((target.height - 1 - targetRow) * target.width + x + left) * 3);
        BlendRun(target.pixels + to, source.pixels + from, source.mask != nullptr ? source.mask + from : nullptr,
                 int32_t((right - left) * 3), alpha, blend);
    }
}

TargetPlane FrameTarget(uint8_t* layer) { return TargetPlane{layer, kFrameWidth, kFrameHeight}; }

SourcePlane LayerSource(const uint8_t* layer, const uint8_t* mask) {
    return SourcePlane{layer, mask, kFrameWidth, kFrameHeight};
}
