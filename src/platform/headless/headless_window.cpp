// The headless window: no pixels, a message queue fed from the input script, polled state from it too.
#include "platform/files.h"
#include "platform/headless/headless_state.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/posix/movie_player_host.h"
#include "platform/posix/posix.h"
#include "platform/runner.h"
#include "platform/window.h"

#include <cstdio>

namespace platform {

namespace headless {

// One BackendState serves the whole process, built on the first call, so the setters, the input
// script and the window functions below work on the same object. The function takes no lock
// itself; callers that share the queue, keys, cursor or answers lock state.mutex.
BackendState& State() {
    static BackendState state;
    return state;
}

// Returns the backend to its starting values so that one run leaves nothing for the next. The
// mutex is held to the end and is not recursive, so the helpers called from here must not lock it
// themselves.
void ResetBackend() {
    BackendState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.options = Options{};
    state.events.clear();
    state.nextEvent = 0;
    state.queue.clear();
    for (bool& k : state.keys) k = false;
    state.cursorX = state.cursorY = 0;
    state.buttonHeld = state.clickHeld = false;
    state.answers.clear();
    state.boxes.clear();
    state.shellRequests.clear();
    state.window = WindowRecord{};
    state.otherInstance = false;
    state.programFolder.clear();
    state.workMs = 0;
    state.nextFrame = state.currentFrame = state.framesRun = 0;
    state.frameOpen = false;
    state.idleWait = false;
    state.idleMs = 0;
    state.destroySent = false;
    state.eventsApplied = false;
    state.renderer = nullptr;
    state.desktopWidth = 1920;
    state.desktopHeight = 1080;
    state.keyFilter = nullptr;
    state.displayFullScreen = false;
    state.displayWidth = state.displayHeight = 0;
    ForgetPresentedFrame();
    ResetDesktop();
    TakeDialogs();
    SetDrives({});
    ResetSoundBackend();
    posix::SetMovieOpenFails(false);
    // The virtual clock restarts from a fixed value, not the host's time, so two runs of the same
    // script see the same times.
    g_VirtualNow.store(0x10000000u);
    g_RealTime = false;
}

// Replaces the script and rewinds its index, but leaves the frame counter alone. Events whose
// frame has already passed are therefore applied together with those of the next frame.
void SetEvents(std::vector<InputEvent> events) {
    BackendState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.events = std::move(events);
    state.nextEvent = 0;
    // Cleared so that the new script's events for the coming frame still take effect when the old
    // script's had already been applied for it.
    state.eventsApplied = false;
}

// Sets the polled state directly: the key filter is not asked and no key-up message is queued,
// unlike a Key event from the script.
void SetKeyDown(Key key, bool down) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().keys[size_t(key)] = down;
}

void SetOtherInstanceRunning(bool running) { State().otherInstance = running; }
void SetProgramFolder(const std::string& folder) { State().programFolder = folder; }
void SetFrameWorkMs(uint32_t ms) { State().workMs = ms; }
void SetDesktopSize(int32_t width, int32_t height) {
    State().desktopWidth = width;
    State().desktopHeight = height;
}
uint32_t LogicFramesRun() { return State().framesRun; }
// Adds to the same first-in, first-out queue that the script's Answer events fill, and from which
// both message boxes and on-screen prompts take.
void QueueAnswer(bool yes) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().answers.push_back(yes);
}

std::vector<BoxRecord> TakeMessageBoxes() {
    std::lock_guard<std::mutex> hold(State().mutex);
    std::vector<BoxRecord> boxes = std::move(State().boxes);
    // A moved-from vector has no promised content, so it is cleared to make sure that the next
    // call returns only newer boxes.
    State().boxes.clear();
    return boxes;
}

const WindowRecord& MainWindowRecord() { return State().window; }

