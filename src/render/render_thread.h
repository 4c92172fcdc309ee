// The layer buffers' life and the render thread that composes and presents every 33 ms.
#pragma once
#include "platform/window.h"

#include <cstdint>

// Allocates the layers and the prompt buffers and starts the (idle) render thread; false when it cannot,
// with nothing left allocated.
bool InitSoftwareRenderer(platform::WindowHandle window);
// Called with the lock held: the render thread will not compose again; then the layers are freed.
bool ShutdownSoftwareRenderer(platform::WindowHandle window);
// Waits for the render thread to end; after the shut-down has released the lock.
void JoinRenderThread();

// One compose-and-present of the current mode, under the lock: the render thread's work each period.
void RenderOneFrame();
