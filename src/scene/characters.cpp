#include "scene/characters.h"

// Stub until the characters issue: no layer is ever allocated.
bool FreeCharacterLayers() { return true; }
