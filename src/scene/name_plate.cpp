#include "scene/name_plate.h"

uint8_t g_NamePlateOn;
char g_NamePlatePath[kNamePlatePathSize];

// Stub until the characters issue: no plate archive is read, so no plate is ever loaded.
bool InitNamePlates(int32_t, int32_t, int32_t, int32_t, int32_t) { return true; }
// Stub until the characters issue: no name picture is loaded.
bool SetNamePlate(int32_t, int32_t) { return true; }

// Stub until the characters issue: no plate is ever loaded.
bool FreeNamePlates() { return true; }
// Stub until the name-plate issue: no plate is ever loaded, so nothing is drawn.
bool DrawNamePlate(uint8_t*, int32_t) { return true; }
