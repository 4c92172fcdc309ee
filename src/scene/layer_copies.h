// The layer copies of the post-effects: pictures baked into the background layer.
#pragma once
#include <cstdint>

// The first count menu objects blended into the background (the end of the slide-in items); called under the lock.
bool BakePartsIntoBackground(int32_t count);
// The scene as shown becomes the background layer (the screen frozen behind a menu); called under the lock.
bool ComposeFrameIntoBackground();
