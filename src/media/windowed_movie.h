// Movies played in a window of their own over the game's picture (the skip run's and the menus' movies).
#pragma once
#include "media/texture_movie.h"
#include "platform/movie_player.h"

#include <cstdint>
#include <memory>

struct WindowedMovieGraph {
    platform::MoviePlayer* graph = nullptr;
    bool created = false;
    bool control = false;     // a file rendered into it
    bool videoWindow = false; // its window is placed
    bool visible = false;     // shown from its load (the full form) rather than from its run
    std::unique_ptr<CTextureRenderer> renderer;
};
extern WindowedMovieGraph g_WindowedMovie;

// Releases the graph held, then makes an empty one.
bool CreateWindowedMovieGraph();
// 320 x 240 at (5, 5) on a 640-wide screen, else at (27, 48).
bool LoadWindowedMovieInset(const char* path);
// The whole 800 x 600 picture, in front and shown at once.
bool LoadWindowedMovieFull(const char* path);
// Into the rectangle, without passing its clicks on to the game.
bool LoadWindowedMovieAt(const char* path, int32_t x, int32_t y, int32_t width, int32_t height);
// Runs the graph when there is one; the main window comes to the front with the focus. Always false.
bool RunWindowedMovie();
// level: the BGM volume level (0-20), or -1 while BGM is off.
bool SetWindowedMovieVolume(int32_t level);
bool SetWindowedMoviePosition(int32_t x, int32_t y, int32_t width, int32_t height);
// Takes one pending movie event: the movie flags to keep (0 once the movie has completed and been released).
int32_t PollWindowedMovieEvents(int32_t movieFlags);
bool ReleaseWindowedMovie();
// A click at a game point that the rectangle form's window takes for itself.
bool WindowedMovieTakesClick(int32_t x, int32_t y);
