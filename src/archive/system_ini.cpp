#include "archive/system_ini.h"

#include "archive/file_keys.h"
#include "platform/files.h"

#include <cstring>
#include <vector>

char g_GameTitle[48];
char g_SystemIniString1[48];
char g_WindowTitle[100];
int32_t g_ScreenWidth;
int32_t g_ScreenHeight;
uint8_t g_ScreenSizeByte;
char g_SoundChannelLabels[3][256];

namespace {

// Bytes of the file in order; past its end they read as zero, so no end-of-file value lands in a field.
struct IniReader {
    const uint8_t* bytes;
    size_t size;
    size_t at;
    bool more() const { return at < size; }
    uint8_t next() { return at < size ? bytes[at++] : uint8_t(0); }
};

int32_t ReadLength(IniReader& in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v * 10u + (uint32_t(in.next()) - uint32_t('0'));
    return int32_t(v);
}

// Reads `length` scrambled bytes and keeps the first 47; the rest are read so later fields keep their offsets.
void ReadScrambled(IniReader& in, int32_t length, char (&out)[48]) {
    std::memset(out, 0, sizeof out);
    for (int32_t i = 0; i < length && in.more(); ++i) {
        char c = char(in.next() ^ kSystemIniKey);
        if (i < 47) out[i] = c;
    }
}

} // namespace

bool ReadSystemIni() {
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile("System.ini", &bytes)) return false;
    ParseSystemIni(bytes.data(), bytes.size());
    return true;
}

void ParseSystemIni(const uint8_t* bytes, size_t size) {
    IniReader in{bytes, size, 0};
    ReadScrambled(in, ReadLength(in), g_SystemIniString1);
    ReadScrambled(in, ReadLength(in), g_GameTitle);
    // The frame is always 800x600: a size byte of 0 (640x480 elsewhere) selects it too.
    g_ScreenSizeByte = in.next();
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    in.next();
    std::memset(g_SoundChannelLabels, 0, sizeof g_SoundChannelLabels);
    for (int k = 0; k < 48; ++k)
        for (auto& label : g_SoundChannelLabels) label[k] = char(in.next());
    std::memset(g_WindowTitle, 0, sizeof g_WindowTitle);
    std::memcpy(g_WindowTitle, g_GameTitle, sizeof g_GameTitle);
}

int32_t GetScreenWidth() { return g_ScreenWidth; }
int32_t GetScreenHeight() { return g_ScreenHeight; }

uint8_t GetGameTitleChar(int32_t position) {
    if (position < 0 || position >= int32_t(sizeof g_GameTitle)) return 0;
    return uint8_t(g_GameTitle[position]);
}
