// The SDL2 backend's set-up and shared state.
#pragma once
#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace platform::sdl {

// Starts SDL's video and event parts; false (with SDL's reason on stderr) when there is no display.
bool Init();
void Quit();

SDL_Window* MainWindow();

} // namespace platform::sdl
