/*
 * Draws gradients, colour bands, soft-edged shapes and digit cells into an in-memory picture, and
 * packs pictures into a run-length byte stream. The drawing functions count y from the top and one
 * index helper flips it, while the packers walk the buffers directly and so emit the bottom row
 * first. Shapes reach the picture through a coverage blend, whereas gradients, bands and ramps
 * overwrite the colour. A picture has to come from MakePicture, or have buffers of matching size,
 * before it is drawn on.
 */
#include "lib/picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Flips y, because the buffer holds the bottom row first: in a 4 x 3 picture (1, 0) is pixel (3 -
// 1 - 0) * 4 + 1 = 9. Nothing is range-checked here, so callers must do that.
size_t Index(const Picture& p, int32_t x, int32_t y) { return size_t(p.height - 1 - y) * size_t(p.width) + size_t(x); }

// The subtraction runs in int, so b may be below a; clamping t keeps the result between the two.
// From 100 to 200 at 0.25 gives 125.
uint8_t Mix(uint8_t a, uint8_t b, double t) { return uint8_t(std::lround(a + (b - a) * std::clamp(t, 0.0, 1.0))); }

Rgb MixRgb(Rgb a, Rgb b, double t) { return Rgb{Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

// Puts a shape's colour over the pixel by its coverage: colour mixes, alpha grows.
void Cover(Picture* p, int32_t x, int32_t y, Rgb c, uint8_t alpha, double coverage) {
    // The bounds test has to come before GetPixel and GetAlpha, which index without checking.
    // Shapes may therefore hang over the border.
    if (x < 0 || y < 0 || x >= p->width || y >= p->height || coverage <= 0) return;
    double a = alpha / 255.0 * std::min(coverage, 1.0);
    Rgb old = GetPixel(*p, x, y);
    uint8_t oldAlpha = GetAlpha(*p, x, y);
    // A pixel that was fully transparent takes the shape's colour whole, so its hidden colour does
    // not tint a soft edge. Alpha moves towards 255 by the same share: 128 at full coverage over
    // 128 gives 128 + 127 * 0.502, rounded to 192.
    SetPixel(p, x, y, MixRgb(old, c, oldAlpha == 0 ? 1.0 : a), uint8_t(std::lround(oldAlpha + (255 - oldAlpha) * a)));
}

// Three equal pixels and then a different one pack as flag 01, the first colour, 00 02, and the
// second colour with no count.
template <typename Pixel> Bytes Pack(const Picture& p, bool withAlpha, Pixel pixelBytes) {
    Bytes out;
    size_t total = size_t(p.width) * size_t(p.height);
    size_t i = 0;
    while (i < total) {
        // Kept as an index and not a pointer, since the vector may reallocate while the group's
        // items are appended.
        size_t flagAt = out.size();
        out.push_back(0);
        for (int item = 0; item < 8 && i < total; ++item) {
            // The count is stored as run - 1 in two bytes, high byte first, so 65,536 is the
            // longest run that fits; a longer one continues as a new item.
            size_t run = 1;
            while (i + run < total && run < 65536 && pixelBytes(i + run) == pixelBytes(i)) ++run;
            auto bytes = pixelBytes(i);
            out.insert(out.end(), bytes.begin(), bytes.begin() + (withAlpha ? 4 : 3));
            if (run > 1) {
                out[flagAt] |= uint8_t(1u << item);
                out.push_back(uint8_t((run - 1) >> 8));
                out.push_back(uint8_t((run - 1) & 0xFF));
            }
            i += run;
        }
    }
    return out;
}

} // namespace

// Neither size may be negative: the cast to size_t would turn it into a huge allocation.
Picture MakePicture(int32_t width, int32_t height, Rgb fill, uint8_t alpha) {
    Picture p;
    p.width = width;
    p.height = height;
    p.colour.resize(size_t(width) * size_t(height) * 3);
    p.alpha.assign(size_t(width) * size_t(height), alpha);
    for (size_t i = 0; i < p.alpha.size(); ++i) {
        p.colour[i * 3] = fill.b;
        p.colour[i * 3 + 1] = fill.g;
        p.colour[i * 3 + 2] = fill.r;
    }
    return p;
}

// Replaces colour and alpha without blending, and ignores coordinates outside the picture.
void SetPixel(Picture* p, int32_t x, int32_t y, Rgb c, uint8_t alpha) {
    if (x < 0 || y < 0 || x >= p->width || y >= p->height) return;
    size_t i = Index(*p, x, y);
    p->colour[i * 3] = c.b;
    p->colour[i * 3 + 1] = c.g;
    p->colour[i * 3 + 2] = c.r;
    p->alpha[i] = alpha;
}

// The coordinates must lie inside the picture; unlike SetPixel, this does not check them.
Rgb GetPixel(const Picture& p, int32_t x, int32_t y) {
    size_t i = Index(p, x, y);
    return Rgb{p.colour[i * 3 + 2], p.colour[i * 3 + 1], p.colour[i * 3]};
}

uint8_t GetAlpha(const Picture& p, int32_t x, int32_t y) { return p.alpha[Index(p, x, y)]; }

void FillGradient(Picture* p, Rgb from, Rgb to, bool vertical) {
    // Dividing by the size less one lets the last row or column reach `to` exactly; the minimum of
    // 1 avoids a division by zero in a one-pixel picture.
    int32_t span = std::max(1, (vertical ? p->height : p->width) - 1);
    for (int32_t y = 0; y < p->height; ++y)
        for (int32_t x = 0; x < p->width; ++x)
            SetPixel(p, x, y, MixRgb(from, to, double(vertical ? y : x) / span), GetAlpha(*p, x, y));
}

void FillBands(Picture* p, const std::vector<Rgb>& colours, bool vertical) {
    if (colours.empty()) return;
    int32_t length = vertical ? p->height : p->width;
    for (int32_t y = 0; y < p->height; ++y)
        for (int32_t x = 0; x < p->width; ++x) {
            // Multiplying before dividing spreads the remainder: 3 colours over 10 pixels give
            // bands of 4, 3 and 3. The 64-bit product cannot overflow for such sizes.
            size_t band = size_t(int64_t(vertical ? y : x) * int64_t(colours.size()) / std::max(1, length));
            SetPixel(p, x, y, colours[std::min(band, colours.size() - 1)], GetAlpha(*p, x, y));
        }
}

void DrawEllipse(Picture* p, int32_t cx, int32_t cy, int32_t rx, int32_t ry, Rgb c, uint8_t alpha, int32_t soft) {
    if (rx <= 0 || ry <= 0) return;
    double edge = std::max(1, soft);
    for (int32_t y = cy - ry - 1; y <= cy + ry + 1; ++y)
        for (int32_t x = cx - rx - 1; x <= cx + rx + 1; ++x) {
            double dx = (x - cx) / double(rx), dy = (y - cy) / double(ry);
            // The normalised distance is 1 on the rim; scaling by the smaller radius turns the
            // rest into roughly pixels inside it. With both radii 10 and soft 4, a point 8 from
            // the centre gets (1 - 0.8) * 10 / 4 = 0.5 coverage. Outside, the value is negative
            // and Cover drops it.
            double distance = (1.0 - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry);
            Cover(p, x, y, c, alpha, distance / edge);
        }
}

void DrawRect(Picture* p, int32_t x0, int32_t y0, int32_t w, int32_t h, Rgb c, uint8_t alpha, int32_t soft) {
    double edge = std::max(1, soft);
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x) {
            // The nearest side decides, counting its own pixel as 1, so soft 4 gives 0.25, 0.5,
            // 0.75 and then full cover; soft 1 or less is solid.
            int32_t inside = std::min({x - x0 + 1, x0 + w - x, y - y0 + 1, y0 + h - y});
            Cover(p, x, y, c, alpha, inside / edge);
        }
}

