// The run-length decoder over hand-packed entries: runs, group ends, early ends and the alpha plane.
#include "archive/run_length.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Decoded {
    size_t written;
    Bytes colour;
    Bytes mask;
};

Decoded Decode(const Bytes& packed, size_t pixels, bool alpha) {
    Decoded d{0, Bytes(pixels * 3, 0xEE), Bytes(alpha ? pixels * 3 : 0, 0xEE)};
    d.written = DecodeRunLength(packed.data(), packed.size(), d.colour.data(), alpha ? d.mask.data() : nullptr, pixels);
    return d;
}

// The colour plane expected from a list of (blue, green, red) pixels, the rest left at the fill byte.
Bytes Plane(const std::vector<std::array<uint8_t, 3>>& pixels, size_t total) {
    Bytes out(total * 3, 0xEE);
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int c = 0; c < 3; ++c) out[i * 3 + c] = pixels[i][size_t(c)];
    return out;
}

TEST(RunLength, ColourItemsRunsAndStops) {
    struct Case {
        const char* what;
        Bytes packed;
        size_t pixels;
        size_t written;
        std::vector<std::array<uint8_t, 3>> expect;
    } cases[] = {
        {"plain items", {0x00, 1, 2, 3, 4, 5, 6}, 2, 2, {{1, 2, 3}, {4, 5, 6}}},
        {"a set bit with count 0 writes once and takes two bytes",
         {0x01, 1, 2, 3, 0, 0, 4, 5, 6},
         2,
         2,
         {{1, 2, 3}, {4, 5, 6}}},
        {"a run of count 2 writes three",
         {0x01, 9, 9, 9, 0, 2, 1, 1, 1},
         4,
         4,
         {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {1, 1, 1}}},
        {"the count is big-endian", {0x01, 7, 7, 7, 1, 0}, 300, 257, {}},
        {"the run stops at the picture's end", {0x01, 5, 5, 5, 0, 9, 1, 1, 1}, 3, 3, {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}},
        {"the ninth item reads a new flag byte",
         {0x00, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 0x01, 9, 9, 9, 0, 1},
         10,
         10,
         {{1, 1, 1},
          {2, 2, 2},
          {3, 3, 3},
          {4, 4, 4},
          {5, 5, 5},
          {6, 6, 6},
          {7, 7, 7},
          {8, 8, 8},
          {9, 9, 9},
          {9, 9, 9}}},
        {"bits count from the first item", {0x02, 1, 1, 1, 2, 2, 2, 0, 1}, 3, 3, {{1, 1, 1}, {2, 2, 2}, {2, 2, 2}}},
        {"the end of the picture in the middle of a group ignores the rest",
         {0x00, 1, 1, 1, 2, 2, 2, 0xDE, 0xAD},
         1,
         1,
         {{1, 1, 1}}},
        {"packed data that ends early leaves the rest", {0x01, 4, 4, 4, 0}, 3, 0, {}},
        {"packed data that ends inside an item", {0x00, 4, 4, 4, 5, 5}, 3, 1, {{4, 4, 4}}},
        {"an empty entry draws nothing", {}, 3, 0, {}},
    };
    for (const Case& c : cases) {
        Decoded d = Decode(c.packed, c.pixels, false);
        EXPECT_EQ(d.written, c.written) << c.what;
        if (c.expect.empty() && c.written == 257) {
            for (size_t i = 0; i < 257 * 3; ++i) ASSERT_EQ(d.colour[i], 7) << c.what;
            EXPECT_EQ(d.colour[257 * 3], 0xEE) << c.what;
            continue;
        }
        EXPECT_EQ(d.colour, Plane(c.expect, c.pixels)) << c.what;
    }
}

TEST(RunLength, TheLongestRunWrites65536Pixels) {
    Decoded d = Decode({0x01, 1, 2, 3, 0xFF, 0xFF, 4, 5, 6}, 65537, false);
    EXPECT_EQ(d.written, 65537u);
    EXPECT_EQ(d.colour[65535 * 3], 1);
    EXPECT_EQ(d.colour[65536 * 3], 4) << "the next item after 65,536 copies";
}

TEST(RunLength, AlphaFillsTheThreeMaskBytesOfItsPixel) {
    Decoded d = Decode({0x02, 10, 20, 30, 0x80, 40, 50, 60, 0xFF, 0, 1}, 3, true);
    EXPECT_EQ(d.written, 3u);
    EXPECT_EQ(d.colour, (Bytes{10, 20, 30, 40, 50, 60, 40, 50, 60}));
    EXPECT_EQ(d.mask, (Bytes{0x80, 0x80, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

} // namespace