namespace {
// Packs a point as a mouse message carries it: x in the low 16 bits, y in the high 16. (100, 50)
// gives 0x00320064. The mask keeps a negative x from spilling its sign bits into y.
int32_t PackPoint(int32_t x, int32_t y) { return int32_t((uint32_t(x) & 0xFFFFu) | (uint32_t(y) << 16)); }
constexpr WindowHandle kMainWindow = 1;

// The names are indexed by the value of Key, so their order must follow the enum.
const char* KeyName(Key key) {
    static const char* const kNames[] = {
        "ctrl", "enter", "space", "esc", "up", "down", "left", "right", "pageup", "pagedown", "backspace", "f1",   "f2",
        "f3",   "f4",    "f5",    "f6",  "f7", "f8",   "f9",   "f10",   "f11",    "f12",      "a",         "b",    "c",
        "d",    "e",     "f",     "g",   "h",  "i",    "j",    "k",     "l",      "m",        "n",         "o",    "p",
        "q",    "r",     "s",     "t",   "u",  "v",    "w",    "x",     "y",      "z",        "0",         "1",    "2",
        "3",    "4",     "5",     "6",   "7",  "8",    "9",    "tab",   "alt",    "lwin",     "rwin",      "pause"};
    // Catches a key added without a name; it compares counts only, so a wrong order would still
    // compile.
    static_assert(sizeof kNames / sizeof kNames[0] == size_t(Key::Count));
    return size_t(key) < size_t(Key::Count) ? kNames[size_t(key)] : "?";
}

void TraceWindowChange(const BackendState& state, const char* change) {
    if (state.options.trace) std::fprintf(stderr, "%u window %s\n", state.currentFrame, change);
}

// The filter sees the key first; it may change the window (and post messages), so the mutex is free meanwhile.
bool KeyPassesFilter(BackendState& state, std::unique_lock<std::mutex>& hold, const InputEvent& e) {
    // The filter, the frame number and the trace flag are copied while the lock is held, because
    // another call may change them once it is released.
    const KeyFilter filter = state.keyFilter;
    if (filter == nullptr) return true;
    // The modifiers are read before this event is stored in keys, so a press of Alt itself reaches
    // the filter with its Alt flag still false.
    const KeyEvent event{e.key, e.down, state.keys[size_t(Key::Alt)],
                         state.keys[size_t(Key::LWin)] || state.keys[size_t(Key::RWin)], state.keys[size_t(Key::Ctrl)]};
    const uint32_t frame = state.currentFrame;
    const bool trace = state.options.trace;
    hold.unlock();
    const bool swallowed = filter(event);
    if (trace)
        std::fprintf(stderr, "%u hook %s %s %s\n", frame, KeyName(e.key), e.down ? "down" : "up",
                     swallowed ? "swallowed" : "passed");
    // The caller goes on to change the state, so the lock must be held again before returning.
    hold.lock();
    return !swallowed;
}
} // namespace

// The first device only sets what the window shows; changes from there are traced.
void NoteDisplay(bool fullScreen, int32_t width, int32_t height) {
    BackendState& state = State();
    {
        std::lock_guard<std::mutex> hold(state.mutex);
        if (state.displayFullScreen == fullScreen && state.displayWidth == width && state.displayHeight == height)
            return;
        // A width of 0 means that no display has been noted since the last reset.
        const bool first = state.displayWidth == 0;
        state.displayFullScreen = fullScreen;
        state.displayWidth = width;
        state.displayHeight = height;
        if (first) return;
    }
    if (state.options.trace)
        std::fprintf(stderr, "%u window %s %dx%d\n", state.currentFrame, fullScreen ? "fullscreen" : "windowed", width,
                     height);
}

