// Fuzz target: the option and flag files. The first byte says how many of the bytes after it are System.odn, the
// rest is Flag.odn; they are loaded as start-up loads them, saved and loaded again: the levels stay within 0-20,
// every flag is 0 or 1, and the second load gives what the first gave.
#include "archive/system_files.h"
#include "archive/system_ini.h"
#include "media/volumes.h"
#include "scene/window_color.h"
#include "screens/option_flag_files.h"
#include "script/flags.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_system_files: %s\n", what);
    std::abort();
}

void WriteFile(const char* name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

uint8_t* const kOptions[] = {&g_FullScreen,   &g_WideFullScreen, &g_FontFlag,       &g_EffectsOff,
                             &g_SkipReadOnly, &g_AutoWaitVoice,  &g_WindowModeFlag, &g_FontShadow,
                             &g_MovieMenu,    &g_MovieLoopFlag,  &g_QuickSaveExists};

struct State {
    SoundSettings sound;
    uint8_t options[sizeof kOptions / sizeof kOptions[0]];
    int32_t textSpeed, autoSpeed;
    WindowColor color, saved;
    std::vector<uint8_t> readFlags, unlockFlags;
    bool operator==(const State& o) const {
        return std::memcmp(&sound, &o.sound, sizeof sound) == 0 &&
               std::memcmp(options, o.options, sizeof options) == 0 && textSpeed == o.textSpeed &&
               autoSpeed == o.autoSpeed && std::memcmp(&color, &o.color, sizeof color) == 0 &&
               std::memcmp(&saved, &o.saved, sizeof saved) == 0 && readFlags == o.readFlags &&
               unlockFlags == o.unlockFlags;
    }
};

// A fresh process loads the files; start-up gives defaults to what could not be read.
State LoadAsStartUp() {
    g_SoundSettings = SoundSettings{};
    for (uint8_t* option : kOptions) *option = 0;
    g_TextSpeed = g_AutoSpeed = 0;
    RestoreWindowColor(0, 0, 0, 0);
    ApplyFlagDefaults();
    const SystemFilesResult loaded = LoadSystemFiles();
    if (!loaded.options) ApplyOptionDefaults();
    if (!loaded.flags) ApplyFlagDefaults();

    State state;
    state.sound = g_SoundSettings;
    for (size_t i = 0; i < sizeof kOptions / sizeof kOptions[0]; ++i) state.options[i] = *kOptions[i];
    state.textSpeed = g_TextSpeed;
    state.autoSpeed = g_AutoSpeed;
    state.color = g_WindowColor;
    state.saved = g_SavedWindowColor;
    state.readFlags.assign(g_ReadFlags, g_ReadFlags + sizeof g_ReadFlags);
    state.unlockFlags.assign(&g_UnlockFlags[0][0], &g_UnlockFlags[0][0] + sizeof g_UnlockFlags);
    return state;
}

void RequireBounds(const State& s) {
    auto level = [](int32_t v) { return v >= 0 && v <= 20; };
    Require(level(s.sound.bgmLevel) && level(s.sound.seLevel), "a BGM or SE level outside 0-20");
    for (int32_t v : s.sound.voiceLevel) Require(level(v), "a voice level outside 0-20");
    for (uint8_t flag : s.readFlags) Require(flag <= 1, "a read flag other than 0 or 1");
    for (uint8_t flag : s.unlockFlags) Require(flag <= 1, "an unlock flag other than 0 or 1");
}

} // namespace

// The files are written into the current folder's data folder (scripts/fuzz.sh runs each target in its own).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::memset(g_GameTitle, 0, sizeof g_GameTitle);
    std::memcpy(g_GameTitle, "Fz\x93\xc8", 4);
    mkdir("data", 0755);
    const size_t optionSize = size == 0 ? 0 : std::min<size_t>(data[0], size - 1);
    const uint8_t* options = size == 0 ? data : data + 1;
    WriteFile("data/System.odn", options, optionSize);
    WriteFile("data/Flag.odn", options + optionSize, size == 0 ? 0 : size - 1 - optionSize);

    const State first = LoadAsStartUp();
    RequireBounds(first);
    Require(SaveSystemFiles(), "the files could not be saved");
    const State second = LoadAsStartUp();
    Require(second == first, "the files saved from a load load otherwise");
    return 0;
}
