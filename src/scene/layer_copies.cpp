#include "scene/layer_copies.h"

// Stub until the post-effects issue: the slide-in items are not kept in the background once they go.
bool BakePartsIntoBackground(int32_t) { return true; }
// Stub until the post-effects issue: the background keeps its picture.
bool ComposeFrameIntoBackground() { return true; }
