// Animation slots (timed frame sequences) and sprite animations.
#pragma once
#include "common/types.h"

#include <cstdint>

struct AnimationSlotFrame {
    int32_t geometry[6];
    int32_t duration;
    int32_t imageReference; // a buffer of the program that saved it; never a pointer here
    int32_t imageNumber;
};

struct AnimationSlot {
    int32_t currentFrame;
    int32_t lastChange;
    int32_t scriptEntry;
    int32_t state;
    int32_t pause;
    int32_t lastFrame;
    AnimationSlotFrame frames[32];
};
static_assert(sizeof(AnimationSlot) == 1176);

constexpr int kAnimationSlotCount = 5;
constexpr int kAnimationSlotFrames = 32;
extern AnimationSlot g_AnimationSlots[kAnimationSlotCount];

// The sprite animations of the character slots: three, of up to 128 frames each.
constexpr int kSpriteAnimationCount = 3;
constexpr int kSpriteAnimationFrames = 128;
// Frame `frame` of sprite animation `slot`: its picture, how many ticks it shows and its place (x, y), source
// (srcX, srcY) and size.
bool SetAnimationFrame(int32_t slot, int32_t picture, int32_t frame, int32_t ticksPerFrame, int32_t x, int32_t y,
                       int32_t srcX, int32_t srcY, int32_t width, int32_t height);

struct EffectRecord;
// Puts the record of sprite animation `slot` on the animation's last frame (its rate := frame count - 1).
bool GetAnimationLastFrame(int32_t slot, EffectRecord* record);
// One composed frame of the sprite animation shown by `record` (3 or 4) in character slot `slot`: its current
// picture into the slot's colour and mask planes.
bool AdvanceAnimation(EffectRecord* record, int32_t slot, uint8_t* colour, uint8_t* mask);
// Steps the five animation slots, once per logic frame.
bool UpdateAnimationSlots();
