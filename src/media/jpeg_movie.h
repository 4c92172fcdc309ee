// JPEG frame-sequence movies decoded into the background, and the temporary movie's counters they drive.
#pragma once
#include "archive/jpeg_movie_index.h"
#include "platform/files.h"

#include <cstdint>
#include <memory>

// The open movie: one at a time.
struct JpegMovieState {
    platform::File* file = nullptr;
    int32_t frameSizes[kJpegMovieMaxFrames] = {};
    int32_t headerOffset = 0;
    int64_t frameDataStart = 0;
    int32_t lastFrame = 0;
    uint8_t open = 0;
    char fileName[48] = {};
    // The screen-size 24-bit picture made at the open.
    std::unique_ptr<uint8_t[]> dibSection;
};
extern JpegMovieState g_JpegMovie;

// Opens movie `number` of the file; a file already open under the same name (cut to 47 bytes) is reused. Not open
// afterwards when the file, its index or the movie's header cannot be read, or its frame count is outside 1..1024.
bool OpenJpegMovie(int32_t number, const char* fileName);
// Decodes frame `frame` into the layer `target` (800 x 600, bottom-up); the next frame's index, 0 after the last one
// or with no movie. A frame that is not an 800 x 600 colour picture leaves the target as it was.
int32_t DecodeJpegMovieFrame(uint8_t* target, int32_t frame);
int32_t GetJpegMovieLastFrame();
bool CloseJpegMovie();
bool CreateMovieDibSection();
// Once per logic frame while the temporary movie plays: its pass or wrap counters.
bool TickJpegMovieCounters();
// A movie of kind 0x800 has wrapped to its first frame: one more pass.
bool CountJpegMovieLoop();
