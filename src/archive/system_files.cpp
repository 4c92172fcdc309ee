#include "archive/system_files.h"

uint8_t g_FullScreen;
uint8_t g_WideFullScreen;
int32_t g_TextSpeed;
uint8_t g_FontFlag;
int32_t g_AutoSpeed;
uint8_t g_EffectsOff;
uint8_t g_SkipReadOnly;
uint8_t g_AutoWaitVoice;
uint8_t g_WindowModeFlag;
uint8_t g_FontShadow;
uint8_t g_MovieMenu;
uint8_t g_MovieLoopFlag;
uint8_t g_QuickSaveExists;

// Stubs until the option-file issue: nothing is read (the defaults apply) and nothing is written.
SystemFilesResult LoadSystemFiles() { return SystemFilesResult{false, false}; }
bool SaveSystemFiles() { return true; }
