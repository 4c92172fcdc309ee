// Movie files for fixtures and the sample game, encoded with FFmpeg's libraries from synthesised frames and sound:
// lossless (raw BGR video and PCM in AVI) for exact tests, or MPEG-1 video with MP2 sound as games ship them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class MovieCodec : uint8_t { Lossless, Mpeg1 };

struct MovieSpec {
    MovieCodec codec = MovieCodec::Lossless;
    int32_t width = 64;
    int32_t height = 48;
    int32_t framesPerSecond = 10;
    int32_t frameCount = 5;
    // Frame i as rows top-down of blue, green, red bytes (width x 3 each, no padding).
    std::function<void(int32_t frame, uint8_t* bgr)> paint;
    // Stereo 16-bit at 44,100 Hz, interleaved; empty for a movie without sound.
    std::vector<int16_t> sound;
    bool withVideo = true;
};

bool WriteMovie(const std::string& path, const MovieSpec& spec, std::string* error);

// A picture that changes every frame: a colour of its own per frame (FrameColour) with a bar that moves.
void PaintTestFrame(int32_t frame, int32_t width, int32_t height, uint8_t* bgr);
// The colour of frame i's background, blue, green, red.
void FrameColour(int32_t frame, uint8_t bgr[3]);
// A stereo tone (the right channel an octave up), `seconds` long, of amplitude `amplitude` (of 32,767).
std::vector<int16_t> MakeStereoTone(double seconds, double hertz, int32_t amplitude);
