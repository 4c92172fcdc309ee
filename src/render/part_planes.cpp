/*
 * Owns the heap memory behind the script-sized planes and the fixed sprite buffers. A pair is
 * allocated by size, then read under whatever dimensions a record gives, cut to the rows it holds.
 * Both allocators keep all or nothing, and freeing leaves null pointers, so it can be repeated.
 */
#include "render/part_planes.h"

#include "archive/save_slots.h"

#include <algorithm>
#include <new>

PlanePair g_FreeSpace;
PlanePair g_ObjParts;
uint8_t* g_SpriteBuffers[kSpriteBufferCount];

bool AllocatePlanePair(PlanePair& pair, int32_t width, int32_t height) {
    if (!PlanePictureSizeFits(width, height)) return false;
    const size_t bytes = size_t(width) * size_t(height) * 3;
    uint8_t* image = new (std::nothrow) uint8_t[bytes]();
    uint8_t* mask = new (std::nothrow) uint8_t[bytes]();
    if (image == nullptr || mask == nullptr) {
        delete[] image;
        delete[] mask;
        return false;
    }
    // The old pair goes only once both new planes exist, so a failure above leaves it intact.
    FreePlanePair(pair);
    pair = PlanePair{image, mask, width, height};
    return true;
}

void FreePlanePair(PlanePair& pair) {
    delete[] pair.image;
    delete[] pair.mask;
    pair = PlanePair{};
}

int32_t PlaneRows(const PlanePair& pair, int32_t rowPixels) {
    if (rowPixels < 1 || pair.image == nullptr || pair.mask == nullptr) return 0;
    // Widened to 64 bits before multiplying; 800 x 600 pixels read 640 wide give 750 rows.
    return int32_t(int64_t(pair.width) * pair.height / rowPixels);
}

bool RecordPictureSource(const PlanePair& pair, int32_t width, int32_t height, SourcePlane* source,
                         int32_t* sourceRowShift) {
    if (width < 1 || height < 1) return false;
    // A 100 x 50 pair read as 100 x 80 keeps 50 rows, with a shift of -30.
    const int32_t rows = std::min(height, PlaneRows(pair, width));
    if (rows < 1) return false;
    *source = SourcePlane{pair.image, pair.mask, width, rows};
    // The picture's rows are stored from the bottom: the ones kept are its lowest, so the top rows drop out.
    *sourceRowShift = rows - height;
    return true;
}

bool AllocateSpriteBuffers() {
    // The first slot speaks for all, since a failure below empties every one.
    if (g_SpriteBuffers[0] != nullptr) return true;
    for (uint8_t*& buffer : g_SpriteBuffers) {
        buffer = new (std::nothrow) uint8_t[kFrameBytes]();
        if (buffer != nullptr) continue;
        for (uint8_t*& made : g_SpriteBuffers) {
            delete[] made;
            made = nullptr;
        }
        return false;
    }
    return true;
}

void FreePartPlanes() {
    FreePlanePair(g_FreeSpace);
    FreePlanePair(g_ObjParts);
    for (uint8_t*& buffer : g_SpriteBuffers) {
        delete[] buffer;
        buffer = nullptr;
    }
}
