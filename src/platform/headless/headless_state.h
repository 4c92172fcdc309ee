// State shared by the headless backend's files.
#pragma once
#include "platform/clock.h"
#include "platform/headless/headless.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace platform::headless {

struct BackendState {
    std::mutex mutex;
    Options options;
    std::vector<InputEvent> events;
    size_t nextEvent = 0;
    std::deque<WindowMessage> queue;
    bool keys[size_t(Key::Count)] = {};
    int32_t cursorX = 0, cursorY = 0;
    bool buttonHeld = false;
    bool clickHeld = false; // held for one frame by a click
    uint32_t clickFrame = 0;
    std::deque<bool> answers;
    std::vector<BoxRecord> boxes;
    std::vector<ShellRecord> shellRequests;
    WindowRecord window;
    bool otherInstance = false;
    std::string programFolder;
    uint32_t workMs = 0;
    uint32_t nextFrame = 0;    // index of the next logic frame (or idle slot)
    uint32_t currentFrame = 0; // index of the frame in progress, for the trace
    uint32_t framesRun = 0;
    bool frameOpen = false;
    bool idleWait = false; // the loop found no message: its sleeps wait out frame slots
    uint32_t idleMs = 0;
    bool destroySent = false;
    bool eventsApplied = false; // the events of nextFrame are in the queue
    void (*renderer)() = nullptr;
    int32_t desktopWidth = 1920, desktopHeight = 1080;
    KeyFilter keyFilter = nullptr;
    // What the window shows, for the trace of its changes: full screen or not, and the size.
    bool displayFullScreen = false;
    int32_t displayWidth = 0, displayHeight = 0;
};

extern std::atomic<bool> g_RealTime;

BackendState& State();
extern std::atomic<uint32_t> g_VirtualNow;

// Called with the state's mutex held through `hold`; the key filter runs with it released.
void ApplyEventsForNextFrame(BackendState& state, std::unique_lock<std::mutex>& hold);
// The trace line of a change of what the window shows (at most one per change).
void NoteDisplay(bool fullScreen, int32_t width, int32_t height);
void WriteDumpsForFrame(uint32_t frame);
void ResetDesktop();
void ForgetPresentedFrame();
// YYYY-MM-DDTHH:MM:SS with every field in its range (years of the stamps: 1601 to 30827); false otherwise.
bool ParseLocalTime(const std::string& text, LocalTime* out);

} // namespace platform::headless
