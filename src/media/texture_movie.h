// Movies drawn into a texture of the presentation device (the full-screen movies).
#pragma once

// Stops the movie and clears its texture; false when there is no texture.
bool ReleaseTextureMovie();
// Takes one pending movie event; true when it was the movie's completion.
bool IsTextureMovieComplete();
