#include "scene/animations.h"

AnimationSlot g_AnimationSlots[kAnimationSlotCount];
