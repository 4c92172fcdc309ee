// The headless runner's command line and input script.
#include "platform/files.h"
#include "platform/headless/headless_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform::headless {

namespace {

// Turns the runner's arguments and text files into backend state in two stages. ParseCommandLine
// fills an Options from argv and opens no file. Configure then reads the files those options name,
// parses them into local lists and, once they have passed, resets the backend and installs them.
// In the functions that take an error string, false means that it holds a message, and output
// filled before the failure stays filled.
bool ParseNumber(const std::string& text, int64_t* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // strtoll stops at the first character it cannot use, so "12x" fails here. "-3" passes, so
    // callers that need a count test the sign themselves.
    if (*end != 0) return false;
    *value = v;
    return true;
}

bool ParseKeyName(const std::string& name, Key* key) {
    static const struct {
        const char* name;
        Key key;
    } kNames[] = {
        {"ctrl", Key::Ctrl},     {"enter", Key::Enter},       {"space", Key::Space},         {"esc", Key::Esc},
        {"up", Key::Up},         {"down", Key::Down},         {"left", Key::Left},           {"right", Key::Right},
        {"pageup", Key::PageUp}, {"pagedown", Key::PageDown}, {"backspace", Key::Backspace}, {"tab", Key::Tab},
        {"alt", Key::Alt},       {"lwin", Key::LWin},         {"rwin", Key::RWin},           {"pause", Key::Pause}};
    for (const auto& entry : kNames)
        if (name == entry.name) {
            *key = entry.key;
            return true;
        }
    // Function keys are found by offset, so F1 to F12 must be consecutive in Key: "f5" is F1 + 4.
    // A lone "f" is too short for this and goes on to the letters; "f13" matches nothing.
    if (name.size() >= 2 && name[0] == 'f') {
        int64_t n = 0;
        if (ParseNumber(name.substr(1), &n) && n >= 1 && n <= 12) {
            *key = Key(int(Key::F1) + int(n) - 1);
            return true;
        }
    }
    // Letters and digits need the same order in Key, A onwards and D0 onwards: "c" is A + 2 and
    // "7" is D0 + 7. Capitals are not accepted.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        *key = Key(int(Key::A) + (name[0] - 'a'));
        return true;
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        *key = Key(int(Key::D0) + (name[0] - '0'));
        return true;
    }
    return false;
}

} // namespace

// The second word of a line picks the event and with it the exact number of words allowed. Events
// are appended as they are read, so a failure leaves the earlier ones in *events, unsorted.
bool ParseInputScript(const std::string& text, std::vector<InputEvent>* events, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // The comment is cut before the words are split, so a line holding nothing else is
        // skipped, yet it still counts in the line numbers of messages.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const char* why) {
            *error = "input line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        int64_t frame = 0;
        if (w.size() < 2 || !ParseNumber(w[0], &frame) || frame < 0) return fail("expected FRAME EVENT");
        InputEvent e{};
        e.frame = uint32_t(frame);
        const std::string& kind = w[1];
        // Reads the numbers after the event's name. The word count must match: "5 move 100 200"
        // has 2 + 2 words, and one more would be refused. With a count of 1, *second is never
        // written, so the one-number events pass a dummy for it.
        auto numbers = [&](size_t count, int32_t* first, int32_t* second) {
            if (w.size() != 2 + count) return false;
            int64_t v = 0;
            if (!ParseNumber(w[2], &v)) return false;
            *first = int32_t(v);
            if (count == 2) {
                if (!ParseNumber(w[3], &v)) return false;
                *second = int32_t(v);
            }
            return true;
        };
        int32_t unused = 0;
        if (kind == "move" || kind == "click" || kind == "press" || kind == "release" || kind == "rclick") {
            if (!numbers(2, &e.x, &e.y)) return fail("expected X Y");
            e.kind = kind == "move"      ? EventKind::Move
                     : kind == "click"   ? EventKind::Click
                     : kind == "press"   ? EventKind::Press
                     : kind == "release" ? EventKind::Release
                                         : EventKind::RightClick;
        } else if (kind == "wheel" || kind == "command" || kind == "activate") {
            if (!numbers(1, &e.x, &unused)) return fail("expected a number");
            e.kind = kind == "wheel" ? EventKind::Wheel : kind == "command" ? EventKind::Command : EventKind::Activate;
        } else if (kind == "dialog") {
            if (!numbers(1, &e.x, &unused)) return fail("expected dialog ID");
            e.kind = EventKind::Dialog;
        } else if (kind == "slide") {
            if (!numbers(2, &e.x, &e.y)) return fail("expected slide ID POS");
            e.kind = EventKind::Slide;
        } else if (kind == "key") {
            // The size is tested first because w[2] and w[3] may be read only once four words are
            // known to be there.
            if (w.size() != 4 || !ParseKeyName(w[2], &e.key) || (w[3] != "down" && w[3] != "up"))
                return fail("expected key NAME down|up");
            e.kind = EventKind::Key;
            e.down = w[3] == "down";
        } else if (kind == "close") {
            if (w.size() != 2) return fail("close takes nothing");
            e.kind = EventKind::Close;
        } else if (kind == "answer") {
            if (w.size() != 3 || (w[2] != "yes" && w[2] != "no")) return fail("expected answer yes|no");
            e.kind = EventKind::Answer;
            // The answer travels in x: "40 answer no" becomes an event for frame 40 with x 0.
            e.x = w[2] == "yes" ? 1 : 0;
        } else {
            return fail("unknown event");
        }
        events->push_back(e);
    }
    // Events apply in frame order; a stable sort keeps the written order within a frame.
    std::stable_sort(events->begin(), events->end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return true;
}

