#include "media/jpeg_movie.h"

// Stubs until the JPEG-movie issue: no movie is ever open.
bool CloseJpegMovie() { return true; }
bool TickJpegMovieCounters() { return true; }
