// The command ids the main window accepts (backlog, sound settings, window, auto, skip, options, save, load, title,
// quit, help, the slot boxes).
#pragma once
#include "platform/window.h"

#include <cstdint>

constexpr uint32_t kCommandBacklogBack = 40001;
constexpr uint32_t kCommandBacklogForward = 40002;
constexpr uint32_t kCommandSoundSettings = 40005;
constexpr uint32_t kCommandSaveSlotFirst = 40017; // to 40030: save into slot id - 40017
constexpr uint32_t kCommandLoadSlotFirst = 40031; // to 40044: load slot id - 40031
constexpr uint32_t kCommandHideWindow = 40045;
constexpr uint32_t kCommandAuto = 40046;
constexpr uint32_t kCommandTitle = 40048;
constexpr uint32_t kCommandQuit = 40049;
constexpr uint32_t kCommandHelp = 40056;
constexpr uint32_t kCommandOptions = 40062;
constexpr uint32_t kCommandSave = 40066;
constexpr uint32_t kCommandLoad = 40067;
constexpr uint32_t kCommandSkip = 40068;
constexpr uint32_t kCommandSkipOff = 40069;

// Runs command `id` where its conditions hold; an id without a row does nothing. True always (no caller looks).
bool HandleMenuCommand(platform::WindowHandle window, uint32_t id);
