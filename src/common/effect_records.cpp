/*
 * Holds the storage of the shared effect state, zero at start.
 */
#include "common/effect_records.h"

EffectRecord g_Effects[kEffectRecordCount];
int32_t g_ActiveEffect;
uint32_t g_EffectStartTime;
