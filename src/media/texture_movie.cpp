/*
 * Plays a movie into a texture, with one graph held at a time in g_TextureMovie.
 * CreateTextureMovieGraph chooses the target texture, makes a CTextureRenderer for it and connects
 * the two to the opened file; the player then hands frames to DoRenderSample, which copies them
 * with CopyMovieFrame. Access to the texture is guarded by g_MovieTextureMutex, in the renderer
 * and in the final clearing alike. The caller runs the movie, polls IsTextureMovieComplete, and
 * ends with ReleaseTextureMovie.
 */
#include "media/texture_movie.h"

#include "common/types.h"
#include "media/sound_engine.h"
#include "render/presenter.h"

#include <algorithm>
#include <cstring>

TextureMovieGraph g_TextureMovie;

namespace {

// Every texture of the presentation device is A8R8G8B8.
int32_t TextureFormatOf(const platform::PresentTexture*) { return kTextureFormatA8R8G8B8; }

void ReleaseGraph() {
    TextureMovieGraph& g = g_TextureMovie;
    // The player was given a bare pointer to the renderer, so it is closed before the renderer is
    // destroyed.
    if (g.graph != nullptr) platform::CloseMovie(g.graph);
    g.graph = nullptr;
    g.control = false;
    g.renderer.reset();
}

} // namespace

void CopyMovieFrame(const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, int32_t pitch,
                    uint8_t* texture, int32_t texturePitch, int32_t textureWidth, int32_t textureHeight,
                    int32_t format) {
    // A pitch below three bytes per pixel would make the copy read past the end of a row.
    if (source == nullptr || texture == nullptr || width <= 0 || height <= 0 || pitch < width * 3) return;
    const int32_t columns = std::min(width, textureWidth);
    // Only whole rows the sample holds.
    const int32_t rows = int32_t(std::min<size_t>(size_t(height), sourceBytes / size_t(pitch)));
    for (int32_t r = 0; r < rows; ++r) {
        // Source row 0 is the bottom of the picture. With height 600 and a texture 480 high,
        // source rows 0 to 119 land on rows 599 to 480 and are skipped, so the lower part is cut
        // off.
        const int32_t row = height - 1 - r;
        if (row < 0 || row >= textureHeight) continue;
        const uint8_t* s = source + size_t(r) * size_t(pitch);
        uint8_t* d = texture + size_t(row) * size_t(texturePitch);
        if (format == kTextureFormatA1R5G5B5) {
            for (int32_t c = 0; c < columns; ++c) {
                // Source bytes are blue, green, red. Each keeps its top five bits, and 0x8000 sets
                // the alpha bit: red 255, green 128, blue 0 gives 0xFE00.
                const uint16_t v =
                    uint16_t(0x8000 | ((s[c * 3 + 2] >> 3) << 10) | ((s[c * 3 + 1] >> 3) << 5) | (s[c * 3] >> 3));
                std::memcpy(d + c * 2, &v, 2);
            }
        } else {
            for (int32_t c = 0; c < columns; ++c) {
                d[c * 4] = s[c * 3];
                d[c * 4 + 1] = s[c * 3 + 1];
                d[c * 4 + 2] = s[c * 3 + 2];
                // RGB24 has no alpha, so each pixel is made opaque.
                d[c * 4 + 3] = 255;
            }
        }
    }
}

int32_t CTextureRenderer::CheckMediaType(const platform::MovieMediaType& type) {
    if (type.format != platform::MovieFormatType::VideoInfo) return platform::kMovieInvalidFormat;
    if (type.major == platform::MovieMajorType::Video && type.subtype == platform::MovieSubtype::Rgb24)
        return platform::kMovieOk;
    return platform::kMovieFailed;
}

int32_t CTextureRenderer::SetMediaType(const platform::MovieMediaType& type) {
    videoWidth = type.width;
    videoHeight = type.height < 0 ? -type.height : type.height;
    // RGB24 rows are padded to a multiple of four bytes: width 101 needs 303 bytes and takes 304,
    // width 100 takes exactly 300.
    sourcePitch = (3 * type.width + 3) & ~3;
    // Held from here on, so that the texture behind target_ cannot be exchanged between the null
    // test and its use.
    std::lock_guard<std::mutex> hold(g_MovieTextureMutex);
    if (target_ == nullptr || *target_ == nullptr) return platform::kMovieFailed;
    textureFormat = TextureFormatOf(*target_);
    if (textureFormat == kTextureFormatA8R8G8B8 || textureFormat == kTextureFormatA1R5G5B5) return platform::kMovieOk;
    return platform::kMovieTypeNotAccepted;
}

