#include "media/texture_movie.h"

// Stub until the texture-movie issue: no movie is ever built, so there is no texture to clear.
bool ReleaseTextureMovie() { return false; }
// Stub until the texture-movie issue: no movie is ever built, so no event comes.
bool IsTextureMovieComplete() { return false; }
