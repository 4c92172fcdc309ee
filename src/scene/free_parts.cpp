#include "scene/free_parts.h"

#include "archive/image_archive.h"
#include "common/state.h"
#include "render/part_planes.h"
#include "scene/effects.h"

#include <algorithm>

FreePartsRecord g_FreeParts;

bool AllocateFreeSpace(int32_t width, int32_t height) {
    if (!AllocatePlanePair(g_FreeSpace, width, height)) return false;
    g_FreeParts.width = width;
    g_FreeParts.height = height;
    return true;
}

bool ReadFreeSpacePicture(int32_t picture) {
    const int32_t width = g_FreeParts.width;
    // The part's size may have changed since the space was made: only the rows that fit are decoded.
    const int32_t rows = std::min(g_FreeParts.height, PlaneRows(g_FreeSpace, width));
    if (rows < 1) return false;
    return ReadFreePartsPicture(picture, g_FreeSpaceImage, g_FreeSpaceMask, width, rows);
}

namespace {

constexpr int32_t kFreePartsShown = 0x1;
constexpr int32_t kFreePartsFadeIn = 0x2;
constexpr int32_t kFreePartsFadeOut = 0x4;

void OpenGate() { g_ScriptRunnable = 1; }

} // namespace

bool UpdateFreePartsFade() {
    if ((g_FreeParts.flags & (kFreePartsFadeIn | kFreePartsFadeOut)) != 0) {
        StepFreePartsFade(g_FreeParts);
        return true;
    }
    // No fade is running (a bad save): the fade is over, or the frame would stop here for ever.
    g_ActiveEffect = 0;
    OpenGate();
    return true;
}

bool StepFreePartsFade(FreePartsRecord& parts) {
    const int32_t p = ActiveEffectProgress(parts.fadeRate);
    if ((parts.flags & kFreePartsFadeIn) != 0) {
        if (p <= 255) {
            parts.alpha = p;
            return true;
        }
        parts.alpha = 255;
        parts.flags = kFreePartsShown;
    } else if ((parts.flags & kFreePartsFadeOut) != 0) {
        if (255 - p >= 0) {
            parts.alpha = 255 - p;
            return true;
        }
        parts.alpha = 0;
        parts.flags = 0;
    } else {
        return true;
    }
    g_ActiveEffect = 0;
    OpenGate();
    return true;
}
