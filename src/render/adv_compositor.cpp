#include "render/adv_compositor.h"

// Stub until the first-scene issue: the frame keeps what it holds.
bool ComposeAdvFrame() { return true; }
