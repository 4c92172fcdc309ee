#include "scene/effects.h"

EffectRecord g_Effects[kEffectRecordCount];
int32_t g_ActiveEffect;
uint32_t g_EffectStartTime;

// Stub until the effects issue: no effect ever runs, so there is nothing to finish.
bool FinishActiveEffectForSkip() { return true; }