// Puts the events of the coming frame into effect: state at once, messages into the queue.
void ApplyEventsForNextFrame(BackendState& state, std::unique_lock<std::mutex>& hold) {
    // Set before the loop because a key filter runs with the mutex free; a PeekMessage made from
    // it then does not apply the same frame's events a second time.
    state.eventsApplied = true;
    // Stops at the first event of a later frame, so the script must be sorted by frame: an event
    // for frame 3 placed behind one for frame 9 waits until frame 9.
    while (state.nextEvent < state.events.size() && state.events[state.nextEvent].frame <= state.nextFrame) {
        // Copied, and the index moved on, before the event is handled: the filter runs unlocked,
        // and a SetEvents in that time would leave a reference dangling.
        const InputEvent e = state.events[state.nextEvent++];
        switch (e.kind) {
        case EventKind::Move:
            state.cursorX = e.x;
            state.cursorY = e.y;
            break;
        case EventKind::Click:
            state.cursorX = e.x;
            state.cursorY = e.y;
            state.clickHeld = true;
            // Remembers the frame the click belongs to, so that BeginLogicFrame can let the button
            // go one frame later. Press instead holds it until a Release.
            state.clickFrame = state.nextFrame;
            state.queue.push_back({kMainWindow, kWmLButtonDown, 1, PackPoint(e.x, e.y)});
            break;
        case EventKind::Press:
            state.cursorX = e.x;
            state.cursorY = e.y;
            state.buttonHeld = true;
            state.queue.push_back({kMainWindow, kWmLButtonDown, 1, PackPoint(e.x, e.y)});
            break;
        case EventKind::Release:
            state.cursorX = e.x;
            state.cursorY = e.y;
            state.buttonHeld = false;
            break;
        case EventKind::RightClick:
            state.cursorX = e.x;
            state.cursorY = e.y;
            state.queue.push_back({kMainWindow, kWmRButtonDown, 2, PackPoint(e.x, e.y)});
            break;
        case EventKind::Wheel:
            // The amount sits in the high 16 bits: 120 gives 0x00780000 and -120 gives 0xFF880000.
            // The event's x is that amount, so the position comes from the current cursor.
            state.queue.push_back(
                {kMainWindow, kWmMouseWheel, uint32_t(e.x) << 16, PackPoint(state.cursorX, state.cursorY)});
            break;
        case EventKind::Key:
            // A swallowed key leaves neither polled state nor a message behind.
            if (!KeyPassesFilter(state, hold, e)) break;
            state.keys[size_t(e.key)] = e.down;
            // Only the release is queued; a press is seen by polling IsKeyDown.
            if (!e.down) state.queue.push_back({kMainWindow, kWmKeyUp, uint32_t(e.key), 0});
            break;
        case EventKind::Command: state.queue.push_back({kMainWindow, kWmCommand, uint32_t(e.x), 0}); break;
        case EventKind::Activate:
            if (state.window.minimised) TraceWindowChange(state, "restored");
            state.window.minimised = false;
            state.queue.push_back({kMainWindow, kWmActivate, e.x != 0 ? kWaActive : kWaInactive, 0});
            break;
        case EventKind::Close: state.queue.push_back({kMainWindow, kWmSysCommand, kScClose, 0}); break;
        case EventKind::Answer: state.answers.push_back(e.x != 0); break;
        // Only an open dialog takes these.
        case EventKind::Dialog:
        case EventKind::Slide: break;
        }
    }
    // With a limit of 3, frames 0, 1 and 2 run and the destroy message is queued while frame 3 is
    // being prepared. A negative limit means none, and destroySent keeps the message from being
    // queued twice.
    if (state.options.frames >= 0 && int64_t(state.nextFrame) >= state.options.frames && !state.destroySent) {
        state.destroySent = true;
        state.queue.push_back({kMainWindow, kWmDestroy, 0, 0});
    }
}

} // namespace headless

using headless::State;

FrameMetrics GetFrameMetrics() { return FrameMetrics{3, 3, 22}; }
Rect GetDesktopRect() { return Rect{0, 0, State().desktopWidth, State().desktopHeight}; }

