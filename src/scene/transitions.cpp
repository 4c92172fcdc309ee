#include "scene/transitions.h"

#include "common/state.h"
#include "render/blend.h"
#include "render/blit.h"
#include "render/layers.h"
#include "render/rule_kernels.h"
#include "scene/effects.h"

#include <algorithm>
#include <cstring>

MaskFadeState g_MaskFade;
PictureLayerMotion g_PictureMotions[kPictureMotionCount];

namespace {

constexpr size_t kPixelCount = size_t(kFrameWidth) * kFrameHeight;
constexpr size_t kRowBytes = size_t(kFrameWidth) * 3;
// The graded variants move their threshold by this much a step, whatever the record's rate.
constexpr int32_t kGradedStep = 15;
// Column counts from a bad record can be far past the frame; beyond this they could not be a width at all.
constexpr int64_t kLongestRun = int64_t(1) << 28;

// Sums of values from scripts and saves wrap instead of overflowing.
int32_t Add(int32_t value, int64_t amount) { return int32_t(uint32_t(uint64_t(int64_t(value) + amount))); }

// A step of 0 or less would never reach the end (and the soft limits divide by it).
int32_t StepOf(int32_t rate) { return std::max(rate, 1); }

void OpenGateAndEnd() {
    g_ActiveEffect = 0;
    g_ScriptRunnable = 1;
}

void CopyWholeLayer(uint8_t* to, const uint8_t* from) {
    if (to != nullptr && from != nullptr && to != from) std::memcpy(to, from, kFrameBytes);
}

// Every pixel whose rule byte passes the step's test gets the three bytes the step gives it.
void StepByRule(uint8_t* layer, const uint8_t* from, const RuleStep& step) {
    if (layer == nullptr || g_RuleImage == nullptr) return;
    RunRuleStep(layer, from, g_RuleImage, kPixelCount, step);
}

void SetMaskByRule(uint8_t* mask, int32_t threshold, uint8_t value) {
    StepByRule(mask, nullptr, {RuleOp::Fill, threshold, false, 0, value});
}

// Graded: the mask follows how far the rule byte is past the threshold.
void GradeMaskByRule(uint8_t* mask, int32_t threshold) {
    StepByRule(mask, nullptr, {RuleOp::AddToRule, threshold, false, -int64_t(threshold), 0});
}

// --- The slide: columns or rows of the background and the incoming picture side by side in the frame. ---

// Frame columns x .. x + count - 1 := source columns sx .., every row, with the row kernel at 255.
void CopyColumns(uint8_t* frame, const uint8_t* source, int32_t x, int64_t count, int32_t sx) {
    if (count <= 0 || count > kLongestRun) return;
    BlitRect(FrameTarget(frame), LayerSource(source, nullptr), x, 0, int32_t(count), kFrameHeight, sx, 0, 255, 0,
             BlitBlend::CrossFade);
}

// Frame buffer rows row .. row + count - 1 := source buffer rows sourceRow .., the rows outside either cut off.
void CopyRows(uint8_t* frame, const uint8_t* source, int64_t row, int64_t count, int64_t sourceRow) {
    if (frame == nullptr || source == nullptr) return;
    for (int64_t k = 0; k < count; ++k) {
        const int64_t to = row + k, from = sourceRow + k;
        if (to < 0 || to >= kFrameHeight || from < 0 || from >= kFrameHeight) continue;
        MmxCrossFade(frame + size_t(to) * kRowBytes, source + size_t(from) * kRowBytes, int32_t(kRowBytes), 255);
    }
}

void ShowWholeIncoming(uint8_t* frame) {
    if (frame != nullptr && g_IncomingLayer != nullptr) MmxCrossFade(frame, g_IncomingLayer, int32_t(kFrameBytes), 255);
}

void SlideFromRight(uint8_t* frame, EffectRecord& slide, int32_t s) {
    slide.x = Add(slide.x, -int64_t(s));
    slide.srcX = Add(slide.srcX, s);
    slide.width = Add(slide.width, s);
    if (slide.width < kFrameWidth) {
        CopyColumns(frame, g_BackgroundLayer, 0, int64_t(kFrameWidth) - slide.width, slide.srcX);
        CopyColumns(frame, g_IncomingLayer, slide.x, slide.width, 0);
        return;
    }
    slide.x = 0;
    slide.level = 0;
    slide.width = kFrameWidth;
    slide.srcX = kFrameWidth;
    ShowWholeIncoming(frame);
}

void SlideFromLeft(uint8_t* frame, EffectRecord& slide, int32_t s) {
    slide.width = Add(slide.width, s);
    slide.srcX = Add(slide.srcX, -int64_t(s));
    slide.x = Add(slide.x, s);
    if (slide.x < kFrameWidth) {
        CopyColumns(frame, g_BackgroundLayer, slide.x, int64_t(kFrameWidth) - slide.x, 0);
        CopyColumns(frame, g_IncomingLayer, 0, slide.x, slide.srcX);
        return;
    }
    slide.srcX = 0;
    slide.level = 0;
    slide.x = kFrameWidth;
    slide.width = kFrameWidth;
    ShowWholeIncoming(frame);
}

void SlideFromTop(uint8_t* frame, EffectRecord& slide, int32_t s) {
    slide.srcY = Add(slide.srcY, s);
    slide.y = Add(slide.y, s);
    if (slide.y > kFrameHeight - 1) {
        slide.y = kFrameHeight;
        slide.level = 0;
        ShowWholeIncoming(frame);
        return;
    }
    const int64_t y = slide.y;
    CopyRows(frame, g_BackgroundLayer, 0, kFrameHeight - y, y);
    CopyRows(frame, g_IncomingLayer, kFrameHeight - y, y, 0);
}

void SlideFromBottom(uint8_t* frame, EffectRecord& slide, int32_t s) {
    slide.srcY = Add(slide.srcY, s);
    slide.y = Add(slide.y, -int64_t(s));
    if (slide.y < 1) {
        slide.y = 0;
        slide.srcY = kFrameHeight;
        slide.level = 0;
        ShowWholeIncoming(frame);
        return;
    }
    const int64_t y = slide.y, srcY = slide.srcY;
    if (srcY < kFrameHeight) CopyRows(frame, g_BackgroundLayer, srcY, kFrameHeight - srcY, 0);
    CopyRows(frame, g_IncomingLayer, 0, kFrameHeight - y, y);
}

// --- The picture motions. ---

void TakeAllTargets(EffectRecord& picture, const PictureLayerMotion& motion) {
    picture.x = motion.targetX;
    picture.y = motion.targetY;
    picture.width = motion.targetWidth;
    picture.height = motion.targetHeight;
    picture.srcX = motion.targetSrcX;
    picture.srcY = motion.targetSrcY;
}

// One step of one motion; true when it finished (and so ended the effect).
bool StepMotion(PictureLayerMotion& motion, EffectRecord& picture) {
    const int32_t s = StepOf(motion.speed);
    bool finished = false;
    switch (motion.state) {
    case 0x1:
        picture.width = Add(picture.width, s);
        picture.srcX = Add(picture.srcX, -int64_t(s));
        if (picture.width >= motion.targetWidth) {
            picture.width = motion.targetWidth;
            motion.state = 0x2;
        }
        break;
    case 0x2:
        picture.x = Add(picture.x, s);
        if (picture.x > motion.targetX) {
            TakeAllTargets(picture, motion);
            finished = true;
        }
        break;
    case 0x4:
        picture.x = Add(picture.x, -int64_t(s));
        if (picture.x < 0) {
            picture.x = 0;
            motion.state = 0x8;
        }
        break;
    case 0x8:
        picture.srcX = Add(picture.srcX, s);
        picture.width = Add(picture.width, -int64_t(s));
        if (picture.width < 0) {
            picture.kind = 0;
            finished = true;
        }
        break;
    case 0x10:
        picture.width = Add(picture.width, s);
        picture.x = Add(picture.x, -int64_t(s));
        if (picture.width >= motion.targetWidth) {
            picture.width = motion.targetWidth;
            motion.state = 0x20;
        }
        break;
    case 0x20:
        picture.x = Add(picture.x, -int64_t(s));
        if (picture.x < motion.targetX) {
            TakeAllTargets(picture, motion);
            finished = true;
        }
        break;
    case 0x40:
        picture.x = Add(picture.x, s);
        if (int64_t(picture.x) + picture.width > kFrameWidth - 1) {
            picture.x = Add(kFrameWidth, -int64_t(picture.width));
            motion.state = 0x80;
        }
        break;
    case 0x80:
        picture.x = Add(picture.x, s);
        picture.width = Add(picture.width, -int64_t(s));
        if (picture.width < 1) {
            picture.kind = 0;
            finished = true;
        }
        break;
    case 0x100:
        picture.height = Add(picture.height, s);
        picture.y = Add(picture.y, -int64_t(s));
        if (picture.height > motion.targetHeight) {
            TakeAllTargets(picture, motion);
            finished = true;
        }
        break;
    case 0x400:
        picture.y = Add(picture.y, s);
        picture.height = Add(picture.height, -int64_t(s));
        if (picture.height < 0) {
            picture.kind = 0;
            finished = true;
        }
        break;
    case 0x1000:
        picture.height = Add(picture.height, s);
        picture.srcY = Add(picture.srcY, -int64_t(s));
        if (picture.height > motion.targetHeight) {
            TakeAllTargets(picture, motion);
            picture.kind = kKindShown;
            finished = true;
        }
        break;
    case 0x4000:
        picture.srcY = Add(picture.srcY, s);
        picture.height = Add(picture.height, -int64_t(s));
        if (picture.height < 0) {
            picture.kind = 0;
            finished = true;
        }
        break;
    default: break;
    }
    if (finished) motion.state = 0;
    return finished;
}

// --- The rule transition's end and the mask fade's close. ---

void EndRuleTransition(EffectRecord& rule) {
    CopyWholeLayer(g_BackgroundLayer, g_IncomingLayer);
    rule.kind = 0;
    OpenGateAndEnd();
}

void CloseMaskFade() {
    g_MaskFade.flags = 0;
    OpenGateAndEnd();
}

void SetFadeRecord(int32_t kind, int32_t level) {
    g_Effects[10].kind = kind;
    g_Effects[10].level = level;
}

} // namespace

