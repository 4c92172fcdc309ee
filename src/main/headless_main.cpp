// advengine-headless: the engine without a display, driven by an input script, for tests and CI.
#include "app/winmain.h"
#include "platform/files.h"
#include "platform/headless/headless.h"

#include <cstdio>

// Returns 2 when the options, the backend set-up or the game folder fail, and otherwise the result
// of WinMain.
int main(int argc, char** argv) {
    platform::headless::Options options;
    std::string error;
    // Configure needs the parsed options and is skipped when parsing fails; both are given the
    // same error string for the message below.
    if (!platform::headless::ParseCommandLine(argc, argv, &options, &error) ||
        !platform::headless::Configure(options, &error)) {
        std::fprintf(
            stderr,
            "advengine-headless: %s\n"
            "usage: advengine-headless [--frames N] [--input FILE] [--trace] [--seed N] [--time T]\n"
            "                          [--dump FRAME:FILE.png] [--audio FILE.wav] [--instance-lock DIR]\n"
            "                          [--program-folder DIR] [--desktop WxH] GAME_DIR\n",
            error.c_str());
        return 2;
    }
    // WinMain is given no path, so the game folder has to be current before it starts.
    if (!platform::SetCurrentFolder(options.gameFolder)) {
        std::fprintf(stderr, "advengine-headless: cannot enter %s\n", options.gameFolder.c_str());
        return 2;
    }
    return WinMain(1);
}
