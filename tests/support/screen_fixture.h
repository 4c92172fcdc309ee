// A fixture for the screens' tests: layers, the twelve one-statement system scripts, the system sounds, and a
// reference of the blend kernels' arithmetic for whole-frame checks.
#pragma once
#include "script/script_text.h"
#include "support/fixtures.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixtures {

constexpr int kCursorSound = 0, kDecideSound = 1, kMenuHoverSound = 3, kMenuDecideSound = 4;

class ScreenTest : public InTempFolder {
protected:
    void SetUp() override;
    void TearDown() override;
    // Whether system sound `which` started since the last look.
    static bool Played(int which);
    // Whether the cursor stands where JumpToScript(n) puts it.
    static bool AtScript(int32_t n);
};

// One byte of a blend at weight w: the difference wraps to 16 bits, the product keeps its low 16, then >> 8.
inline uint8_t BlendStep(uint8_t d, uint8_t s, uint32_t w) { return uint8_t(d + (uint16_t(uint16_t(s - d) * w) >> 8)); }
// The byte offset of screen point (x, y) in a bottom-up picture of width x height pixels.
inline size_t PixelAt(int32_t x, int32_t y, int32_t width = 800, int32_t height = 600) {
    return (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 3;
}
// Rows y to y + h - 1 of `frame` (800 x 600) with the cell of a source picture through its mask at 255, unclipped;
// `maskPerPixel` for a mask of one byte a pixel.
void BlitMaskedReference(std::vector<uint8_t>& frame, const uint8_t* colour, const uint8_t* mask, int32_t x, int32_t y,
                         int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sourceWidth = 800,
                         int32_t sourceHeight = 600, bool maskPerPixel = false);
// A layer of seeded noise.
void FillNoise(uint8_t* bytes, size_t count, uint32_t seed);

} // namespace fixtures
