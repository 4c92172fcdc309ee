#include "scene/name_plate.h"

uint8_t g_NamePlateOn;

// Stub until the characters issue: no plate is ever loaded.
bool FreeNamePlates() { return true; }
// Stub until the name-plate issue: no plate is ever loaded, so nothing is drawn.
bool DrawNamePlate(uint8_t*, int32_t) { return true; }
