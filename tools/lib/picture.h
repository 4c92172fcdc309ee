// Pictures for fixtures and the sample game: the layer layout (blue, green, red; rows bottom-up) with an alpha
// plane, their run-length packing, and a few procedural shapes with soft edges.
#pragma once
#include "lib/archive_writer.h"

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> colour; // 3 bytes a pixel in buffer order
    std::vector<uint8_t> alpha;  // 1 byte a pixel
};

// Coordinates here count y from the top, as on screen.
Picture MakePicture(int32_t width, int32_t height, Rgb fill, uint8_t alpha);
void SetPixel(Picture* p, int32_t x, int32_t y, Rgb c, uint8_t alpha);
Rgb GetPixel(const Picture& p, int32_t x, int32_t y);
uint8_t GetAlpha(const Picture& p, int32_t x, int32_t y);

void FillGradient(Picture* p, Rgb from, Rgb to, bool vertical);
void FillBands(Picture* p, const std::vector<Rgb>& colours, bool vertical);
// Shapes blend over what is there by their coverage; the edge fades over `soft` pixels.
void DrawEllipse(Picture* p, int32_t cx, int32_t cy, int32_t rx, int32_t ry, Rgb c, uint8_t alpha, int32_t soft);
void DrawRect(Picture* p, int32_t x, int32_t y, int32_t w, int32_t h, Rgb c, uint8_t alpha, int32_t soft);
// Number cells: the digits 0 to 9 and then a separator ("/"), each in a cell of w x h from (x, y) rightwards,
// drawn in solid blocks as large as the cell allows (5 x 7 blocks with a margin).
void DrawDigitCells(Picture* p, int32_t x, int32_t y, int32_t w, int32_t h, Rgb c, uint8_t alpha);
constexpr int32_t kDigitCellCount = 11;

// Grey rule images of wipes: "horizontal", "vertical", "radial", "diagonal", "blinds".
bool FillRamp(Picture* p, const std::string& kind);

// The packing: groups of a flag byte and up to eight items; an item with its bit set carries a run count.
Bytes PackRunLength3(const Picture& p);
Bytes PackRunLength4(const Picture& p);

// A parsed colour "rrggbb".
bool ParseRgb(const std::string& text, Rgb* c);
