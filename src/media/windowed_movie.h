// Movies played in a child window.
#pragma once
#include <cstdint>

bool ReleaseWindowedMovie();
// Takes one pending movie event: the movie flags to keep (0 once the movie has completed).
int32_t PollWindowedMovieEvents(int32_t movieFlags);
