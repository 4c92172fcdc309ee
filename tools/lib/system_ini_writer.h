// Writer of System.ini: the title, the screen-size byte and the three voice-channel labels.
#pragma once
#include "lib/archive_writer.h"

#include <string>

struct SystemIniFields {
    std::string string1; // Shift-JIS
    std::string title;   // Shift-JIS
    uint8_t sizeByte = 1;
    uint8_t digit = '0';
    std::string labels[3]; // Shift-JIS, at most 48 bytes each
};

Bytes BuildSystemIni(const SystemIniFields& fields);
