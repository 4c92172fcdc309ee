// The in-frame Yes/No prompt (quit, back to the title, load).
#pragma once
#include <cstdint>

constexpr int32_t kPromptTitle = 1;
constexpr int32_t kPromptQuit = 2;
// Load the save of a title-menu slot item (the argument is the item).
constexpr int32_t kPromptLoadMenuItem = 4;
constexpr int32_t kPromptQuickLoad = 24;

bool OpenConfirmPrompt(int32_t kind, int32_t argument);
// The cursor onto Yes (0) or No (1), for the Left and Right keys.
bool MoveCursorToPromptButton(int32_t button);

bool ComposePromptScreen();
