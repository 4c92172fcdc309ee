#include "scene/animations.h"

AnimationSlot g_AnimationSlots[kAnimationSlotCount];

// Stub until the animations issue: no sprite animation is ever set up, so the record keeps its frame.
bool GetAnimationLastFrame(int32_t, EffectRecord*) { return true; }
