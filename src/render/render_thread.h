// The layer buffers' life and the render thread that composes and presents every 33 ms.
#pragma once
#include "common/state.h"
#include "platform/window.h"

#include <cstdint>

// Allocates the layers and the prompt buffers and starts the (idle) render thread; false when it cannot,
// with nothing left allocated.

bool InitSoftwareRenderer(platform::WindowHandle window);
// Called with the lock held: the render thread will not compose again; then the layers are freed.
bool ShutdownSoftwareRenderer(platform::WindowHandle window);
// Waits for the render thread to end; after the shut-down has released the lock.
void JoinRenderThread();

// What the render thread composes in a game mode, called under the lock.
using ModeCompositor = bool (*)();
constexpr int32_t kCompositorModeCount = kGameModeCount;
// Modes first to last compose with `compose` (nullptr: with the fallback); false for a range outside the table.
// Filled at start-up, before the render thread runs.
bool SetModeCompositor(int32_t first, int32_t last, ModeCompositor compose);
// What a mode without a compositor of its own composes, and every mode past the table.
void SetFallbackCompositor(ModeCompositor compose);

// Composes mode `mode` into the frame with the compositor the render thread would use; the caller holds the lock.
void ComposeModeFrame(int32_t mode);

// One compose-and-present of the current mode, under the lock: the render thread's work each period.
void RenderOneFrame();
