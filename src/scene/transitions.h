// Scene transitions: the rule-image transition, the rule-masked fade and the motions of the classic pictures.
#pragma once
#include <cstdint>

// The rule-masked fade of EffectFadeOut and EffectFadeIn; it runs while its flags are not 0.
struct MaskFadeState {
    int32_t threshold;
    int32_t rulePicture;
    int32_t flags;
    int32_t step;
};
extern MaskFadeState g_MaskFade;

// One motion of a classic picture record (3, 4 and 5): its targets, then a level word, its state and speed.
struct PictureLayerMotion {
    int32_t targetX;
    int32_t targetY;
    int32_t targetSrcX;
    int32_t targetSrcY;
    int32_t targetWidth;
    int32_t targetHeight;
    int32_t level;
    int32_t state;
    int32_t speed;
};
constexpr int kPictureMotionCount = 3;
extern PictureLayerMotion g_PictureMotions[kPictureMotionCount];

bool StepRuleTransition();
bool StepMaskFadeEffect();
bool StepPictureLayerMotion();
