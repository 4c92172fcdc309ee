// Animation slots (timed frame sequences) and sprite animations.
#pragma once
#include "archive/save_records.h"
#include "common/types.h"

#include <cstddef>
#include <cstdint>

// States of a slot; a slot in any other state (8: started, never stepped) keeps its frame.
constexpr int32_t kSlotStopped = 0;
constexpr int32_t kSlotLoop = 0x1;
constexpr int32_t kSlotOnce = 0x2;
constexpr int32_t kSlotPausing = 0x4;
constexpr int32_t kSlotNeverStepped = 0x8;
constexpr int32_t kSlotLoopDecoded = 0x100;
constexpr int32_t kSlotOnceDecoded = 0x200;
constexpr int32_t kSlotPausingDecoded = 0x400;
constexpr int32_t kSlotOnceFixedPause = 0x800;
constexpr int32_t kSlotFixedPause = 0x1000;

extern AnimationSlot g_AnimationSlots[kAnimationSlotCount];

// The sprite animations of the character slots: three, of up to 128 frames each.
constexpr int kSpriteAnimationCount = 3;
constexpr int kSpriteAnimationFrames = 128;

// One sprite frame: a picture of the picture archive and the place, source and size its record takes.
struct AnimationFrame {
    int16_t picture;
    int32_t x, y, srcX, srcY, width, height;
};
struct AnimationRecord {
    int32_t tickCounter;
    int32_t frameCount;
    int32_t ticksPerFrame;
    int32_t spare;
    AnimationFrame frames[kSpriteAnimationFrames];
};
// Where a sprite animation draws its current picture, and the menu-script entry it was set up from.
struct AnimationBlit {
    uint8_t* colour;
    uint8_t* mask;
    int32_t picture;
    int32_t scriptEntry;
};
extern AnimationRecord g_AnimationRecords[kSpriteAnimationCount];
extern AnimationBlit g_AnimationBlits[kSpriteAnimationCount];

// The saved part of the sprite animations: the four counters of each record, record 0 first.
constexpr size_t kAnimationStateBytes = 48;

// Frame `frame` of sprite animation `slot`: its picture, how many ticks it shows and its place (x, y), source
// (srcX, srcY) and size. An index outside the tables is ignored.
bool SetAnimationFrame(int32_t slot, int32_t picture, int32_t frame, int32_t ticksPerFrame, int32_t x, int32_t y,
                       int32_t srcX, int32_t srcY, int32_t width, int32_t height);
// The number of frames sprite animation `slot` runs through, kept within 0..128.
bool SetAnimationFrameCount(int32_t count, int32_t slot);

struct EffectRecord;
// Puts the record of sprite animation `slot` on the animation's last frame (its rate := frame count - 1, at
// least 0).
bool GetAnimationLastFrame(int32_t slot, EffectRecord* record);
// One composed frame of the sprite animation shown by `record` (3 or 4) in character slot `slot`: the record takes
// the current frame's place, the animation ticks (a one-shot run past its last frame ends and opens the gate),
// and the current picture is decoded into colour and mask, which the next composition shows.
bool AdvanceAnimation(EffectRecord* record, int32_t slot, uint8_t* colour, uint8_t* mask);
// The blit's picture decoded into its planes.
bool DrawAnimationFrame(const AnimationBlit& blit);

// Steps the five animation slots, once per logic frame.
bool UpdateAnimationSlots();

// The 48-byte block of the sprite animations' counters (32-bit little-endian), into and from a buffer of at least
// kAnimationStateBytes; false, touching nothing, for a shorter one. Loaded frame counts are kept within 0..128.
bool SaveAnimationState(uint8_t* block, size_t size);
bool LoadAnimationState(const uint8_t* block, size_t size);
