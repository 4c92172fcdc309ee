#include "scene/post_effects.h"

#include "render/layers.h"

#include <cstring>

uint8_t* g_FreeSpaceImage;
uint8_t* g_FreeSpaceMask;

bool ResetFrameBufferTag() {
    if (g_FrameBuffer != nullptr) std::memset(g_FrameBuffer, 0, sizeof(uint32_t));
    return true;
}

// Stub until the post-effects issue: no object part is ever loaded, so nothing is drawn.
bool DrawObjParts() { return true; }
// Stub until the post-effects issue: no command sets a shake or the negative picture yet; the frame stays.
bool ApplyScreenEffects() { return true; }
