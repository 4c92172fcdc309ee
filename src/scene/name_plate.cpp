#include "scene/name_plate.h"

// Stub until the characters issue: no plate is ever loaded.
bool FreeNamePlates() { return true; }
