// The in-frame Yes/No prompt (quit, back to the title, load, save).
#pragma once
#include <cstdint>

constexpr int32_t kPromptTitle = 1;
constexpr int32_t kPromptQuit = 2;
// Load the save of a title-menu slot item (the argument is the item).
constexpr int32_t kPromptLoadMenuItem = 4;
// Save into or load the slot of a save-menu entry (the argument is the entry).
constexpr int32_t kPromptSaveSlot = 13;
constexpr int32_t kPromptLoadSlot = 14;
constexpr int32_t kPromptQuickLoad = 24;
constexpr int32_t kPromptQuickLoadAlt = 30;

bool OpenConfirmPrompt(int32_t kind, int32_t argument);
// The cursor onto Yes (0) or No (1), for the Left and Right keys.
bool MoveCursorToPromptButton(int32_t button);

bool ComposePromptScreen();

// The Yes answers: save into the entry's slot, load the entry's slot, load the quick save. A load of a file that
// is not a save starts nothing.
bool PromptYesSaveSlot(int32_t entry);
bool PromptYesLoadSlot(int32_t entry);
bool PromptYesQuickLoad();
