#include "media/ambient_slots.h"

// Stub until the ambient-sound issue: no slot ever holds a sound.
bool ReleaseAmbientSlot(int32_t) { return true; }
