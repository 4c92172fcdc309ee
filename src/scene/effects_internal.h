// The pieces the files of the timed-effect engine share: checked records, the ends of effects and the steps.
#pragma once
#include "scene/effects.h"

#include <cstddef>
#include <cstdint>

namespace effects {

// A record named by a value from a script or a save: out of the table a read gives 0 and a write is lost.
EffectRecord& Record(int32_t index);

// Sums and steps of values that came from scripts or saves wrap instead of overflowing.
inline int32_t Wrap(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }
// The clock as the records store it.
int32_t NowStamp();

// The fades by the progress rule at the record's rate: true while running (the level is set), false once over.
bool Rise(EffectRecord& record);
bool Fall(EffectRecord& record);

void EndActive();
void OpenGate();
// End and gate together: the usual way an effect is over.
void Done();

// Whole-layer operations; a missing layer (never allocated) is left alone.
void CopyLayer(uint8_t* destination, const uint8_t* source);
void ClearBytes(uint8_t* destination, size_t bytes);
void ExchangeBackgroundAndIncoming();

// The ends the step and the finishes share.
void ShowAllCharacterLayers();
void EndCharacterCrossFade(EffectRecord& record);
void ClearFadedCharacters(int32_t active);
// A stripe wipe's end: the incoming picture becomes the background.
void EndStripeWipe(EffectRecord& record, int32_t wipeKind);
// A wiped FadeOUT's end: the fade picture is shown whole.
void EndWipedFadeOut(EffectRecord& record);

// The kind steps that live in their own files.
int32_t StepStripeWipe(EffectRecord& record);
int32_t StepWipedFadeOut(EffectRecord& record, int32_t direction);
int32_t StepReveal(EffectRecord& record);
int32_t StepObjectParts();
int32_t StepSlideStyle();
int32_t StepButtons(EffectRecord& record);
int32_t StepMovieBackground(EffectRecord& record);
int32_t StepTitleByScript();
int32_t StepLoadFade(int32_t active, EffectRecord& record);
int32_t StepTitleFade(EffectRecord& record);

} // namespace effects
