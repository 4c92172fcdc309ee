// Fuzz target: the input as a JPEG frame-sequence movie file (movies 0 to 3 opened, each frame decoded) and as a
// video sample the texture renderer copies at sizes taken from its first bytes. FFmpeg's demuxers are its own.
#include "common/types.h"
#include "served_files.h"
#include "media/jpeg_movie.h"
#include "media/texture_movie.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

int32_t Side(const uint8_t* data, size_t size, size_t at, int32_t limit) {
    return size > at ? int32_t(data[at]) % limit + 1 : 1;
}

} // namespace

// The movie file is read from the input in memory; it is closed before the input's bytes go.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> layer(kFrameBytes + 8);
    const ServedFiles served({"movie.odn"}, data, size);
    for (int32_t number = 0; number < 4; ++number) {
        OpenJpegMovie(number, "movie.odn");
        const int32_t frames = g_JpegMovie.open != 0 ? GetJpegMovieLastFrame() + 1 : 1;
        if (frames < 1 || frames > kJpegMovieMaxFrames) std::abort();
        int32_t next = 0;
        for (int32_t i = 0; i < frames; ++i) {
            next = DecodeJpegMovieFrame(layer.data(), next);
            if (next < 0 || next >= frames) std::abort();
        }
    }
    CloseJpegMovie();

    // The sample as the renderer gets it: a video of one size into a texture of another.
    const int32_t width = Side(data, size, 0, 64), height = Side(data, size, 1, 64);
    const int32_t textureWidth = Side(data, size, 2, 64), textureHeight = Side(data, size, 3, 64);
    const int32_t format = size > 4 && (data[4] & 1) != 0 ? kTextureFormatA1R5G5B5 : kTextureFormatA8R8G8B8;
    std::vector<uint8_t> texture(size_t(textureWidth) * size_t(textureHeight) * 4);
    CopyMovieFrame(data, size, width, height, (width * 3 + 3) & ~3, texture.data(), textureWidth * 4, textureWidth,
                   textureHeight, format);
    return 0;
}
