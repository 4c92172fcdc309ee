// The headless backend's own controls: its command line, its input script and the hooks tests use.
#pragma once
#include "platform/drives.h"
#include "platform/shell.h"
#include "platform/window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::headless {

enum class EventKind : uint8_t {
    Move,
    Click,
    Press,
    Release,
    RightClick,
    Wheel,
    Key,
    Command,
    Activate,
    Close,
    Answer,
    Dialog, // a click on control x of the open dialog
    Slide   // slider x of the open dialog to position y
};

struct InputEvent {
    uint32_t frame;
    EventKind kind;
    int32_t x = 0, y = 0; // also: wheel delta, command id, activation, answer (1 yes / 0 no)
    Key key = Key::Ctrl;
    bool down = false;
};

struct Options {
    std::string gameFolder;
    int64_t frames = -1; // -1: until the game exits
    std::string inputFile;
    bool trace = false;
    uint32_t seed = 1;
    std::string localTime = "2000-01-01T00:00:00";
    std::string instanceLockFolder;                      // empty: no other instance is ever seen
    std::string programFolder;                           // empty: the folder of this program
    std::vector<std::pair<uint32_t, std::string>> dumps; // after logic frame N: the presented frame to FILE
    std::string audioFile;                               // the mixed output as a WAV file at the end; empty: none
    int32_t desktopWidth = 1920, desktopHeight = 1080;   // the desktop start-up reads
    std::string drivesFile;                              // lines PATH TYPE [LABEL]; empty: no drives
};

// Parses the command line; false with a message on a bad one.
bool ParseCommandLine(int argc, char** argv, Options* options, std::string* error);
bool ParseInputScript(const std::string& text, std::vector<InputEvent>* events, std::string* error);

// Sets the backend up for a run (clock, seed, input, trace); loads the input file when one is named.
bool Configure(const Options& options, std::string* error);
const Options& CurrentOptions();

// Test hooks.
void SetEvents(std::vector<InputEvent> events);
void SetKeyDown(Key key, bool down);
void SetOtherInstanceRunning(bool running);
void SetProgramFolder(const std::string& folder);
void SetFrameWorkMs(uint32_t ms); // virtual work each logic frame, before its sleep
// The desktop's size (1920 x 1080 unless a test changes it, as another program may change it behind the game).
void SetDesktopSize(int32_t width, int32_t height);
// Real time and a real render thread (for the tests that look for races): the clock and sleeps are the host's,
// and the engine starts its own render thread instead of composing after each logic frame.
void SetRealTime(bool real);
void AdvanceClock(uint32_t ms);
void SetClock(uint32_t now);
uint32_t LogicFramesRun();
void QueueAnswer(bool yes);

struct BoxRecord {
    uint32_t frame;
    std::string text;    // Shift-JIS, as the engine gave it
    std::string caption; // Shift-JIS
    uint32_t type;
};
std::vector<BoxRecord> TakeMessageBoxes();

struct WindowRecord {
    bool created = false;
    bool shown = false;
    bool minimised = false;
    std::string className;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool classRegistered = false;
};
const WindowRecord& MainWindowRecord();

// The shell's requests: nothing starts; each is kept (and traced) with its target in UTF-8, a file from the game
// folder as its path there.
struct ShellRecord {
    uint32_t frame;
    ShellRequest request;
    std::string target;
    bool minimised; // the window when the request came
};
std::vector<ShellRecord> TakeShellRequests();

// The presented frames and the device's hooks: headless_present.h.

// Other programs' top-level windows, in the order the host lists them; none unless a test gives them.
struct OtherWindow {
    WindowHandle handle;
    std::string title;
    std::string className;
    bool visible = true;
    bool owned = false;
    WindowPlacement placement{};
};
void SetOtherWindows(std::vector<OtherWindow> windows);
std::vector<OtherWindow> OtherWindows();
// The drives the host lists (`.` is the game folder); none by default.
void SetDrives(std::vector<DriveInfo> drives);
bool ParseDrives(const std::string& text, std::vector<DriveInfo>* drives, std::string* error);

// The dialogs run so far: every control as the opening showed it and as it was at the end.
struct DialogControlRecord {
    int32_t id;
    std::string caption; // Shift-JIS
    bool checked;
    int32_t position;
};
struct DialogRecord {
    int32_t templateId;
    std::vector<DialogControlRecord> opened, closed;
    int32_t result;
};
std::vector<DialogRecord> TakeDialogs();

// The display switch without a device is refused while set.
void SetGdiDisplayRefused(bool refused);

// Sound: the output starts at the device's creation and is mixed up to the clock before every change of a buffer
// and after each logic frame.
void SetSoundDeviceFails(bool fails);
void SetSoundBuffersFail(bool fail); // the live device refuses new buffers
// On (the default): mixing waits for a buffer's writer to publish what is about to play.
void SetSoundWaitsForWriters(bool wait);
void SetSoundCapture(bool on);
const std::vector<int16_t>& CapturedSound(); // stereo, interleaved
// Waits until every decode has published its buffer, then mixes up to the clock (after each logic frame).
void CatchUpSound();
bool WriteWav(const std::string& path, const std::vector<int16_t>& stereo);
void ResetSoundBackend();

// Clears every piece of backend state, as at process start.
void ResetBackend();

} // namespace platform::headless
