// The real window: SDL events become the window messages the engine's procedure handles.
#include "platform/files.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/posix/posix.h"
#include "platform/runner.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr FrameMetrics kMetrics{3, 3, 22};
SDL_Window* g_Window = nullptr;
volatile std::sig_atomic_t g_Terminate = 0;
bool g_DestroySent = false;
SDL_threadID g_MainThread = 0;
std::mutex g_ChangesMutex;
std::vector<std::function<void()>> g_Changes;
// The caption the engine asked for; SDL ignores a border change while full screen, so it is applied on leaving.
bool g_WantBordered = true;
// The polled keys, from the key events the filter let through (the render thread may read them too).
std::atomic<bool> g_Keys[size_t(Key::Count)];
KeyFilter g_KeyFilter = nullptr;

void RunQueuedChanges() {
    std::vector<std::function<void()>> changes;
    {
        std::lock_guard<std::mutex> hold(g_ChangesMutex);
        changes.swap(g_Changes);
    }
    std::lock_guard<std::recursive_mutex> hold(sdl::RendererMutex());
    for (auto& change : changes) change();
}

// The first SIGINT or SIGTERM destroys the window (the orderly end); the handler then steps aside, so a second
// one ends a process that is stuck in a modal box.
void OnTerminateSignal(int) { g_Terminate = 1; }

SDL_Scancode ScancodeOf(Key key) {
    switch (key) {
    case Key::Ctrl: return SDL_SCANCODE_LCTRL;
    case Key::Enter: return SDL_SCANCODE_RETURN;
    case Key::Space: return SDL_SCANCODE_SPACE;
    case Key::Esc: return SDL_SCANCODE_ESCAPE;
    case Key::Up: return SDL_SCANCODE_UP;
    case Key::Down: return SDL_SCANCODE_DOWN;
    case Key::Left: return SDL_SCANCODE_LEFT;
    case Key::Right: return SDL_SCANCODE_RIGHT;
    case Key::PageUp: return SDL_SCANCODE_PAGEUP;
    case Key::PageDown: return SDL_SCANCODE_PAGEDOWN;
    case Key::Backspace: return SDL_SCANCODE_BACKSPACE;
    case Key::Tab: return SDL_SCANCODE_TAB;
    case Key::Alt: return SDL_SCANCODE_LALT;
    case Key::LWin: return SDL_SCANCODE_LGUI;
    case Key::RWin: return SDL_SCANCODE_RGUI;
    case Key::Pause: return SDL_SCANCODE_PAUSE;
    default: break;
    }
    int k = int(key);
    if (k >= int(Key::F1) && k <= int(Key::F12)) return SDL_Scancode(SDL_SCANCODE_F1 + (k - int(Key::F1)));
    if (k >= int(Key::A) && k <= int(Key::Z)) return SDL_Scancode(SDL_SCANCODE_A + (k - int(Key::A)));
    if (k == int(Key::D0)) return SDL_SCANCODE_0;
    if (k >= int(Key::D1) && k <= int(Key::D9)) return SDL_Scancode(SDL_SCANCODE_1 + (k - int(Key::D1)));
    return SDL_SCANCODE_UNKNOWN;
}

bool KeyOfScancode(SDL_Scancode code, Key* key) {
    for (int k = 0; k < int(Key::Count); ++k)
        if (ScancodeOf(Key(k)) == code) {
            *key = Key(k);
            return true;
        }
    if (code == SDL_SCANCODE_RCTRL || code == SDL_SCANCODE_RALT) {
        *key = code == SDL_SCANCODE_RCTRL ? Key::Ctrl : Key::Alt;
        return true;
    }
    return false;
}

// The filter runs with no backend lock held: it may take the game's lock, which the render thread holds while it
// waits for the renderer's. False when it swallowed the key.
bool LetKeyThrough(const SDL_Event& e) {
    Key key{};
    if (!KeyOfScancode(e.key.keysym.scancode, &key)) return true;
    const bool down = e.type == SDL_KEYDOWN;
    const KeyFilter filter = g_KeyFilter;
    if (filter != nullptr) {
        const KeyEvent event{key, down, g_Keys[size_t(Key::Alt)].load(),
                             g_Keys[size_t(Key::LWin)].load() || g_Keys[size_t(Key::RWin)].load(),
                             g_Keys[size_t(Key::Ctrl)].load()};
        if (filter(event)) return false;
    }
    g_Keys[size_t(key)] = down;
    return true;
}

int32_t PackPoint(int32_t x, int32_t y) { return int32_t((uint32_t(x) & 0xFFFFu) | (uint32_t(y) << 16)); }

