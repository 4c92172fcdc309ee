// The sound-settings dialogs and the debug panel.
#pragma once
#include "platform/dialogs.h"
#include "platform/window.h"

#include <cstdint>

constexpr int32_t kSoundDialogTwoVoices = 106;
constexpr int32_t kSoundDialogThreeVoices = 109;

// Command 40005's modal sound-settings dialog over the main window: the two-voice one while the third channel
// label is empty, else the three-voice one. Called outside the state lock.
bool OpenSoundSettingsDialog(platform::WindowHandle window);
// The procedures of dialogs 109 and 106.
int32_t SoundSettingsDlgProc(platform::DialogHandle dialog, uint32_t message, uint32_t wParam, int32_t lParam);
int32_t SoundSettingsDlgProc2(platform::DialogHandle dialog, uint32_t message, uint32_t wParam, int32_t lParam);
const platform::DialogTemplate& SoundDialogTemplate(int32_t id);

// printf into a 256-byte buffer: at most 255 bytes and the zero, never ending inside a two-byte character.
int32_t FormatString256(char* buffer, const char* format, ...);

// No part of the game creates the debug panel, so there is nothing to refresh.
bool RefreshDebugPanel();
