// Fuzz target: System.ini from any bytes; every text field must stay terminated inside its array.
#include "archive/system_ini.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_system_ini: %s\n", what);
    std::abort();
}

template <size_t N> bool Terminated(const char (&field)[N]) { return std::memchr(field, 0, N) != nullptr; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No NUL left over from the previous input may stand in for one the parser forgot to write.
    std::memset(g_GameTitle, 0xFF, sizeof g_GameTitle);
    std::memset(g_SystemIniString1, 0xFF, sizeof g_SystemIniString1);
    std::memset(g_WindowTitle, 0xFF, sizeof g_WindowTitle);
    std::memset(g_SoundChannelLabels, 0xFF, sizeof g_SoundChannelLabels);

    ParseSystemIni(data, size);

    Require(Terminated(g_GameTitle), "g_GameTitle is not terminated within its 48 bytes");
    Require(Terminated(g_SystemIniString1), "g_SystemIniString1 is not terminated within its 48 bytes");
    for (const auto& label : g_SoundChannelLabels)
        Require(Terminated(label), "a voice-channel label is not terminated within its 256 bytes");
    Require(Terminated(g_WindowTitle), "g_WindowTitle is not terminated within its 100 bytes");
    Require(GetScreenWidth() == 800 && GetScreenHeight() == 600, "the frame is not 800x600");
    Require(GetGameTitleChar(-1) == 0 && GetGameTitleChar(int32_t(sizeof g_GameTitle)) == 0,
            "a title position outside the field reads other than 0");
    return 0;
}
