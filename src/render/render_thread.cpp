#include "render/render_thread.h"

// Stubs until the layers issue: no layer and no render thread yet.
bool InitSoftwareRenderer(platform::WindowHandle) {
    return true;
}
bool ShutdownSoftwareRenderer(platform::WindowHandle) {
    return true;
}
