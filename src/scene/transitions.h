// Scene transitions: the push slides, the rule-image transition, the rule-masked fade and the picture motions.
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

// Flags of the mask fade: to the overlay (hard, soft, graded), from it, and done (closed at the next step).
constexpr int32_t kMaskFadeToHard = 0x2;
constexpr int32_t kMaskFadeToSoft = 0x4;
constexpr int32_t kMaskFadeToGraded = 0x8;
constexpr int32_t kMaskFadeFromHard = 0x200;
constexpr int32_t kMaskFadeFromSoft = 0x400;
constexpr int32_t kMaskFadeFromGraded = 0x800;
constexpr int32_t kMaskFadeFinished = 0x1000000;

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

// Record 27's kinds: the first of hard, soft and graded acts; with kRuleNoClick a click does not finish it.
constexpr int32_t kRuleHard = 0x2;
constexpr int32_t kRuleSoft = 0x4;
constexpr int32_t kRuleGraded = 0x8;
constexpr int32_t kRuleNoClick = 0x10;

bool StepRuleTransition();
bool StepMaskFadeEffect();
bool StepPictureLayerMotion();
// One step of the background slide (record 2), drawn into the frame being composed.
bool DrawSlideTransitionStep(uint8_t* frame);

// The per-pixel rule steps, shared with the slideshow's wipes. Each tests byte 0 of every pixel of
// `g_RuleImage` against the threshold and does nothing when a layer it needs is missing.
// Pixels whose rule byte is at least the threshold take their three bytes from `from`.
void CopyPixelsByRule(uint8_t* to, const uint8_t* from, int32_t threshold);
// Pixels whose rule byte is at least the threshold raise their three mask bytes by amount, at most 255.
void RaiseMaskByRule(uint8_t* mask, int32_t threshold, int32_t amount);
// The soft steps end once the threshold is at or below -(255 / step) x step (step at least 1).
int32_t SoftRuleLimit(int32_t step);
