// The in-frame Yes/No prompt (quit, back to the title, load).
#pragma once
#include <cstdint>

constexpr int32_t kPromptTitle = 1;
constexpr int32_t kPromptQuit = 2;
constexpr int32_t kPromptQuickLoad = 24;

// The mode the prompt (and the chart view) returns to.
extern int32_t g_PromptPrevMode;

bool OpenConfirmPrompt(int32_t kind, int32_t argument);
// The cursor onto Yes (0) or No (1), for the Left and Right keys.
bool MoveCursorToPromptButton(int32_t button);

// Loads the prompt's artwork (entry 29 of the background archive) into `g_PromptArtwork`.
bool CreatePromptBuffers();
bool FreePromptBuffers();
bool ComposePromptScreen();
