/*
 * Runs two separate kinds of animation: timed slots driven by the clock, and sprite animations
 * driven by composed frames. UpdateAnimationSlots steps every slot that is not stopped, and the
 * slot's state decides whether it loops, runs once or waits out a pause before the next run. For
 * sprites, the setters fill a record's frames and count, and AdvanceAnimation then walks through
 * them, with the current frame number kept in the caller's effect record as its rate. Each sprite
 * call also decodes the current picture into the caller's planes. Saving covers only the sprite
 * counters, so the frames must be set again by other means.
 */
#include "scene/animations.h"

#include "archive/image_archive.h"
#include "common/effect_records.h"
#include "common/rand15.h"
#include "common/state.h"
#include "platform/clock.h"
#include "render/layers.h"

#include <algorithm>

AnimationSlot g_AnimationSlots[kAnimationSlotCount];
// Shares its index with g_AnimationBlits: the record says what to show, the blit where to decode
// it.
AnimationRecord g_AnimationRecords[kSpriteAnimationCount];
AnimationBlit g_AnimationBlits[kSpriteAnimationCount];

namespace {

constexpr int32_t kKindSpriteOnce = 0x2000;
constexpr int32_t kKindSpriteLoop = 0x4000;
// Replaces the whole kind and contains neither the once nor the loop bit, so a finished run cannot
// end a second time.
constexpr int32_t kKindSpriteEnded = 0x60000;

bool IsSprite(int32_t slot) { return slot >= 0 && slot < kSpriteAnimationCount; }

// 32 to 3,032 ms.
int32_t RandomPause() { return int32_t(double(Rand15()) / 32767.0 * 3000.0 + 32.0); }

// Saves hold the slot's numbers raw: the frame shown restarts when it is outside the frames, and the last frame
// stops at the table's end.
int32_t LastFrameOf(const AnimationSlot& slot) { return std::min(slot.lastFrame, kAnimationSlotFrames - 1); }

// Also marks the start of a pause, since pauses are measured from lastChange.
void Restart(AnimationSlot& slot, int32_t now) {
    slot.currentFrame = 0;
    slot.lastChange = now;
}

// States 1 and 2: the frame changes once its duration has passed; true when the run went past its last frame.
bool StepInMemory(AnimationSlot& slot, int32_t now, int32_t elapsed) {
    // At most one frame passes per call and the time restarts at now. With a duration of 100 ms
    // and 250 ms elapsed, one frame passes and the extra 150 ms are dropped.
    if (elapsed >= slot.frames[slot.currentFrame].duration) {
        slot.currentFrame += 1;
        slot.lastChange = now;
    }
    if (slot.currentFrame <= LastFrameOf(slot)) return false;
    Restart(slot, now);
    return true;
}

// The decoded states: at each change the frame shown now is read into the scratch layer, which the compositor
// uses as a mask. The loop wraps one frame earlier than the runs; true when it wrapped.
bool StepDecoded(AnimationSlot& slot, int32_t now, int32_t elapsed, bool loop) {
    if (elapsed >= slot.frames[slot.currentFrame].duration) {
        // Read before the index moves on, so a frame's picture appears when its duration ends.
        // Without a scratch layer the timing still runs.
        if (g_ScratchLayer != nullptr) ReadRawScreenFrame(slot.frames[slot.currentFrame].imageNumber, g_ScratchLayer);
        slot.currentFrame += 1;
        slot.lastChange = now;
    }
    // With a last frame of 3, a loop goes through frames 0 to 2 and a run through 0 to 3.
    const int32_t last = LastFrameOf(slot);
    if (loop ? slot.currentFrame < last : slot.currentFrame <= last) return false;
    slot.currentFrame = 0;
    return true;
}

// The decoded runs' pauses, random or fixed, end in a new run.
void EndPause(AnimationSlot& slot, int32_t now, int32_t elapsed) {
    if (elapsed < slot.pause) return;
    Restart(slot, now);
    slot.state = kSlotOnceDecoded;
}

// The state bits are tested in a fixed order and only the first match acts, so a slot should carry
// one state at a time.
void StepSlot(AnimationSlot& slot, int32_t now) {
    // Must come first, because the step functions index the frame table without a check.
    if (slot.currentFrame < 0 || slot.currentFrame >= kAnimationSlotFrames) slot.currentFrame = 0;
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    const int32_t elapsed = int32_t(uint32_t(now) - uint32_t(slot.lastChange));
    const int32_t state = slot.state;
    if ((state & kSlotLoop) != 0) {
        StepInMemory(slot, now, elapsed);
    } else if ((state & kSlotOnce) != 0) {
        if (!StepInMemory(slot, now, elapsed)) return;
        // StepInMemory has just restarted the slot, so the pause counts from now.
        slot.pause = RandomPause();
        slot.state = kSlotPausing;
    } else if ((state & kSlotPausing) != 0) {
        if (elapsed < slot.pause) return;
        Restart(slot, now);
        slot.state = kSlotOnce;
    } else if ((state & kSlotLoopDecoded) != 0) {
        StepDecoded(slot, now, elapsed, true);
    } else if ((state & kSlotOnceDecoded) != 0) {
        if (!StepDecoded(slot, now, elapsed, false)) return;
        // StepDecoded resets only the frame, so the pause needs its start time set here.
        Restart(slot, now);
        slot.pause = RandomPause();
        slot.state = kSlotPausingDecoded;
    } else if ((state & kSlotPausingDecoded) != 0) {
        EndPause(slot, now, elapsed);
    } else if ((state & kSlotOnceFixedPause) != 0) {
        if (!StepDecoded(slot, now, elapsed, false)) return;
        slot.lastChange = now;
        slot.state = kSlotFixedPause;
    } else if ((state & kSlotFixedPause) != 0) {
        EndPause(slot, now, elapsed);
    }
}

} // namespace

