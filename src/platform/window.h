// The main window, its message queue, polled input state and the single-instance check.
#pragma once
#include <cstdint>

namespace platform {

using WindowHandle = uintptr_t; // 0: no window
using InstanceHandle = uintptr_t;

// The message kinds the window procedure handles.
enum MessageKind : uint32_t {
    kWmCreate = 1,
    kWmDestroy,
    kWmActivate, // wParam: low word 0 inactive / 1 active / 2 click-active; high word 1 while minimised
    kWmSetCursor,
    kWmKeyUp,       // wParam: the key (Key)
    kWmCommand,     // wParam: the command id
    kWmSysCommand,  // wParam: kScClose for a close request
    kWmLButtonDown, // lParam: client x | y << 16
    kWmRButtonDown,
    kWmMouseWheel, // wParam: high word the signed wheel delta (120 a notch, positive away from the user)
};
constexpr uint32_t kScClose = 0xF060;
constexpr uint32_t kWaInactive = 0;
constexpr uint32_t kWaActive = 1;

struct WindowMessage {
    WindowHandle window;
    uint32_t kind;
    uint32_t wParam;
    int32_t lParam;
};

enum class Key : uint8_t {
    Ctrl,
    Enter,
    Space,
    Esc,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Backspace,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    D0,
    D1,
    D2,
    D3,
    D4,
    D5,
    D6,
    D7,
    D8,
    D9,
    Tab,
    Alt,
    LWin,
    RWin,
    Pause,
    Count
};

struct Rect {
    int32_t left, top, right, bottom;
};

// Sizes of the window decoration, for the outer size of a window with a given client size.
struct FrameMetrics {
    int32_t dlgFrameX;
    int32_t dlgFrameY;
    int32_t captionY;
};
FrameMetrics GetFrameMetrics();
// The desktop size of the display that shows the main window.
Rect GetDesktopRect();

// Other programs' top-level windows, whose places are put back after full screen.
struct WindowPlacement {
    uint32_t length; // 44
    uint32_t flags;
    uint32_t showCommand;
    int32_t minX, minY;
    int32_t maxX, maxY;
    Rect normal;
};
using EnumWindowsCallback = bool (*)(WindowHandle window, void* context); // false stops the enumeration
void EnumTopLevelWindows(EnumWindowsCallback callback, void* context);
// The text (Shift-JIS) cut to size - 1 bytes and a zero; the bytes copied.
int32_t GetWindowTitle(WindowHandle window, char* text, int32_t size);
int32_t GetWindowClassName(WindowHandle window, char* text, int32_t size);
bool IsWindowVisible(WindowHandle window);
bool HasOwnerWindow(WindowHandle window);
bool GetWindowPlacement(WindowHandle window, WindowPlacement* placement);
bool SetWindowPlacement(WindowHandle window, const WindowPlacement& placement);

// Held for the life of the process; false when another instance with this (Shift-JIS) title runs.
bool AcquireSingleInstance(const char* title);
void ReleaseSingleInstance();

bool RegisterWindowClass(const char* className);
void UnregisterWindowClass(const char* className);
// Created hidden at (0, 0) with the given outer size; the caption is Shift-JIS.
WindowHandle CreateMainWindow(const char* className, const char* caption, int32_t outerWidth, int32_t outerHeight);
void PlaceWindow(WindowHandle window, int32_t x, int32_t y, int32_t outerWidth, int32_t outerHeight, bool topmost,
                 bool activate);
enum class ShowKind : uint8_t { Restore, Show, Minimise, Hide };
void ShowMainWindow(WindowHandle window, ShowKind kind);
// The windowed style (caption, system menu, minimise box) or the full-screen one without them.
void SetMainWindowCaption(WindowHandle window, bool shown);
// A new outer size; the window keeps its place.
void ResizeMainWindow(WindowHandle window, int32_t outerWidth, int32_t outerHeight);
void SetFocus(WindowHandle window);
bool IsMinimised(WindowHandle window);
// Cursor resource 101 is the game's cursor; 0 hides it.
void SetCursorResource(int32_t id);

// Non-blocking: true with the next message, false when the queue is empty.
bool PeekMessage(WindowMessage* message);

// Key state at the moment of the call.
bool IsKeyDown(Key key);
bool IsCtrlDown();
// A key as the host reports it, before the game sees it, with the modifiers held just before it.
struct KeyEvent {
    Key key;
    bool down;
    bool altHeld;
    bool winHeld; // either Windows key
    bool ctrlHeld;
};
// True swallows the key: it reaches neither the polled state nor a key-up message.
using KeyFilter = bool (*)(const KeyEvent& event);
// Runs on the main thread for every key down and up, with no lock of the backend held; installing replaces the
// filter. False when the host refuses it.
bool InstallKeyFilter(KeyFilter filter);
// Nothing filters afterwards; removing twice is harmless.
void RemoveKeyFilter();

// The left mouse button held at the moment of the call.
bool IsLeftButtonDown();

// The cursor in client coordinates: the back buffer's, so a scaled full-screen picture still maps as drawn. The
// point may lie outside the client area.
void GetCursorClientPos(WindowHandle window, int32_t* x, int32_t* y);
// Puts the cursor at a client point. Where the host forbids warping, the point is kept as a virtual pointer: the
// cursor reads as there until the real mouse moves.
void SetCursorClientPos(WindowHandle window, int32_t x, int32_t y);

} // namespace platform
