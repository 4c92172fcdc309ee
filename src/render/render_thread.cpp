#include "render/render_thread.h"

#include "archive/image_archive.h"
#include "archive/system_ini.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "platform/clock.h"
#include "platform/runner.h"
#include "render/desktop.h"
#include "render/layers.h"
#include "render/part_planes.h"
#include "render/presenter.h"

#include <array>
#include <atomic>
#include <thread>

namespace {

std::thread g_RenderThread;
// Set by the shut-down under the lock; the thread tests it each time it has taken the lock.
std::atomic<bool> g_RenderStop{false};

bool ComposeNothing() { return true; }

// Written at start-up, before the thread starts; an empty entry composes with the fallback. The full-screen movie
// mode composes nothing: only the movie texture is presented.
constinit std::array<ModeCompositor, kCompositorModeCount> g_ModeCompositors = [] {
    std::array<ModeCompositor, kCompositorModeCount> table{};
    table[size_t(kModeFullScreenMovie)] = &ComposeNothing;
    return table;
}();
constinit ModeCompositor g_FallbackCompositor = nullptr;

void ComposeByMode(int32_t mode) {
    // A mode below the table composes as the first one does (the scene).
    const ModeCompositor entry =
        mode >= kCompositorModeCount ? nullptr : g_ModeCompositors[size_t(mode < 0 ? 0 : mode)];
    const ModeCompositor compose = entry != nullptr ? entry : g_FallbackCompositor;
    if (compose != nullptr) compose();
}

void Present(int32_t mode) {
    if (g_RenderActive != 0) {
        if (g_UseDirect3D != 0)
            PresentFrameDirect3D(g_FrameBuffer);
        else if (mode == kModeWindowedMovie && g_Effects[14].kind != 0)
            PresentFrameGdiPartial();
        else
            PresentFrameGdi();
    } else if (mode == kModeFullScreenMovie) {
        PresentFrameDirect3D(g_FrameBuffer);
    }
}

// True when the frame was drawn; false once the thread is to stop.
bool ComposeAndPresent(uint32_t* started) {
    StateLockGuard hold;
    if (g_RenderStop) return false;
    *started = platform::TimeGetTime();
    int32_t mode = g_GameMode;
    ComposeByMode(mode);
    Present(mode);
    return true;
}

void RenderThreadProc() {
    while (!g_RenderStop) {
        if (g_RenderActive == 0) {
            platform::Sleep(1);
            continue;
        }
        uint32_t t0 = 0;
        if (!ComposeAndPresent(&t0)) return;
        int32_t left = int32_t(t0 + kFramePeriodMs - platform::TimeGetTime());
        // Even after an overrun the thread lets go for a moment: the lock is not fair, and a thread that takes it
        // again at once could keep the logic frame waiting for ever on a slow machine.
        platform::Sleep(left > 0 ? uint32_t(left) : 1u);
    }
}

// The headless backend's step after each logic frame: the thread's work without its pacing.
void RenderOnLogicFrame() {
    if (g_RenderActive == 0 || g_RenderStop) return;
    uint32_t t0 = 0;
    ComposeAndPresent(&t0);
}

} // namespace

bool InitSoftwareRenderer(platform::WindowHandle) {
    g_RenderWidth = GetScreenWidth();
    g_RenderHeight = GetScreenHeight();
    g_Effects[5].height = 166; // the message window's drawn rows
    g_Effects[6].x = 101;      // the text origin
    g_Effects[6].y = 88;
    g_FontHeight = 24;
    g_GlyphCellWidth = 32;
    g_GlyphCellRows = 32;
    g_GlyphRowOffset = 0;
    if (!AllocateLayers()) return false;
    g_RenderStop = false;
    if (platform::RendersOnLogicFrames())
        platform::SetLogicFrameRenderer(&RenderOnLogicFrame);
    else
        g_RenderThread = std::thread(RenderThreadProc);
    CreatePromptBuffers();
    return true;
}

bool SetModeCompositor(int32_t first, int32_t last, ModeCompositor compose) {
    if (first < 0 || last >= kCompositorModeCount || first > last) return false;
    for (int32_t mode = first; mode <= last; ++mode) g_ModeCompositors[size_t(mode)] = compose;
    return true;
}

void SetFallbackCompositor(ModeCompositor compose) { g_FallbackCompositor = compose; }

bool ShutdownSoftwareRenderer(platform::WindowHandle) {
    // The caller holds the lock, so the thread is asleep or waiting for it: it sees the flag before it draws.
    g_RenderStop = true;
    platform::SetLogicFrameRenderer(nullptr);
    FreeBackgroundPreload();
    FreePromptBuffers();
    FreePartPlanes();
    FreeLayers();
    return true;
}

void JoinRenderThread() {
    if (g_RenderThread.joinable()) g_RenderThread.join();
}

void ComposeModeFrame(int32_t mode) { ComposeByMode(mode); }

void RenderOneFrame() {
    uint32_t t0 = 0;
    ComposeAndPresent(&t0);
}