int32_t CTextureRenderer::DoRenderSample(const uint8_t* data, size_t bytes) {
    std::lock_guard<std::mutex> hold(g_MovieTextureMutex);
    // A missing texture fails this frame only; the next call looks again.
    platform::PresentTexture* texture = target_ != nullptr ? *target_ : nullptr;
    if (texture == nullptr) return platform::kMovieFailed;
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    if (!platform::LockTexture(texture, &bits, &pitch)) return platform::kMovieFailed;
    int32_t width = 0, height = 0;
    platform::GetTextureSize(texture, &width, &height);
    CopyMovieFrame(data, bytes, videoWidth, videoHeight, sourcePitch, bits, pitch, width, height, textureFormat);
    return platform::UnlockTexture(texture) ? platform::kMovieOk : platform::kMovieFailed;
}

int32_t CreateTextureMovieGraph(const char* path, int32_t textureWidth, int32_t textureHeight) {
    TextureMovieGraph& g = g_TextureMovie;
    // A graph still held would go on writing the texture and playing its sound: it goes first.
    if (g.graph != nullptr) ReleaseTextureMovie();
    // Needed even after the release above: a file that failed to open leaves a renderer behind
    // with no graph, and that case skips the release.
    ReleaseGraph();
    g.textureWidth = textureWidth;
    g.textureHeight = textureHeight;
    g.targetTexture =
        textureWidth == kFrameWidth && textureHeight == kFrameHeight ? &g_FullScreenMovieTexture : &g_VideoTexture;
    // Set before the file is opened, so that a failed opening is still reported as complete, once,
    // to a caller who waits for the end.
    g.built = true;
    g.complete = false;
    g.renderer = std::make_unique<CTextureRenderer>(g.targetTexture);
    g.graph = platform::OpenMovie(path);
    if (g.graph == nullptr) return platform::kMovieFailed;
    // A render failure does not change the return value; it shows only in control, which keeps run
    // and volume calls away from the graph.
    g.control = platform::RenderMovie(g.graph, g.renderer.get(), g_SoundDevice);
    g.textureFormat = g.renderer->textureFormat;
    return platform::kMovieOk;
}

bool RunTextureMovie() {
    if (g_TextureMovie.control) platform::RunMovie(g_TextureMovie.graph);
    return true;
}

bool SetTextureMovieVolume(int32_t level) {
    // Not clamped, so level -1 gives -3150, the same as MovieVolume with BGM off.
    if (g_TextureMovie.control) platform::SetMovieVolume(g_TextureMovie.graph, (level - 20) * 150);
    return true;
}

bool IsTextureMovieComplete() {
    TextureMovieGraph& g = g_TextureMovie;
    // The completion is reported by a single true; later calls return false until a new graph is
    // created.
    if (!g.built || g.complete) return false;
    // A movie that could not be opened or rendered has nothing to wait for: it is over at once.
    if (!g.control) {
        g.complete = true;
        return true;
    }
    if (platform::PollMovieEvent(g.graph) != platform::MovieEvent::Complete) return false;
    g.complete = true;
    return true;
}

bool ReleaseTextureMovie() {
    TextureMovieGraph& g = g_TextureMovie;
    // The graph is closed before the texture is cleared, or a late frame could be drawn over the
    // cleared picture.
    ReleaseGraph();
    g.built = false;
    std::lock_guard<std::mutex> hold(g_MovieTextureMutex);
    platform::PresentTexture* texture = g.targetTexture != nullptr ? *g.targetTexture : nullptr;
    if (texture == nullptr) return false;
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    if (!platform::LockTexture(texture, &bits, &pitch)) return false;
    int32_t width = 0, height = 0;
    platform::GetTextureSize(texture, &width, &height);
    const int32_t rows = std::min(g.textureHeight, height);
    // Four bytes per pixel, limited to the texture's real width: 320 wanted in a texture 256 wide
    // clears 1024 bytes per row.
    const size_t rowBytes = size_t(std::clamp(g.textureWidth, 0, width)) * 4;
    // Cleared row by row, since the pitch may be larger than the visible row.
    for (int32_t r = 0; r < rows; ++r) std::memset(bits + size_t(r) * size_t(pitch), 0, rowBytes);
    return platform::UnlockTexture(texture);
}