bool Translate(const SDL_Event& e, WindowMessage* m) {
    m->window = WindowHandle(1);
    m->wParam = 0;
    m->lParam = 0;
    switch (e.type) {
    case SDL_RENDER_TARGETS_RESET: sdl::NoteRendererReset(false); return false;
    case SDL_RENDER_DEVICE_RESET: sdl::NoteRendererReset(true); return false;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            m->kind = kWmSysCommand;
            m->wParam = kScClose;
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m->kind = kWmActivate;
            m->wParam = kWaActive;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m->kind = kWmActivate;
            m->wParam = kWaInactive;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            m->kind = kWmActivate;
            m->wParam = kWaInactive | (1u << 16);
            return true;
        default: return false;
        }
    case SDL_KEYUP: {
        Key key{};
        if (!KeyOfScancode(e.key.keysym.scancode, &key)) return false;
        m->kind = kWmKeyUp;
        m->wParam = uint32_t(key);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
            m->kind = kWmLButtonDown;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            m->kind = kWmRButtonDown;
        else
            return false;
        m->lParam = PackPoint(e.button.x, e.button.y);
        return true;
    case SDL_MOUSEWHEEL: {
        int32_t delta = e.wheel.y * 120;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        m->kind = kWmMouseWheel;
        m->wParam = uint32_t(delta) << 16;
        return true;
    }
    default: return false;
    }
}

} // namespace

namespace sdl {

bool Init() {
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnTerminateSignal;
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "advengine: cannot open a display: %s\n", SDL_GetError());
        return false;
    }
    g_MainThread = SDL_ThreadID();
    return true;
}

void Quit() {
    if (g_Window != nullptr) SDL_DestroyWindow(g_Window);
    g_Window = nullptr;
    SDL_Quit();
}

SDL_Window* MainWindow() { return g_Window; }

bool IsMainThread() { return SDL_ThreadID() == g_MainThread; }

void RunOnMainThread(std::function<void()> change) {
    if (IsMainThread()) {
        std::lock_guard<std::recursive_mutex> hold(RendererMutex());
        change();
        return;
    }
    std::lock_guard<std::mutex> hold(g_ChangesMutex);
    g_Changes.push_back(std::move(change));
}

// Full screen is the desktop's own mode with the back buffer scaled to fit: the monitor's mode never changes.
void SetFullScreenDesktop(bool fullScreen) {
    RunOnMainThread([fullScreen] {
        if (g_Window == nullptr) return;
        bool now = (SDL_GetWindowFlags(g_Window) & SDL_WINDOW_FULLSCREEN) != 0;
        if (now != fullScreen) SDL_SetWindowFullscreen(g_Window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Where the host grants it, the task-switching keys then come to the game and its key filter.
        SDL_SetWindowKeyboardGrab(g_Window, fullScreen ? SDL_TRUE : SDL_FALSE);
        if (!fullScreen) SDL_SetWindowBordered(g_Window, g_WantBordered ? SDL_TRUE : SDL_FALSE);
    });
}

} // namespace sdl

FrameMetrics GetFrameMetrics() { return kMetrics; }

Rect GetDesktopRect() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return Rect{0, 0, 800, 600};
    return Rect{0, 0, mode.w, mode.h};
}

// Wayland lists no other program's windows, and the monitor's mode never changes, so nothing moves them.
void EnumTopLevelWindows(EnumWindowsCallback, void*) {}
int32_t GetWindowTitle(WindowHandle, char* text, int32_t size) {
    if (text != nullptr && size > 0) text[0] = 0;
    return 0;
}
int32_t GetWindowClassName(WindowHandle window, char* text, int32_t size) { return GetWindowTitle(window, text, size); }
bool IsWindowVisible(WindowHandle) { return false; }
bool HasOwnerWindow(WindowHandle) { return false; }
bool GetWindowPlacement(WindowHandle, WindowPlacement*) { return false; }
bool SetWindowPlacement(WindowHandle, const WindowPlacement&) { return false; }

bool AcquireSingleInstance(const char* title) {
    return posix::AcquireInstanceLock(posix::DefaultRuntimeFolder(), title);
}

void ReleaseSingleInstance() { posix::ReleaseInstanceLock(); }

// SDL has no window classes; the single-instance lock stands in for the class test.
bool RegisterWindowClass(const char*) { return true; }
void UnregisterWindowClass(const char*) {}

