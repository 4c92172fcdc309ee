/*
 * Keeps the script state in fixed global arrays and reaches it through range-checked accessors, so
 * a bad index cannot touch memory outside an array. The combined condition test and the
 * current-message test go through the same accessors and inherit that rule.
 */
#include "script/flags.h"

#include "script/script_text.h"

uint8_t g_Flags[kFlagCount];
uint8_t g_Counters[kFlagCount];
int32_t g_LongCounters[kLongCounterCount];
uint8_t g_UnlockFlags[kUnlockRows][kUnlockColumns];
uint8_t g_ReadFlags[kReadFlagScenes * kReadFlagMessages];

uint8_t GetFlag(int32_t index) { return index >= 0 && index < kFlagCount ? g_Flags[index] : 0; }

void SetFlagValue(int32_t index, uint8_t value) {
    if (index >= 0 && index < kFlagCount) g_Flags[index] = value;
}

bool FlagOrUnlockSet(uint32_t kind, uint32_t index) {
    // An index above INT32_MAX becomes -1, which the accessors refuse, so 0xFFFFFFFF reads as
    // unset.
    const int32_t at = index > uint32_t(INT32_MAX) ? -1 : int32_t(index);
    if (kind == 0) return GetFlag(at) != 0;
    // Kind 3 tests row 2; kind 4 fails the bound before any lookup.
    return kind <= uint32_t(kUnlockRows) && GetUnlockFlag(int32_t(kind) - 1, at) != 0;
}

uint8_t GetCounter(int32_t index) { return index >= 0 && index < kFlagCount ? g_Counters[index] : 0; }

void SetCounter(int32_t index, uint8_t value) {
    if (index >= 0 && index < kFlagCount) g_Counters[index] = value;
}

int32_t GetLongCounter(int32_t index) { return index >= 0 && index < kLongCounterCount ? g_LongCounters[index] : 0; }

void SetLongCounter(int32_t index, int32_t value) {
    if (index >= 0 && index < kLongCounterCount) g_LongCounters[index] = value;
}

namespace {
bool UnlockInRange(int32_t row, int32_t column) {
    return row >= 0 && row < kUnlockRows && column >= 0 && column < kUnlockColumns;
}
// Both parts need their own check: message 1024 of scene 0 would otherwise land on message 0 of
// scene 1.
bool ReadInRange(int32_t scene, int32_t message) {
    return scene >= 0 && scene < kReadFlagScenes && message >= 0 && message < kReadFlagMessages;
}
} // namespace

uint8_t GetUnlockFlag(int32_t row, int32_t column) {
    return UnlockInRange(row, column) ? g_UnlockFlags[row][column] : 0;
}

void SetUnlockFlag(int32_t row, int32_t column, uint8_t value) {
    if (UnlockInRange(row, column)) g_UnlockFlags[row][column] = value;
}

uint8_t GetReadFlag(int32_t scene, int32_t message) {
    // Scenes lie end to end, 1024 messages each: scene 2, message 5 is entry 2053.
    return ReadInRange(scene, message) ? g_ReadFlags[scene * kReadFlagMessages + message] : 0;
}

void SetReadFlag(int32_t scene, int32_t message, uint8_t value) {
    if (ReadInRange(scene, message)) g_ReadFlags[scene * kReadFlagMessages + message] = value;
}

bool IsCurrentMessageRead() { return GetReadFlag(g_SceneNumber, g_MessageIndex) != 0; }
