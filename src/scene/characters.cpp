#include "scene/characters.h"

// Stub until the characters issue: no layer is ever allocated.
bool FreeCharacterLayers() { return true; }
// Stub until the characters issue: no character layer is ever in use.
bool ComposeCharacterLayers() { return false; }
// Stub until the characters issue: no layer is ever allocated, so there is nothing to copy.
bool CopyChangeSlotToSlot(int32_t) { return true; }
// Stub until the characters issue: no slot has a blink animation.
bool ResetSlotAnimation(int32_t) { return true; }
// Stub until the characters issue: there are no character layers, so no parts animation starts.
bool StartSlotZeroAnimation() { return false; }
