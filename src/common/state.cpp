/*
 * Defines the shared atomics with their start values: message mode, logic active, the script
 * stopped and the other switches off.
 */
#include "common/state.h"

std::atomic<int32_t> g_GameMode{0};
std::atomic<uint8_t> g_ScriptRunnable{0};
std::atomic<int32_t> g_ExitRequested{0};
std::atomic<int32_t> g_LogicActive{1};
std::atomic<uint8_t> g_RenderActive{0};
std::atomic<uint8_t> g_UseDirect3D{0};
std::atomic<uint8_t> g_SkipActive{0};
std::atomic<uint8_t> g_AutoActive{0};
std::atomic<int32_t> g_ClickWait{0};
