// The headless desktop: other programs' windows from a test's list, and the display switch without a device.
#include "platform/headless/headless_state.h"
#include "platform/present.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace headless {

namespace {
std::mutex g_DesktopMutex;
std::vector<OtherWindow> g_OtherWindows;
bool g_GdiRefused = false;

// Takes no lock itself: the caller holds g_DesktopMutex and keeps it while using the pointer,
// since SetOtherWindows replaces the whole list. With duplicate handles the first entry wins.
OtherWindow* Find(WindowHandle window) {
    for (OtherWindow& w : g_OtherWindows)
        if (w.handle == window) return &w;
    return nullptr;
}

// Copies at most size - 1 bytes and always ends them with a zero: "abcdef" into 4 bytes gives
// "abc" and returns 3. A null buffer or a size of 0 is left untouched.
int32_t CopyText(const std::string& text, char* out, int32_t size) {
    if (out == nullptr || size <= 0) return 0;
    const int32_t n = int32_t(std::min(text.size(), size_t(size - 1)));
    std::memcpy(out, text.data(), size_t(n));
    out[n] = 0;
    return n;
}
} // namespace

void SetOtherWindows(std::vector<OtherWindow> windows) {
    std::lock_guard<std::mutex> hold(g_DesktopMutex);
    g_OtherWindows = std::move(windows);
}

std::vector<OtherWindow> OtherWindows() {
    std::lock_guard<std::mutex> hold(g_DesktopMutex);
    return g_OtherWindows;
}

void SetGdiDisplayRefused(bool refused) { g_GdiRefused = refused; }

void ResetDesktop() {
    std::lock_guard<std::mutex> hold(g_DesktopMutex);
    g_OtherWindows.clear();
    g_GdiRefused = false;
}

} // namespace headless

void EnumTopLevelWindows(EnumWindowsCallback callback, void* context) {
    // The handles are copied so that the callback runs without the lock. It may then call
    // GetWindowTitle and the like, which take the same non-recursive mutex and would otherwise
    // deadlock. A window dropped from the list meanwhile is still visited, but its queries find
    // nothing.
    std::vector<WindowHandle> handles;
    {
        std::lock_guard<std::mutex> hold(headless::g_DesktopMutex);
        for (const auto& w : headless::g_OtherWindows) handles.push_back(w.handle);
    }
    for (WindowHandle h : handles)
        if (!callback(h, context)) return;
}

// An unknown handle reads as an empty title: the buffer gets just its ending zero and the result
// is 0.
int32_t GetWindowTitle(WindowHandle window, char* text, int32_t size) {
    std::lock_guard<std::mutex> hold(headless::g_DesktopMutex);
    const headless::OtherWindow* w = headless::Find(window);
    return headless::CopyText(w != nullptr ? w->title : std::string(), text, size);
}

int32_t GetWindowClassName(WindowHandle window, char* text, int32_t size) {
    std::lock_guard<std::mutex> hold(headless::g_DesktopMutex);
    const headless::OtherWindow* w = headless::Find(window);
    return headless::CopyText(w != nullptr ? w->className : std::string(), text, size);
}

bool IsWindowVisible(WindowHandle window) {
    std::lock_guard<std::mutex> hold(headless::g_DesktopMutex);
    const headless::OtherWindow* w = headless::Find(window);
    return w != nullptr && w->visible;
}

bool HasOwnerWindow(WindowHandle window) {
    std::lock_guard<std::mutex> hold(headless::g_DesktopMutex);
    const headless::OtherWindow* w = headless::Find(window);
    return w != nullptr && w->owned;
}

bool GetWindowPlacement(WindowHandle window, WindowPlacement* placement) {
    std::lock_guard<std::mutex> hold(headless::g_DesktopMutex);
    const headless::OtherWindow* w = headless::Find(window);
    if (w == nullptr) return false;
    *placement = w->placement;
    // The length is set here, whatever the list's entry or an earlier SetWindowPlacement held.
    placement->length = sizeof(WindowPlacement);
    return true;
}

bool SetWindowPlacement(WindowHandle window, const WindowPlacement& placement) {
    std::lock_guard<std::mutex> hold(headless::g_DesktopMutex);
    headless::OtherWindow* w = headless::Find(window);
    if (w == nullptr) return false;
    // Changes the list's own entry, so the next GetWindowPlacement and OtherWindows report it.
    w->placement = placement;
    return true;
}

// No window is touched; the switch is only noted, with 800 x 600 in both directions.
bool SetGdiFullScreen(WindowHandle, bool fullScreen) {
    if (headless::g_GdiRefused) return false;
    headless::NoteDisplay(fullScreen, 800, 600);
    return true;
}

} // namespace platform
