// The process: start-up, the message loop and the 33 ms logic frame, the orderly shut-down.
#pragma once
#include "common/main_window.h"
#include "platform/window.h"
#include "scene/mouse_modes.h"

#include <cstdint>

constexpr int32_t kIconResource = 102;
constexpr int32_t kCursorResource = 101;

// The process entry: 1 without the script archives or System.ini, -1 when another instance runs, else 0.
int32_t WinMain(platform::InstanceHandle instance);
bool InitGame(platform::WindowHandle window);
bool RunLogicFrame();
bool ShutdownGame(platform::WindowHandle window);

// What the script step of a logic frame does, by the Ctrl-skip rule.
enum class ScriptStep : uint8_t { Tick, SkipRun, SkipClick, Nothing };
ScriptStep ChooseScriptStep(int32_t mode, bool ctrlHeld, bool gateOpen, bool messageRead, uint8_t skipReadOnly);

// Milliseconds left of a frame that began at t0, 0 when it overran (no catching up).
uint32_t FrameSleepMs(uint32_t t0, uint32_t now);
