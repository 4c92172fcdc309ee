/*
 * Zeroes the frame buffer's leading four bytes, if that layer exists.
 */
#include "render/post_effects.h"

#include "render/layers.h"

#include <cstring>

bool ResetFrameBufferTag() {
    if (g_FrameBuffer != nullptr) std::memset(g_FrameBuffer, 0, sizeof(uint32_t));
    return true;
}
