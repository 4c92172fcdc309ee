// The layout of a JPEG frame-sequence movie file, shared by the engine's reader and the tools' writer.
#pragma once
#include <cstdint>

// At byte 8 n: movie n's header offset in 8 digits. At the header: bytes not read, then the last frame's number in 4
// digits and each frame's size in 6; the frames follow back to back.
constexpr uint32_t kJpegMovieIndexDigits = 8;
constexpr uint32_t kJpegMovieHeaderSkip = 192;
constexpr uint32_t kJpegMovieLastFrameDigits = 4;
constexpr uint32_t kJpegMovieFrameSizeDigits = 6;
constexpr int32_t kJpegMovieMaxFrames = 1024;

// Hexadecimal text, most significant digit first: a byte above '?' counts as its value less 87 ('a' is 10), any
// other as its value less 48. Upper-case letters read wrong, as the stored files expect.
inline uint32_t ReadJpegMovieDigits(const uint8_t* digits, uint32_t count) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < count; ++i) v = v * 16u + uint32_t(digits[i] > '?' ? digits[i] - 87 : digits[i] - 48);
    return v;
}
