#include "scene/animations.h"

#include "common/types.h"

AnimationSlot g_AnimationSlots[kAnimationSlotCount];

// Stub until the animations issue: no sprite animation is ever set up, so the record keeps its frame.
bool GetAnimationLastFrame(int32_t, EffectRecord*) { return true; }
// Stub until the animations issue: no sprite animation is ever set up, so the slot keeps its picture.
bool AdvanceAnimation(EffectRecord*, int32_t, uint8_t*, uint8_t*) { return true; }
// Stub until the animations issue: no slot is ever filled, so none has a frame to show.
bool UpdateAnimationSlots() { return true; }
// Stub until the animations issue: sprite animations keep no frames yet.
bool SetAnimationFrame(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return true;
}
