// The option file and the flag file, and the options they hold.
#pragma once
#include <cstdint>

extern uint8_t g_FullScreen;
extern uint8_t g_WideFullScreen;
extern int32_t g_TextSpeed;
extern uint8_t g_FontFlag;
extern int32_t g_AutoSpeed;
extern uint8_t g_EffectsOff;
extern uint8_t g_SkipReadOnly;
extern uint8_t g_AutoWaitVoice;
extern uint8_t g_WindowModeFlag;
extern uint8_t g_FontShadow;
extern uint8_t g_MovieMenu;
extern uint8_t g_MovieLoopFlag;
extern uint8_t g_QuickSaveExists;

// The two files are read apart, so a bad option file never costs the read flags.
struct SystemFilesResult {
    bool options;
    bool flags;
};
SystemFilesResult LoadSystemFiles();
bool SaveSystemFiles();