// A simulated second instance is refused before the real lock is tried. With no lock folder set
// the call succeeds without locking, so several headless runs can work side by side.
bool AcquireSingleInstance(const char* title) {
    headless::BackendState& state = State();
    if (state.otherInstance) return false;
    if (state.options.instanceLockFolder.empty()) return true;
    return posix::AcquireInstanceLock(state.options.instanceLockFolder, title);
}

void ReleaseSingleInstance() { posix::ReleaseInstanceLock(); }

bool RegisterWindowClass(const char* className) {
    State().window.classRegistered = true;
    State().window.className = className;
    return true;
}

void UnregisterWindowClass(const char*) { State().window.classRegistered = false; }

// Fills in the record only; the window starts hidden at (0, 0) with the outer size given. Its
// handle is the same constant that the queued messages carry.
WindowHandle CreateMainWindow(const char* className, const char*, int32_t outerWidth, int32_t outerHeight) {
    headless::WindowRecord& w = State().window;
    w.created = true;
    w.shown = false;
    w.className = className;
    w.x = 0;
    w.y = 0;
    w.width = outerWidth;
    w.height = outerHeight;
    return headless::kMainWindow;
}

void PlaceWindow(WindowHandle, int32_t x, int32_t y, int32_t outerWidth, int32_t outerHeight, bool, bool) {
    headless::WindowRecord& w = State().window;
    w.x = x;
    w.y = y;
    w.width = outerWidth;
    w.height = outerHeight;
}

// A minimised window loses the focus: the host reports that as a deactivation, which the game relies on. Showing
// a minimised window leaves it minimised; only a restore brings it back.
void ShowMainWindow(WindowHandle, ShowKind kind) {
    headless::BackendState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    headless::WindowRecord& w = state.window;
    w.shown = kind != ShowKind::Hide;
    // Minimising a window that is already minimised queues no second deactivation.
    if (kind == ShowKind::Minimise && !w.minimised) {
        w.minimised = true;
        headless::TraceWindowChange(state, "minimised");
        // As in the Windows activation message, the low 16 bits tell the kind of change and a
        // non-zero high half says that the window is minimised.
        state.queue.push_back({headless::kMainWindow, kWmActivate, kWaInactive | (1u << 16), 0});
    } else if (kind == ShowKind::Restore && w.minimised) {
        w.minimised = false;
        headless::TraceWindowChange(state, "restored");
    }
}

// Passing null removes the present filter and returns false.
bool InstallKeyFilter(KeyFilter filter) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().keyFilter = filter;
    return filter != nullptr;
}

void RemoveKeyFilter() {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().keyFilter = nullptr;
}

void SetFocus(WindowHandle) {}
bool IsMinimised(WindowHandle) { return State().window.minimised; }
void SetCursorResource(int32_t) {}

// Hands out one message per call, oldest first. Once the queue is empty, the coming frame's events
// are applied, once per frame, so their messages are seen before BeginLogicFrame starts that
// frame.
bool PeekMessage(WindowMessage* message) {
    headless::BackendState& state = State();
    std::unique_lock<std::mutex> hold(state.mutex);
    state.frameOpen = false;
    if (state.queue.empty() && !state.eventsApplied) headless::ApplyEventsForNextFrame(state, hold);
    // Tested after the events were applied: the game counts as idle only when they brought no
    // message either.
    state.idleWait = state.queue.empty();
    if (state.queue.empty()) return false;
    *message = state.queue.front();
    state.queue.pop_front();
    return true;
}

bool IsKeyDown(Key key) {
    std::lock_guard<std::mutex> hold(State().mutex);
    return State().keys[size_t(key)];
}

bool IsCtrlDown() { return IsKeyDown(Key::Ctrl); }

// A Press holds the button until its Release and a Click for one frame. They are kept as separate
// flags so that the end of a click does not let go of a held button.
bool IsLeftButtonDown() {
    std::lock_guard<std::mutex> hold(State().mutex);
    return State().buttonHeld || State().clickHeld;
}

