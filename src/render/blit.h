// The clipped rectangle blit every compositor draws layers with.
#pragma once
#include <cstdint>

// A picture in the layer layout: 3 bytes a pixel, rows bottom-up, `width` x `height` pixels.
struct SourcePlane {
    const uint8_t* pixels;
    const uint8_t* mask; // one byte per colour byte; unused by the cross-fade
    int32_t width;
    int32_t height;
};

struct TargetPlane {
    uint8_t* pixels;
    int32_t width;
    int32_t height;
};

enum class BlitBlend : uint8_t { Masked, MaskedRounded, CrossFade };

// For k = k0 .. k0 + h - 1: the w pixels of source row sy + k from column sx onto target row y + k from column x
// (rows counted from the top). A width whose byte count is not a multiple of 8 draws nothing, as the kernels
// refuse it; then rows and columns outside the source or the target are cut off, and what remains is blended
// exactly as it would be unclipped. The alpha is clamped to 0..256.
void BlitRect(const TargetPlane& target, const SourcePlane& source, int32_t x, int32_t y, int32_t w, int32_t h,
              int32_t sx, int32_t sy, int32_t alpha, int32_t k0, BlitBlend blend = BlitBlend::Masked);

// The 800 x 600 frame as a target.
TargetPlane FrameTarget(uint8_t* layer);
// A full-screen layer and its mask as a source.
SourcePlane LayerSource(const uint8_t* layer, const uint8_t* mask);

// One run of `bytes` bytes through a kernel, any length: the tail shorter than a kernel step goes through an
// 8-byte scratch run, so every byte is blended as the kernel would blend it.
void BlendRun(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t bytes, int32_t alpha,
              BlitBlend blend);
