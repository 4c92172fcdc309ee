#include "media/jpeg_movie.h"

// Stubs until the JPEG-movie issue: no movie is ever open.
bool OpenJpegMovie(int32_t, const char*) { return true; }
int32_t DecodeJpegMovieFrame(uint8_t*, int32_t) { return 0; }
bool CountJpegMovieLoop() { return true; }
bool CloseJpegMovie() { return true; }
bool TickJpegMovieCounters() { return true; }
int32_t GetJpegMovieLastFrame() { return 0; }
