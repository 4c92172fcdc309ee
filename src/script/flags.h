// Script flags, counters, unlock flags and read-message flags, with checked access.
#pragma once
#include <cstdint>

constexpr int kFlagCount = 100;
constexpr int kLongCounterCount = 10;
constexpr int kUnlockRows = 3;
constexpr int kUnlockColumns = 1024;
constexpr int kReadFlagScenes = 512;
constexpr int kReadFlagMessages = 1024;

extern uint8_t g_Flags[kFlagCount];
extern uint8_t g_Counters[kFlagCount];
extern int32_t g_LongCounters[kLongCounterCount];
extern uint8_t g_UnlockFlags[kUnlockRows][kUnlockColumns];
extern uint8_t g_ReadFlags[kReadFlagScenes * kReadFlagMessages];

// Indexes come from scripts and saves: a read out of range gives 0, a write there is ignored.
uint8_t GetFlag(int32_t index);
void SetFlagValue(int32_t index, uint8_t value);
uint8_t GetCounter(int32_t index);
void SetCounter(int32_t index, uint8_t value);
int32_t GetLongCounter(int32_t index);
void SetLongCounter(int32_t index, int32_t value);
uint8_t GetUnlockFlag(int32_t row, int32_t column);
void SetUnlockFlag(int32_t row, int32_t column, uint8_t value);
uint8_t GetReadFlag(int32_t scene, int32_t message);
void SetReadFlag(int32_t scene, int32_t message, uint8_t value);

// The screens' condition kinds: 0 a flag, 1 to 3 unlock rows 0 to 2, at `index`; another kind, or an index out of
// range, is unset.
bool FlagOrUnlockSet(uint32_t kind, uint32_t index);

// The current message (g_SceneNumber, g_MessageIndex) has been read.
bool IsCurrentMessageRead();
