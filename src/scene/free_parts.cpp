#include "scene/free_parts.h"

#include "common/state.h"
#include "scene/effects.h"

FreePartsRecord g_FreeParts;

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