void CopyPixelsByRule(uint8_t* to, const uint8_t* from, int32_t threshold) {
    if (from == nullptr) return;
    StepByRule(to, from, {RuleOp::Copy, threshold, false, 0, 0});
}

void RaiseMaskByRule(uint8_t* mask, int32_t threshold, int32_t amount) {
    StepByRule(mask, nullptr, {RuleOp::AddToOld, threshold, false, amount, 0});
}

int32_t SoftRuleLimit(int32_t step) {
    const int32_t d = StepOf(step);
    return -(255 / d) * d;
}

bool DrawSlideTransitionStep(uint8_t* frame) {
    EffectRecord& slide = g_Effects[2];
    // A step of 0 or less would never end the slide, and the script waits for its end.
    const int32_t s = StepOf(slide.rate);
    switch (slide.level) {
    case 1: SlideFromRight(frame, slide, s); break;
    case 2: SlideFromLeft(frame, slide, s); break;
    case 3: SlideFromTop(frame, slide, s); break;
    case 4: SlideFromBottom(frame, slide, s); break;
    default: break;
    }
    return true;
}

bool StepRuleTransition() {
    EffectRecord& rule = g_Effects[27];
    const int32_t kind = rule.kind;
    if ((kind & kRuleHard) != 0) {
        rule.level = Add(rule.level, -int64_t(StepOf(rule.rate)));
        if (rule.level < 0) {
            EndRuleTransition(rule);
            return true;
        }
        CopyPixelsByRule(g_BackgroundLayer, g_IncomingLayer, rule.level);
        return true;
    }
    if ((kind & kRuleSoft) != 0) {
        const int32_t d = StepOf(rule.rate);
        rule.level = Add(rule.level, -int64_t(d));
        if (rule.level > SoftRuleLimit(d)) {
            RaiseMaskByRule(g_ScratchLayer, rule.level, d);
            return true;
        }
        EndRuleTransition(rule);
        return true;
    }
    if ((kind & kRuleGraded) != 0) {
        rule.level = Add(rule.level, -kGradedStep);
        if (rule.level >= -254) {
            GradeMaskByRule(g_ScratchLayer, rule.level);
            return true;
        }
        EndRuleTransition(rule);
        return true;
    }
    // No kind that steps: the script would wait for ever, so the transition ends as a finished one.
    EndRuleTransition(rule);
    return true;
}

