#include "screens/prompt.h"

#include "common/state.h"

// Stub until the prompt issue: the quit prompt answers Yes at once; the other prompts, the load of a title-menu
// slot (kPromptLoadMenuItem) among them, do not open.
bool OpenConfirmPrompt(int32_t kind, int32_t) {
    if (kind == kPromptQuit) g_ExitRequested = 1;
    return true;
}

// Stub until the prompt issue: the prompt never stays open, so there is no button to move to.
bool MoveCursorToPromptButton(int32_t) { return true; }

// Stub until the prompt issue: the frame keeps what it holds.
bool ComposePromptScreen() { return true; }
