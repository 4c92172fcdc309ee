// The message history: the current message, 64 earlier ones, two parking records and the record the window shows.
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
// Record 0 is the current message, 1 to 64 the history (1 the most recent); 65 and 66 park state during choices.
constexpr int kBacklogHistoryCount = 64;
extern BacklogRecord g_Backlog[kBacklogRecordCount];

// The history record the window shows: 0 while the current message is shown, 1 to 63 while paging back.
constexpr int32_t kBacklogCursorMax = 63;
extern int32_t g_BacklogCursor;
int32_t GetBacklogCursor();
// Sets the history record the window shows (a value outside 0..63 gives 0); returns it.
int32_t SetBacklogCursor(int32_t n);
void ResetBacklogCursor();

// Ends the current message's page: records 0..highest (0..63 unless told) move up one place (the message of the
// record above them is lost), then record 0 is cleared; records 65 to 69 stay. Takes the state lock.
void PushBacklog(int32_t highest = kBacklogHistoryCount - 1);
// Clears all 70 records (a game reset, a load). Takes the state lock.
void ClearBacklog();