bool FillRamp(Picture* p, const std::string& kind) {
    double cx = p->width / 2.0, cy = p->height / 2.0, maxR = std::sqrt(cx * cx + cy * cy);
    for (int32_t y = 0; y < p->height; ++y)
        for (int32_t x = 0; x < p->width; ++x) {
            // An unknown kind returns at the first pixel, before anything is written. "blinds"
            // repeats every 40 rows, from 0 in row 0 to 1 in row 39.
            double t = 0;
            if (kind == "horizontal")
                t = double(x) / std::max(1, p->width - 1);
            else if (kind == "vertical")
                t = double(y) / std::max(1, p->height - 1);
            else if (kind == "radial")
                t = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / maxR;
            else if (kind == "diagonal")
                t = double(x + y) / std::max(1, p->width + p->height - 2);
            else if (kind == "blinds")
                t = double(y % 40) / 39.0;
            else
                return false;
            uint8_t v = uint8_t(std::lround(std::clamp(t, 0.0, 1.0) * 255));
            SetPixel(p, x, y, Rgb{v, v, v}, 255);
        }
    return true;
}

// The fourth byte is a constant 0, so a change in alpha alone does not break a run.
Bytes PackRunLength3(const Picture& p) {
    return Pack(p, false, [&](size_t i) {
        return std::array<uint8_t, 4>{p.colour[i * 3], p.colour[i * 3 + 1], p.colour[i * 3 + 2], 0};
    });
}

Bytes PackRunLength4(const Picture& p) {
    return Pack(p, true, [&](size_t i) {
        return std::array<uint8_t, 4>{p.colour[i * 3], p.colour[i * 3 + 1], p.colour[i * 3 + 2], p.alpha[i]};
    });
}

bool ParseRgb(const std::string& text, Rgb* c) {
    if (text.size() != 6) return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 16);
    // A character that is not a hex digit stops strtoul early, so "12345g" is refused and *c stays
    // as it was.
    if (*end != 0) return false;
    *c = Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    return true;
}

namespace {
// Indexed by cell, row and column. Each row needs five characters, as the drawing loop reads
// columns 0 to 4 unchecked.
const char* const kDigitRows[kDigitCellCount][7] = {
    {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "},
    {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},
    {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"},
    {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "},
    {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "},
    {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "},
    {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "},
    {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "},
    {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "},
    {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "},
    {"    #", "   # ", "   # ", "  #  ", " #   ", " #   ", "#    "},
};
} // namespace

void DrawDigitCells(Picture* p, int32_t x, int32_t y, int32_t w, int32_t h, Rgb c, uint8_t alpha) {
    // Dividing by 6 and 8 leaves a margin round the 5 x 7 blocks: a 24 x 32 cell gets blocks of 4,
    // with left and top both 2. A cell narrower than five pixels still gets blocks of 1, which
    // spill into the next cell.
    const int32_t block = std::max(1, std::min(w / 6, h / 8));
    const int32_t left = (w - 5 * block) / 2, top = (h - 7 * block) / 2;
    for (int32_t d = 0; d < kDigitCellCount; ++d)
        for (int32_t row = 0; row < 7; ++row)
            for (int32_t column = 0; column < 5; ++column)
                if (kDigitRows[d][row][column] == '#')
                    DrawRect(p, x + d * w + left + column * block, y + top + row * block, block, block, c, alpha, 1);
}
