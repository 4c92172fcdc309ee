#include "screens/prompt.h"

#include "common/state.h"

// Stub until the prompt issue: the quit prompt answers Yes at once; the other prompts do not open.
bool OpenConfirmPrompt(int32_t kind, int32_t) {
    if (kind == kPromptQuit) g_ExitRequested = 1;
    return true;
}