bool StepMaskFadeEffect() {
    MaskFadeState& fade = g_MaskFade;
    const int32_t flags = fade.flags;
    if (flags == 0) return true;
    EffectRecord& overlay = g_Effects[10];
    if ((flags & kMaskFadeToHard) != 0) {
        fade.threshold = Add(fade.threshold, -int64_t(StepOf(fade.step)));
        if (fade.threshold >= 0) {
            SetMaskByRule(g_ScratchLayer, fade.threshold, 255);
            return true;
        }
        if (g_ScratchLayer != nullptr) std::memset(g_ScratchLayer, 255, kFrameBytes);
        fade.flags = kMaskFadeFinished;
        SetFadeRecord(kKindShown, 255);
        return true;
    }
    if ((flags & kMaskFadeToSoft) != 0) {
        const int32_t d = StepOf(fade.step);
        fade.threshold = Add(fade.threshold, -int64_t(d));
        if (fade.threshold > SoftRuleLimit(d)) {
            RaiseMaskByRule(g_ScratchLayer, fade.threshold, d);
            return true;
        }
        SetFadeRecord(kKindShown, 255);
        CloseMaskFade();
        return true;
    }
    if ((flags & kMaskFadeToGraded) != 0) {
        fade.threshold = Add(fade.threshold, -kGradedStep);
        if (fade.threshold > -255) {
            GradeMaskByRule(g_ScratchLayer, fade.threshold);
            return true;
        }
        overlay.param = 0;
        fade.flags = kMaskFadeFinished;
        SetFadeRecord(kKindShown, 255);
        return true;
    }
    if ((flags & kMaskFadeFromHard) != 0) {
        fade.threshold = Add(fade.threshold, StepOf(fade.step));
        if (fade.threshold <= 254) {
            // At most the threshold: below the next value up.
            StepByRule(g_ScratchLayer, nullptr, {RuleOp::Fill, int64_t(fade.threshold) + 1, true, 0, 0});
            return true;
        }
        SetFadeRecord(0, 0);
        fade.flags = kMaskFadeFinished;
        return true;
    }
    if ((flags & kMaskFadeFromSoft) != 0) {
        const int32_t d = StepOf(fade.step);
        fade.threshold = Add(fade.threshold, d);
        if (int64_t(fade.threshold) < int64_t(255 / d) * d + 255) {
            StepByRule(g_ScratchLayer, nullptr, {RuleOp::AddToOld, fade.threshold, true, -int64_t(d), 0});
            return true;
        }
        SetFadeRecord(0, 0);
        overlay.param = 0;
        CloseMaskFade();
        return true;
    }
    if ((flags & kMaskFadeFromGraded) != 0) {
        fade.threshold = Add(fade.threshold, kGradedStep);
        if (fade.threshold <= 254) {
            GradeMaskByRule(g_ScratchLayer, fade.threshold);
            return true;
        }
        SetFadeRecord(0, 0);
        overlay.param = 0;
        fade.flags = kMaskFadeFinished;
        return true;
    }
    // Finished, or flags no step knows (the script would wait for ever): the close.
    CloseMaskFade();
    return true;
}

bool StepPictureLayerMotion() {
    // Every motion takes this frame's step; the first to arrive ends the effect, so the others stop where they
    // are from the next frame on.
    for (int32_t m = 0; m < kPictureMotionCount; ++m)
        if (StepMotion(g_PictureMotions[m], g_Effects[3 + m])) OpenGateAndEnd();
    return true;
}
