// The few globals every subsystem shares: game mode, script gate, exit request and the loop switches.
#pragma once
#include <atomic>
#include <cstdint>

// Game modes named by more than one subsystem.
constexpr int32_t kModeMessage = 0;
constexpr int32_t kModeMessageAll = 1;
constexpr int32_t kModeAfterReset = 7;
constexpr int32_t kModeAfterSwitch = 8;
constexpr int32_t kModeOptionScreen = 50;
constexpr int32_t kModeSaveMenu = 51;
constexpr int32_t kModeLoadMenu = 52;
constexpr int32_t kModeFullScreenMovie = 53;
constexpr int32_t kModeMessageLog = 60;
constexpr int32_t kModeChoiceWindow = 63;
constexpr int32_t kModeCustomMenu = 64;
constexpr int32_t kModePrompt = 70;

constexpr uint32_t kFramePeriodMs = 33;

// The render thread reads these while the main thread writes them, so they are atomics.
extern std::atomic<int32_t> g_GameMode;
extern std::atomic<uint8_t> g_ScriptRunnable;
extern std::atomic<int32_t> g_ExitRequested;
extern std::atomic<int32_t> g_LogicActive;
extern std::atomic<uint8_t> g_RenderActive;
extern std::atomic<uint8_t> g_UseDirect3D;
extern std::atomic<uint8_t> g_SkipActive;
extern std::atomic<uint8_t> g_AutoActive;
extern std::atomic<int32_t> g_ClickWait;
