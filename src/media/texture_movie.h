// Movies drawn into a texture of the presentation device: the inset video and the full-screen movies.
#pragma once
#include "platform/movie_player.h"
#include "platform/present.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Texture formats the renderer writes.
constexpr int32_t kTextureFormatA8R8G8B8 = 21;
constexpr int32_t kTextureFormatA1R5G5B5 = 25;

// The video renderer: each frame, bottom-up RGB24 rows, copied upright into the texture the target names. The
// target is looked up per frame under the presenter's movie-texture lock, so a texture made again is written anew.
class CTextureRenderer : public platform::MovieVideoSink {
public:
    explicit CTextureRenderer(platform::PresentTexture** target) : target_(target) {}
    int32_t CheckMediaType(const platform::MovieMediaType& type) override;
    int32_t SetMediaType(const platform::MovieMediaType& type) override;
    int32_t DoRenderSample(const uint8_t* data, size_t bytes) override;

    int32_t videoWidth = 0;
    int32_t videoHeight = 0;
    int32_t sourcePitch = 0;
    int32_t textureFormat = 0;

private:
    platform::PresentTexture** target_;
};

// One frame (bottom-up rows of `pitch` bytes) into texture memory (rows top-down of `texturePitch` bytes) in the
// given format; rows and columns beyond the texture are not written.
void CopyMovieFrame(const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, int32_t pitch,
                    uint8_t* texture, int32_t texturePitch, int32_t textureWidth, int32_t textureHeight,
                    int32_t format);

struct TextureMovieGraph {
    platform::MoviePlayer* graph = nullptr;
    bool built = false;    // a graph was made for the last load, whether its file played or not
    bool control = false;  // the file rendered: run, volume and events exist
    bool complete = false; // its completion was reported
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t textureFormat = 0;
    platform::PresentTexture** targetTexture = nullptr;
    std::unique_ptr<CTextureRenderer> renderer;
};
extern TextureMovieGraph g_TextureMovie;

// Builds the graph for `path` (the one held is released first): 800 x 600 plays into the full-screen movie texture,
// any other size into the video texture. The result of opening the file.
int32_t CreateTextureMovieGraph(const char* path, int32_t textureWidth, int32_t textureHeight);
bool RunTextureMovie();
// level: the BGM volume level (0-20), or -1 while BGM is off.
bool SetTextureMovieVolume(int32_t level);
// Takes one pending movie event; true when it was the movie's completion.
bool IsTextureMovieComplete();
// Stops the movie and clears its texture; false when there is no texture or it cannot be locked.
bool ReleaseTextureMovie();
