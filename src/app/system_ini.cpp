#include "app/system_ini.h"

#include "archive/file_keys.h"
#include "platform/files.h"

#include <cstring>
#include <memory>

char g_GameTitle[48];
char g_SystemIniString1[48];
char g_WindowTitle[100];
int32_t g_ScreenWidth;
int32_t g_ScreenHeight;
uint8_t g_ScreenSizeByte;
char g_SoundChannelLabels[3][256];

namespace {

// A file that ends early reads as zero bytes from its end, so no end-of-file value lands in a field.
uint8_t NextByte(platform::File* file) {
    int c = platform::ReadByte(file);
    return c < 0 ? 0 : uint8_t(c);
}

int32_t ReadLength(platform::File* file) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v * 10u + (uint32_t(NextByte(file)) - uint32_t('0'));
    return int32_t(v);
}

// Reads `length` scrambled bytes and keeps the first 47; the rest are read so later fields keep their offsets.
void ReadScrambled(platform::File* file, int32_t length, char (&out)[48]) {
    std::memset(out, 0, sizeof out);
    for (int32_t i = 0; i < length; ++i) {
        int c = platform::ReadByte(file);
        if (i < 47) out[i] = c < 0 ? char(0) : char(uint8_t(c) ^ kSystemIniKey);
    }
}

} // namespace

bool ReadSystemIni() {
    std::unique_ptr<platform::File, platform::FileCloser> file(platform::OpenFileRead("System.ini"));
    if (!file) return false;
    ReadScrambled(file.get(), ReadLength(file.get()), g_SystemIniString1);
    ReadScrambled(file.get(), ReadLength(file.get()), g_GameTitle);
    // The frame is always 800x600: a size byte of 0 (640x480 in the original) selects it too.
    g_ScreenSizeByte = NextByte(file.get());
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    NextByte(file.get());
    std::memset(g_SoundChannelLabels, 0, sizeof g_SoundChannelLabels);
    for (int k = 0; k < 48; ++k)
        for (int label = 0; label < 3; ++label) g_SoundChannelLabels[label][k] = char(NextByte(file.get()));
    std::memset(g_WindowTitle, 0, sizeof g_WindowTitle);
    std::memcpy(g_WindowTitle, g_GameTitle, sizeof g_GameTitle);
    return true;
}

int32_t GetScreenWidth() {
    return g_ScreenWidth;
}
int32_t GetScreenHeight() {
    return g_ScreenHeight;
}

uint8_t GetGameTitleChar(int32_t position) {
    if (position < 0 || position >= int32_t(sizeof g_GameTitle)) return 0;
    return uint8_t(g_GameTitle[position]);
}