// The tick length belongs to the whole animation, so the last call decides it for all frames. The
// frame count is left alone and has to be set separately.
bool SetAnimationFrame(int32_t slot, int32_t picture, int32_t frame, int32_t ticksPerFrame, int32_t x, int32_t y,
                       int32_t srcX, int32_t srcY, int32_t width, int32_t height) {
    if (!IsSprite(slot) || frame < 0 || frame >= kSpriteAnimationFrames) return false;
    AnimationRecord& record = g_AnimationRecords[slot];
    record.tickCounter = 0;
    record.ticksPerFrame = ticksPerFrame;
    record.frames[frame] = AnimationFrame{int16_t(picture), x, y, srcX, srcY, width, height};
    return true;
}

bool SetAnimationFrameCount(int32_t count, int32_t slot) {
    if (!IsSprite(slot)) return false;
    // The limit keeps every rate below the count inside the frame table.
    g_AnimationRecords[slot].frameCount = std::clamp(count, 0, kSpriteAnimationFrames);
    return true;
}

bool GetAnimationLastFrame(int32_t slot, EffectRecord* record) {
    if (!IsSprite(slot) || record == nullptr) return false;
    record->rate = std::max(g_AnimationRecords[slot].frameCount - 1, 0);
    return true;
}

// The place and picture are taken before the tick, so the call that moves on still shows the old
// frame. With 4 frames of 2 ticks, the eighth call shows frame 3 and then ends or loops.
bool AdvanceAnimation(EffectRecord* record, int32_t slot, uint8_t* colour, uint8_t* mask) {
    if (!IsSprite(slot) || record == nullptr) return false;
    AnimationRecord& animation = g_AnimationRecords[slot];
    AnimationBlit& blit = g_AnimationBlits[slot];
    // A rate outside the table shows frame 0 instead of reading past it.
    const int32_t index = record->rate >= 0 && record->rate < kSpriteAnimationFrames ? record->rate : 0;
    const AnimationFrame& frame = animation.frames[index];
    SetPlace(*record, frame.x, frame.y, frame.srcX, frame.srcY, frame.width, frame.height);
    blit.colour = colour;
    blit.mask = mask;
    animation.tickCounter = int32_t(uint32_t(animation.tickCounter) + 1u);
    blit.picture = frame.picture;
    // Fewer than one tick a frame would never move the animation on.
    if (animation.tickCounter >= std::max(animation.ticksPerFrame, 1)) {
        record->rate = int32_t(uint32_t(record->rate) + 1u);
        animation.tickCounter = 0;
    }
    // A negative rate counts as past the end too. With neither the once nor the loop bit set, the
    // rate stays where it is.
    if (record->rate >= animation.frameCount || record->rate < 0) {
        if ((record->kind & kKindSpriteOnce) != 0) {
            record->kind = kKindSpriteEnded;
            // Lets the script go on once the one-shot run is over.
            g_ScriptRunnable = 1;
        } else if ((record->kind & kKindSpriteLoop) != 0) {
            record->rate = 0;
        }
    }
    DrawAnimationFrame(blit);
    return true;
}

bool DrawAnimationFrame(const AnimationBlit& blit) {
    // Without both planes nothing is decoded; AdvanceAnimation ignores this result, so its timing
    // goes on regardless.
    if (blit.colour == nullptr || blit.mask == nullptr) return false;
    ReadPictureWithAlpha(blit.picture, blit.colour, blit.mask, kFrameWidth, kFrameHeight);
    return true;
}

bool UpdateAnimationSlots() {
    // Read once, so all slots are measured against the same moment.
    const int32_t now = int32_t(platform::TimeGetTime());
    for (AnimationSlot& slot : g_AnimationSlots)
        if (slot.state != kSlotStopped) StepSlot(slot, now);
    return true;
}

namespace {

// Writes the lowest byte first on any machine: 0x01020304 becomes 04 03 02 01.
void PutWord(uint8_t* at, int32_t value) {
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

int32_t GetWord(const uint8_t* at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(at[i]) << (8 * i);
    return int32_t(v);
}

} // namespace

bool SaveAnimationState(uint8_t* block, size_t size) {
    if (block == nullptr || size < kAnimationStateBytes) return false;
    for (int i = 0; i < kSpriteAnimationCount; ++i) {
        const AnimationRecord& record = g_AnimationRecords[i];
        // Each record takes 16 bytes, so record 2 starts at byte 32. LoadAnimationState reads the
        // same offsets, and the two must change together.
        uint8_t* at = block + i * 16;
        PutWord(at, record.tickCounter);
        PutWord(at + 4, record.frameCount);
        PutWord(at + 8, record.ticksPerFrame);
        PutWord(at + 12, record.spare);
    }
    return true;
}

bool LoadAnimationState(const uint8_t* block, size_t size) {
    if (block == nullptr || size < kAnimationStateBytes) return false;
    for (int i = 0; i < kSpriteAnimationCount; ++i) {
        AnimationRecord& record = g_AnimationRecords[i];
        const uint8_t* at = block + i * 16;
        record.tickCounter = GetWord(at);
        record.frameCount = std::clamp(GetWord(at + 4), 0, kSpriteAnimationFrames);
        // Taken as stored; AdvanceAnimation treats anything below 1 as one tick a frame.
        record.ticksPerFrame = GetWord(at + 8);
        record.spare = GetWord(at + 12);
    }
    return true;
}