WindowHandle CreateMainWindow(const char*, const char* caption, int32_t outerWidth, int32_t outerHeight) {
    int32_t w = outerWidth - 2 * kMetrics.dlgFrameX;
    int32_t h = outerHeight - 2 * kMetrics.dlgFrameY - kMetrics.captionY;
    // An OpenGL window lets the render thread make its renderer without SDL re-creating the window under it.
    std::string title = SjisToUtf8(caption);
    g_Window = SDL_CreateWindow(title.c_str(), 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (g_Window == nullptr) g_Window = SDL_CreateWindow(title.c_str(), 0, 0, w, h, SDL_WINDOW_HIDDEN);
    if (g_Window == nullptr) {
        std::fprintf(stderr, "advengine: cannot create the window: %s\n", SDL_GetError());
        return 0;
    }
    return WindowHandle(1);
}

void PlaceWindow(WindowHandle, int32_t x, int32_t y, int32_t outerWidth, int32_t outerHeight, bool, bool) {
    if (g_Window == nullptr) return;
    std::lock_guard<std::recursive_mutex> hold(sdl::RendererMutex());
    SDL_SetWindowPosition(g_Window, x + kMetrics.dlgFrameX, y + kMetrics.dlgFrameY + kMetrics.captionY);
    SDL_SetWindowSize(g_Window, outerWidth - 2 * kMetrics.dlgFrameX,
                      outerHeight - 2 * kMetrics.dlgFrameY - kMetrics.captionY);
}

void ShowMainWindow(WindowHandle, ShowKind kind) {
    sdl::RunOnMainThread([kind] {
        if (g_Window == nullptr) return;
        switch (kind) {
        case ShowKind::Restore:
            SDL_ShowWindow(g_Window);
            SDL_RestoreWindow(g_Window);
            SDL_RaiseWindow(g_Window);
            break;
        case ShowKind::Show: SDL_ShowWindow(g_Window); break;
        case ShowKind::Minimise: SDL_MinimizeWindow(g_Window); break;
        case ShowKind::Hide: SDL_HideWindow(g_Window); break;
        }
    });
}

void SetMainWindowCaption(WindowHandle, bool shown) {
    sdl::RunOnMainThread([shown] {
        g_WantBordered = shown;
        if (g_Window != nullptr) SDL_SetWindowBordered(g_Window, shown ? SDL_TRUE : SDL_FALSE);
    });
}

void ResizeMainWindow(WindowHandle, int32_t outerWidth, int32_t outerHeight) {
    sdl::RunOnMainThread([outerWidth, outerHeight] {
        if (g_Window == nullptr) return;
        SDL_SetWindowSize(g_Window, outerWidth - 2 * kMetrics.dlgFrameX,
                          outerHeight - 2 * kMetrics.dlgFrameY - kMetrics.captionY);
    });
}

void SetFocus(WindowHandle) {
    if (g_Window != nullptr) SDL_RaiseWindow(g_Window);
}

bool IsMinimised(WindowHandle) {
    return g_Window != nullptr && (SDL_GetWindowFlags(g_Window) & SDL_WINDOW_MINIMIZED) != 0;
}

void SetCursorResource(int32_t id) { SDL_ShowCursor(id != 0 ? SDL_ENABLE : SDL_DISABLE); }

bool PeekMessage(WindowMessage* message) {
    if (g_Terminate != 0 && !g_DestroySent) {
        g_DestroySent = true;
        *message = WindowMessage{WindowHandle(1), kWmDestroy, 0, 0};
        return true;
    }
    RunQueuedChanges();
    for (;;) {
        SDL_Event e;
        {
            std::lock_guard<std::recursive_mutex> hold(sdl::RendererMutex());
            if (SDL_PollEvent(&e) == 0) return false;
        }
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !LetKeyThrough(e)) continue;
        std::lock_guard<std::recursive_mutex> hold(sdl::RendererMutex());
        if (Translate(e, message)) return true;
    }
}

bool InstallKeyFilter(KeyFilter filter) {
    g_KeyFilter = filter;
    return filter != nullptr;
}

void RemoveKeyFilter() { g_KeyFilter = nullptr; }

namespace {
// Only the main thread pumps events; the render thread reads the state as last pumped.
void PumpOnMainThread() {
    if (!sdl::IsMainThread()) return;
    std::lock_guard<std::recursive_mutex> hold(sdl::RendererMutex());
    SDL_PumpEvents();
}
} // namespace

bool IsKeyDown(Key key) { return size_t(key) < size_t(Key::Count) && g_Keys[size_t(key)].load(); }

bool IsCtrlDown() { return IsKeyDown(Key::Ctrl); }

bool IsLeftButtonDown() {
    PumpOnMainThread();
    return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
}

