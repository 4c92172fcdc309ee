// The pictures the scripts size for themselves: the free space, the object parts and the sprite buffers.
#pragma once
#include "common/types.h"
#include "render/blit.h"

#include <cstddef>
#include <cstdint>

// A colour plane and its mask of width x height pixels (3 bytes each, rows bottom-up), as they were allocated.
struct PlanePair {
    uint8_t* image = nullptr;
    uint8_t* mask = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

extern PlanePair g_FreeSpace;
extern PlanePair g_ObjParts;
inline uint8_t*& g_FreeSpaceImage = g_FreeSpace.image;
inline uint8_t*& g_FreeSpaceMask = g_FreeSpace.mask;
inline uint8_t*& g_ObjPartsImage = g_ObjParts.image;
inline uint8_t*& g_ObjPartsMask = g_ObjParts.mask;

// Eight frame-sized buffers that a game reserves; nothing draws from them.
constexpr int kSpriteBufferCount = 8;
extern uint8_t* g_SpriteBuffers[kSpriteBufferCount];

// The readers decode at most a frame's pixels into a plane, so no plane is larger.
constexpr int64_t kMostPlanePixels = int64_t(kFrameWidth) * kFrameHeight;

// Replaces the pair by one of width x height pixels, zero-filled. A side below 1 or more pixels than a frame, or
// memory that cannot be had, is refused: false, and the old pair stays.
bool AllocatePlanePair(PlanePair& pair, int32_t width, int32_t height);
void FreePlanePair(PlanePair& pair);
// How many rows of rowPixels pixels the allocation holds (0 for a row length below 1).
int32_t PlaneRows(const PlanePair& pair, int32_t rowPixels);
// The pair read as a picture of width x height pixels (what a record says), as a blit source: rows past the
// allocation are left out, and `sourceRowShift` is what to add to a blit's source row so that the rows kept stay
// where they are. False when nothing of it can be drawn.
bool RecordPictureSource(const PlanePair& pair, int32_t width, int32_t height, SourcePlane* source,
                         int32_t* sourceRowShift);

// Reserves the sprite buffers once; false when they cannot be had (none is kept then).
bool AllocateSpriteBuffers();
// Shut-down: the free space, the object parts and the sprite buffers.
void FreePartPlanes();
