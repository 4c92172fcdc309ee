#include "media/windowed_movie.h"

// Stub until the windowed-movie issue: no movie is ever open.
bool ReleaseWindowedMovie() { return true; }
