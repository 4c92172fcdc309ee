// The layer buffers' life and the render thread that composes and presents every 33 ms.
#pragma once
#include "platform/window.h"

// Allocates the layers and the prompt buffers and starts the (idle) render thread; false when it cannot.
bool InitSoftwareRenderer(platform::WindowHandle window);
// Stops the render thread, then frees the layers.
bool ShutdownSoftwareRenderer(platform::WindowHandle window);
