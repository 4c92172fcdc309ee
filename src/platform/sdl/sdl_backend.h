// The SDL2 backend's set-up and shared state.
#pragma once
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <functional>
#include <mutex>

namespace platform::sdl {

// Starts SDL's video and event parts; false (with SDL's reason on stderr) when there is no display.
bool Init();
void Quit();

SDL_Window* MainWindow();

// The thread that started SDL: the only one that changes the window or pumps its events.
bool IsMainThread();
// A window change asked for on another thread (the render thread's device restore) waits for the main thread's
// next look at its events; on the main thread it runs at once.
void RunOnMainThread(std::function<void()> change);
void SetFullScreenDesktop(bool fullScreen);

// Held while the renderer is used and while SDL may send window events, since SDL's renderer updates its
// viewport from the event pump.
std::recursive_mutex& RendererMutex();
// From the event pump: SDL says the renderer lost its targets or its device.
void NoteRendererReset(bool deviceReset);

} // namespace platform::sdl
