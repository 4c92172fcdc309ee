#include "media/windowed_movie.h"

// Stub until the windowed-movie issue: no movie is ever open.
bool ReleaseWindowedMovie() { return true; }
// Stub until the windowed-movie issue: no movie is ever open, so no event comes and the flags stay.
int32_t PollWindowedMovieEvents(int32_t movieFlags) { return movieFlags; }