bool ParseCommandLine(int argc, char** argv, Options* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. It is taken as it stands, even with a leading dash.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string v;
        int64_t n = 0;
        if (arg == "--frames") {
            // The comma operator stores the message and then yields false. This text also replaces
            // the general one that value() writes when the argument is missing.
            if (!value(&v) || !ParseNumber(v, &n) || n < 0) return *error = "--frames needs a count", false;
            options->frames = n;
        } else if (arg == "--input") {
            if (!value(&options->inputFile)) return false;
        } else if (arg == "--trace") {
            options->trace = true;
        } else if (arg == "--seed") {
            if (!value(&v) || !ParseNumber(v, &n)) return *error = "--seed needs a number", false;
            // A negative seed wraps to 32 bits: "--seed -1" gives 4294967295.
            options->seed = uint32_t(n);
        } else if (arg == "--time") {
            // Parsed here just to reject a bad time early; the options keep the text, not the
            // parsed fields.
            LocalTime parsed{};
            if (!value(&options->localTime) || !ParseLocalTime(options->localTime, &parsed))
                return *error = "--time needs YYYY-MM-DDTHH:MM:SS, each field in its range", false;
        } else if (arg == "--dump") {
            if (!value(&v)) return false;
            size_t colon = v.find(':');
            // The first colon splits the value, so later ones belong to the path: "120:out:b.png"
            // is frame 120 and file "out:b.png". With nothing before the colon ParseNumber fails.
            // Repeating the option adds another dump.
            if (colon == std::string::npos || colon + 1 == v.size() || !ParseNumber(v.substr(0, colon), &n) || n < 0)
                return *error = "--dump needs FRAME:FILE.png", false;
            options->dumps.emplace_back(uint32_t(n), v.substr(colon + 1));
        } else if (arg == "--audio") {
            if (!value(&options->audioFile)) return false;
        } else if (arg == "--desktop") {
            int64_t height = 0;
            // A missing value is treated like a missing x, and the test below then stops before it
            // reaches substr. "1280x720" gives n 1280 and height 720; each must lie in 1 to 16384.
            const size_t x = value(&v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), &n) || !ParseNumber(v.substr(x + 1), &height) ||
                n <= 0 || height <= 0 || n > 16384 || height > 16384)
                return *error = "--desktop needs WxH", false;
            options->desktopWidth = int32_t(n);
            options->desktopHeight = int32_t(height);
        } else if (arg == "--drives") {
            if (!value(&options->drivesFile)) return false;
        } else if (arg == "--instance-lock") {
            if (!value(&options->instanceLockFolder)) return false;
        } else if (arg == "--program-folder") {
            if (!value(&options->programFolder)) return false;
        } else if (!arg.empty() && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        } else if (options->gameFolder.empty()) {
            // The folder may stand before, between or after the options, as it is known by having
            // no leading dash.
            options->gameFolder = arg;
        } else {
            *error = "more than one game folder";
            return false;
        }
    }
    if (options->gameFolder.empty()) {
        *error = "no game folder";
        return false;
    }
    return true;
}

namespace {
bool ReadText(const std::string& path, std::string* text, std::string* error) {
    // Binary mode can leave CR characters in the text. ParseDrives drops one at a line's end, and
    // the word splitting in ParseInputScript treats it as space.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::stringstream all;
    // An empty file makes this insertion set the fail bit of the string stream, but str() still
    // gives an empty string, so the file reads as having no lines and is no error.
    all << in.rdbuf();
    *text = all.str();
    return true;
}
} // namespace

// Both files are parsed into locals before anything shared changes, so a bad one returns false
// with the earlier configuration intact. A file option left empty gives an empty list, which
// replaces the old one.
bool Configure(const Options& options, std::string* error) {
    std::vector<InputEvent> events;
    std::string text;
    if (!options.inputFile.empty() &&
        (!ReadText(options.inputFile, &text, error) || !ParseInputScript(text, &events, error)))
        return false;
    std::vector<DriveInfo> drives;
    if (!options.drivesFile.empty() &&
        (!ReadText(options.drivesFile, &text, error) || !ParseDrives(text, &drives, error)))
        return false;
    // The reset comes before the new settings are stored, so that it clears the last run's state
    // and not theirs.
    ResetBackend();
    SetDrives(std::move(drives));
    State().options = options;
    State().programFolder = options.programFolder;
    State().desktopWidth = options.desktopWidth;
    State().desktopHeight = options.desktopHeight;
    SetEvents(std::move(events));
    return true;
}

// Refers to the shared state itself, so a later successful Configure changes what a kept reference
// shows.
const Options& CurrentOptions() { return State().options; }

} // namespace platform::headless
