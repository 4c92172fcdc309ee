#include "render/render_thread.h"

#include "archive/image_archive.h"
#include "render/layers.h"
#include "screens/prompt.h"

// The layers and the prompt's buffers exist from here to the shut-down; the render thread comes with the
// compositor.
bool InitSoftwareRenderer(platform::WindowHandle) {
    if (!AllocateLayers()) return false;
    CreatePromptBuffers();
    return true;
}

bool ShutdownSoftwareRenderer(platform::WindowHandle) {
    FreeBackgroundPreload();
    FreePromptBuffers();
    FreeLayers();
    return true;
}