namespace {

// A warp the host may not have made: the point it asked for, and the window points the real cursor may report
// until it is moved by hand (where it was, where the warp put it).
struct VirtualPointer {
    bool active = false;
    int32_t x = 0, y = 0;
    int32_t fromX = 0, fromY = 0;
    int32_t toX = 0, toY = 0;
};
VirtualPointer g_VirtualPointer;

// The real cursor in window pixels, also outside the window where the host tells.
void CursorInWindow(int32_t* x, int32_t* y) {
    int wx = 0, wy = 0;
    if (SDL_GetMouseFocus() == g_Window) {
        SDL_GetMouseState(&wx, &wy);
    } else {
        int gx = 0, gy = 0, px = 0, py = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(g_Window, &px, &py);
        wx = gx - px;
        wy = gy - py;
    }
    *x = wx;
    *y = wy;
}

// The renderer's logical size places the back buffer in the window; before the first frame the two are the same.
void WindowToBackBuffer(int32_t wx, int32_t wy, int32_t* x, int32_t* y) {
    std::lock_guard<std::recursive_mutex> hold(sdl::RendererMutex());
    SDL_Renderer* renderer = SDL_GetRenderer(g_Window);
    if (renderer == nullptr) {
        *x = wx;
        *y = wy;
        return;
    }
    float lx = 0.0f, ly = 0.0f;
    SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
    *x = int32_t(SDL_floorf(lx));
    *y = int32_t(SDL_floorf(ly));
}

void BackBufferToWindow(int32_t x, int32_t y, int32_t* wx, int32_t* wy) {
    std::lock_guard<std::recursive_mutex> hold(sdl::RendererMutex());
    SDL_Renderer* renderer = SDL_GetRenderer(g_Window);
    if (renderer == nullptr) {
        *wx = x;
        *wy = y;
        return;
    }
    int px = 0, py = 0;
    SDL_RenderLogicalToWindow(renderer, float(x) + 0.5f, float(y) + 0.5f, &px, &py);
    *wx = px;
    *wy = py;
}

} // namespace

void GetCursorClientPos(WindowHandle, int32_t* x, int32_t* y) {
    *x = *y = 0;
    if (g_Window == nullptr) return;
    PumpOnMainThread();
    int32_t wx = 0, wy = 0;
    CursorInWindow(&wx, &wy);
    VirtualPointer& v = g_VirtualPointer;
    if (v.active) {
        if ((wx == v.fromX && wy == v.fromY) || (wx == v.toX && wy == v.toY)) {
            *x = v.x;
            *y = v.y;
            return;
        }
        v.active = false;
    }
    WindowToBackBuffer(wx, wy, x, y);
}

void SetCursorClientPos(WindowHandle, int32_t x, int32_t y) {
    if (g_Window == nullptr) return;
    VirtualPointer& v = g_VirtualPointer;
    CursorInWindow(&v.fromX, &v.fromY);
    BackBufferToWindow(x, y, &v.toX, &v.toY);
    v.x = x;
    v.y = y;
    v.active = true;
    // Some hosts (Wayland) ignore this; the virtual pointer stands in for them.
    SDL_WarpMouseInWindow(g_Window, v.toX, v.toY);
}

int32_t ShowMessageBoxNow(WindowHandle, const char* text, const char* caption, uint32_t type) {
    std::string utf8Text = SjisToUtf8(text);
    std::string utf8Caption = SjisToUtf8(caption);
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    if (type == kBoxYesNo) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerYes, "はい"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerNo, "いいえ"};
        count = 2;
    } else if (type == kBoxOkCancel) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerOk, "OK"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerCancel, "キャンセル"};
        count = 2;
    } else {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerOk,
                      "OK"};
        count = 1;
    }
    SDL_MessageBoxData data{
        SDL_MESSAGEBOX_WARNING, g_Window, utf8Caption.c_str(), utf8Text.c_str(), count, buttons, nullptr};
    int answer = kAnswerOk;
    if (SDL_ShowMessageBox(&data, &answer) != 0) {
        // No way to show it (no display server): say it on the terminal and take the first button.
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
        answer = buttons[0].buttonid;
    }
    return answer < 0 ? buttons[count - 1].buttonid : answer;
}

std::string GetProgramFolder() { return posix::ExecutableFolder(); }

void BeginLogicFrame() {}
void EndLogicFrameWork() {}

bool RendersOnLogicFrames() { return false; }
void SetLogicFrameRenderer(void (*)()) {}
void LogLine(const char* text) { std::fprintf(stderr, "advengine: %s\n", SjisToUtf8(text).c_str()); }

bool TraceEnabled() { return false; }
void TraceLine(const char*) {}

} // namespace platform

namespace platform {
// A real display has no queue of answers: the player clicks the prompt.
bool TakePromptAnswer(bool*) { return false; }
} // namespace platform
