// The movie service: a movie file played against the clock, its video handed to the engine's sink frame by frame,
// its sound to a stream of the sound device.
#pragma once
#include "platform/sound_device.h"

#include <cstddef>
#include <cstdint>

namespace platform {

struct MoviePlayer;

// Result codes of the sink and the player (0 success, negative a failure).
constexpr int32_t kMovieOk = 0;
constexpr int32_t kMovieFailed = int32_t(0x80004005u);
constexpr int32_t kMovieInvalidFormat = int32_t(0x80070057u);
constexpr int32_t kMovieTypeNotAccepted = int32_t(0x8004022Au);

enum class MovieMajorType : uint8_t { Video, Audio, Other };
enum class MovieSubtype : uint8_t { Rgb24, Other };
enum class MovieFormatType : uint8_t { VideoInfo, Other };

// What the player offers the sink: the player's own is video, RGB24 (blue, green, red bytes), a video-info format,
// `height` > 0 rows bottom-up, each row padded to a multiple of 4 bytes.
struct MovieMediaType {
    MovieMajorType major = MovieMajorType::Video;
    MovieSubtype subtype = MovieSubtype::Rgb24;
    MovieFormatType format = MovieFormatType::VideoInfo;
    int32_t width = 0;
    int32_t height = 0;
};

// The engine's video renderer. Its calls come on a thread of the player (the main thread in the headless backend).
class MovieVideoSink {
public:
    virtual ~MovieVideoSink() = default;
    virtual int32_t CheckMediaType(const MovieMediaType& type) = 0;
    virtual int32_t SetMediaType(const MovieMediaType& type) = 0;
    // One decoded frame in the negotiated type.
    virtual int32_t DoRenderSample(const uint8_t* data, size_t bytes) = 0;
};

enum class MovieEvent : uint8_t { None, Complete, Other };

// Videos larger than this on a side are not rendered (their sound still plays).
constexpr int32_t kMaxMovieSide = 4096;

// nullptr for a file that is missing, unreadable or of no known kind. Nothing plays before RunMovie.
MoviePlayer* OpenMovie(const char* path);
// Connects the first video stream to the sink (when it takes the type) and the first audio stream to a stream of the
// device (as 16-bit stereo at 44,100 Hz); false when neither could be connected.
bool RenderMovie(MoviePlayer* player, MovieVideoSink* sink, SoundDevice* device);
// Starts the clock: frame i is due (its time minus the first frame's, in ms) after this call.
bool RunMovie(MoviePlayer* player);
// Ends the playing: no frame reaches the sink after it returns.
void StopMovie(MoviePlayer* player);
// Stops and frees.
void CloseMovie(MoviePlayer* player);
// Hundredths of a decibel, -10000 silent, 0 full.
bool SetMovieVolume(MoviePlayer* player, int32_t volume);
// One pending event, without waiting: Complete once the last frame's time has passed and the sound has played out.
MovieEvent PollMovieEvent(MoviePlayer* player);

} // namespace platform
