#include "scene/transitions.h"

MaskFadeState g_MaskFade;
PictureLayerMotion g_PictureMotions[kPictureMotionCount];

// Stub until the transitions issue: no command starts a rule transition yet, so there is nothing to step.
bool StepRuleTransition() { return true; }
// Stub until the transitions issue: no command starts a masked fade yet, so there is nothing to step.
bool StepMaskFadeEffect() { return true; }
// Stub until the transitions issue: no command starts a picture motion yet, so there is nothing to step.
bool StepPictureLayerMotion() { return true; }
