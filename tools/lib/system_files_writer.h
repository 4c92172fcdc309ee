// Writers of the option file (data\System.odn) and the flag file (data\Flag.odn), keyed by the game's title.
#pragma once
#include "lib/archive_writer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One value per field; a fresh record holds the option screen's Default values and no window colour.
struct OptionFileFields {
    OptionFileFields();
    uint8_t bgmLevel = 10, seLevel = 12;
    uint8_t voiceLevel[29];
    uint8_t bgmOn = 1, seOn = 1;
    uint8_t voiceOn[29];
    uint8_t autoSpeed = 1, fontFlag = 1, textSpeed = 2, fontShadow = 1;
    uint8_t fullScreen = 0, wideFullScreen = 0, effectsOff = 0, skipReadOnly = 0, autoWaitVoice = 1;
    uint8_t movieLoop = 1, movieMenu = 0, windowMode = 1, quickSave = 0;
    uint8_t windowColor[4] = {0, 0, 0, 0};
};

// `title` is the game's title as System.ini holds it (Shift-JIS): its bytes 0-3 are the keys.
Bytes BuildOptionFile(const OptionFileFields& fields, const std::string& title);

struct FlagFileFields {
    std::vector<uint32_t> readFlags;                  // scene x 1,024 + message
    std::vector<std::array<uint32_t, 2>> unlockFlags; // row 0-2, element 0-1,023
};
Bytes BuildFlagFile(const FlagFileFields& flags, const std::string& title);
