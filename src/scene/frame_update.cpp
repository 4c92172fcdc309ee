#include "scene/frame_update.h"

#include "scene/effects.h"

ChoiceTimer g_ChoiceTimer;

// Stub until the first-scene issue: only the active effect advances from frame to frame.
bool UpdateFrame() { return StepActiveEffect() != 2; }
