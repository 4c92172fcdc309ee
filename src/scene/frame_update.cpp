#include "scene/frame_update.h"

// Stub until the first-scene issue: nothing changes from frame to frame.
bool UpdateFrame() { return true; }
