#include "app/start_guard.h"

#include "common/state.h"
#include "screens/prompt.h"

// Stub until the start-guard issue: no installation disc is ever seen.
bool CheckNotRunFromInstallDisc() { return true; }

// Stub until the start-guard issue: no drive ever holds the disc, so the disc prompt asks for it.
bool OpenExploreOnDisc(const char* folder) {
    if (g_GameMode == kModePrompt) return false;
    SetPromptFolderPath(folder);
    OpenConfirmPrompt(kPromptRetryDisc, 0);
    return false;
}
