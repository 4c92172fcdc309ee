// The message history: the current message, 64 earlier ones and two parking records.
#pragma once
#include <cstdint>

struct BacklogRecord {
    int32_t nameWindow;
    int32_t voiceNumber;
    int32_t voiceCharacter;
    int32_t voiceArgument;
    int32_t soundEffect;
    int32_t soundEffectArgument;
    uint8_t textColor[3]; // blue, green, red
    char text[512];
    uint8_t measured;
    int32_t cellX[256];
    int32_t cellLine[256];
};

constexpr int kBacklogRecordCount = 70;
extern BacklogRecord g_Backlog[kBacklogRecordCount];
