// The timed-effect engine: the 64 effect records, the one active effect and its start time.
#pragma once
#include "common/types.h"

#include <cstdint>

constexpr int kEffectRecordCount = 64;
extern EffectRecord g_Effects[kEffectRecordCount];
// 0 none, 1 to 63 a record, 32 hold, 100 free-parts fade, 200 picture motion.
extern int32_t g_ActiveEffect;
extern uint32_t g_EffectStartTime;

// Completes the running effect at once (skipping, or effects switched off).
bool FinishActiveEffectForSkip();
