// The in-frame Yes/No prompt (quit, back to the title, load, save, the disc): its opening, drawing, mouse and answers.
#pragma once
#include "common/types.h"

#include <cstdint>

constexpr int32_t kPromptTitle = 1;
constexpr int32_t kPromptQuit = 2;
// Load the save of a title-menu slot item (the argument is the item).
constexpr int32_t kPromptLoadMenuItem = 4;
constexpr int32_t kPromptTitleByScript = 5;
constexpr int32_t kPromptRetryDisc = 6;
constexpr int32_t kPromptTitleByScriptAlt = 7;
// Save into or load the slot of a save-menu entry (the argument is the entry).
constexpr int32_t kPromptSaveSlot = 13;
constexpr int32_t kPromptLoadSlot = 14;
constexpr int32_t kPromptQuickLoad = 24;
constexpr int32_t kPromptQuickLoadAlt = 30;

// The buttons: 0 Yes, 1 No; -1 none.
constexpr int32_t kPromptYes = 0;
constexpr int32_t kPromptNo = 1;

constexpr size_t kPromptFolderBytes = 260;
struct PromptState {
    int32_t kind; // 0: closed
    int32_t argument;
    EffectRecord savedHighlight; // record 7 as it was at opening
    uint8_t movieStopped;
    uint8_t altTitle; // kind 5 opens as 7
    char folderPath[kPromptFolderBytes];
    int32_t hovered;
};
extern PromptState g_PromptState;

// Opens the prompt over the current screen; nothing over the full-screen movie or over the prompt itself.
bool OpenConfirmPrompt(int32_t kind, int32_t argument);
// Mode 70's compositor: the frozen screen and the hovered button.
bool ComposePromptScreen();
// Mode 70's hover and click (game points); the right click answers No.
bool OnPromptMouseMove(int32_t x, int32_t y);
bool OnPromptClick(int32_t x, int32_t y);
// The cursor onto Yes (0) or No (1), for the Left and Right keys.
bool MoveCursorToPromptButton(int32_t button);
void SetPromptAltQuit(bool on);
// The disc folder kind 6 retries with (cut to 259 bytes).
void SetPromptFolderPath(const char* path);
// The game point a click on `button` is taken at: the button's centre.
void PromptButtonCentre(int32_t button, int32_t* x, int32_t* y);
// Registers mode 70's mouse handlers.
void RegisterPromptMouseMode();