void GetCursorClientPos(WindowHandle, int32_t* x, int32_t* y) {
    std::lock_guard<std::mutex> hold(State().mutex);
    *x = State().cursorX;
    *y = State().cursorY;
}

// The headless pointer is the virtual one: a warp moves it until the next move in the input.
void SetCursorClientPos(WindowHandle, int32_t x, int32_t y) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().cursorX = x;
    State().cursorY = y;
}

// Records the box and answers at once, with yes when no answer waits. Boxes of every type take an
// answer: with a single "no" queued, an OK box uses it up and a Yes/No box after it gets the
// default yes.
int32_t ShowMessageBoxNow(WindowHandle, const char* text, const char* caption, uint32_t type) {
    headless::BackendState& state = State();
    bool yes = true;
    {
        std::lock_guard<std::mutex> hold(state.mutex);
        state.boxes.push_back({state.currentFrame, text, caption, type});
        if (!state.answers.empty()) {
            yes = state.answers.front();
            state.answers.pop_front();
        }
    }
    if (state.options.trace)
        std::fprintf(stderr, "%u box \"%s\" \"%s\"\n", state.currentFrame, SjisToUtf8(caption).c_str(),
                     SjisToUtf8(text).c_str());
    if (type == kBoxYesNo) return yes ? kAnswerYes : kAnswerNo;
    if (type == kBoxOkCancel) return yes ? kAnswerOk : kAnswerCancel;
    return kAnswerOk;
}

// Unlike a message box this has no default: with no answer waiting it returns false and leaves the
// output unchanged.
bool TakePromptAnswer(bool* yes) {
    std::lock_guard<std::mutex> hold(State().mutex);
    std::deque<bool>& answers = State().answers;
    if (answers.empty()) return false;
    *yes = answers.front();
    answers.pop_front();
    return true;
}

std::string GetProgramFolder() {
    const std::string& folder = State().programFolder;
    return folder.empty() ? posix::ExecutableFolder() : folder;
}

// Opens the next frame, first applying its events if PeekMessage has not done so. Frames count
// from 0, so during frame 0 framesRun is already 1.
void BeginLogicFrame() {
    headless::BackendState& state = State();
    std::unique_lock<std::mutex> hold(state.mutex);
    if (!state.eventsApplied) headless::ApplyEventsForNextFrame(state, hold);
    state.frameOpen = true;
    state.idleWait = false;
    state.idleMs = 0;
    state.currentFrame = state.nextFrame++;
    // Lets the events of the following frame be applied from now on.
    state.eventsApplied = false;
    ++state.framesRun;
    // A click applied for frame 5 still reads as held throughout frame 5 and is released when
    // frame 6 begins, unless frame 6 brings a click of its own.
    if (state.clickHeld && state.clickFrame != state.currentFrame) state.clickHeld = false;
}

// The order matters: the clock moves by the simulated work time first, so that sound and movie
// catch up to the new time, then the frame is rendered, and the dumps come last because they are
// to show that frame. The mutex is not held here, so the renderer may call functions that lock it.
void EndLogicFrameWork() {
    headless::BackendState& state = State();
    if (state.workMs != 0) headless::g_VirtualNow.fetch_add(state.workMs);
    headless::CatchUpSound();
    // Movie frames due by now reach their textures before the frame that shows them is composed.
    posix::DeliverDueMovieFrames();
    if (state.renderer != nullptr) state.renderer();
    headless::WriteDumpsForFrame(state.currentFrame);
}

bool RendersOnLogicFrames() { return !headless::g_RealTime; }
void SetLogicFrameRenderer(void (*render)()) { State().renderer = render; }

void LogLine(const char* text) { std::fprintf(stderr, "advengine: %s\n", SjisToUtf8(text).c_str()); }

bool TraceEnabled() { return State().options.trace; }

void TraceLine(const char* text) { std::fprintf(stderr, "%u %s\n", State().currentFrame, SjisToUtf8(text).c_str()); }

} // namespace platform
