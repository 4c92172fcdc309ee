// JPEG frame-sequence movies decoded into the background.
#pragma once
#include <cstdint>

// Opens movie `number` of the file (an open file is rewound and used again).
bool OpenJpegMovie(int32_t number, const char* fileName);
// Decodes frame `frame` into the layer `target`; the next frame's index, 0 after the last one or with no movie.
int32_t DecodeJpegMovieFrame(uint8_t* target, int32_t frame);
// A movie of kind 0x800 has wrapped to its first frame: one more pass.
bool CountJpegMovieLoop();
bool CloseJpegMovie();
bool TickJpegMovieCounters();
// The number of the open movie's last frame.
int32_t GetJpegMovieLastFrame();
