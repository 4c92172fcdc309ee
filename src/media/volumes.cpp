#include "media/volumes.h"

SoundSettings g_SoundSettings;

// Stub until the volumes issue: no BGM ever plays, so there is no fade to step.
bool UpdateBgmFade() { return true; }
