#include "screens/prompt.h"

#include "archive/image_archive.h"
#include "common/state.h"
#include "render/layers.h"

int32_t g_PromptPrevMode;

// Stub until the prompt issue: the quit prompt answers Yes at once; the other prompts do not open.
bool OpenConfirmPrompt(int32_t kind, int32_t) {
    if (kind == kPromptQuit) g_ExitRequested = 1;
    return true;
}

// Stub until the prompt issue: the prompt never stays open, so there is no button to move to.
bool MoveCursorToPromptButton(int32_t) { return true; }

namespace {
constexpr int32_t kPromptArtworkEntry = 29;
} // namespace

// Until the prompt is built only its artwork is loaded; its other buffers come with it.
bool CreatePromptBuffers() { return ReadScreenImage(g_PromptArtwork, 0, kPromptArtworkEntry); }
bool FreePromptBuffers() { return true; }

// Stub until the prompt issue: the frame keeps what it holds.
bool ComposePromptScreen() { return true; }
