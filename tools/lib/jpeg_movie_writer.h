// JPEG frame-sequence movie files for fixtures and the sample game: frames encoded with libjpeg-turbo, one file of
// several movies with its masked hexadecimal index.
#pragma once
#include "lib/archive_writer.h"

#include <cstdint>
#include <vector>

// A picture as rows top-down of blue, green, red bytes, encoded at `quality`; grey when `components` is 1.
Bytes EncodeJpegFrame(int32_t width, int32_t height, const std::vector<uint8_t>& bgr, int32_t quality = 90,
                      int32_t components = 3);

// Movies in the order of their numbers, each a list of complete JPEG streams; `headerFill` is the byte of each
// header's unread part.
Bytes BuildJpegMovieFile(const std::vector<std::vector<Bytes>>& movies, uint8_t headerFill = 'x');

// Lower-case hexadecimal text of `count` digits, most significant first.
std::string HexDigits(uint32_t value, uint32_t count);
