// Copies of the composed scene: the frame frozen into the background, menu parts baked into it, and the reduced
// scene of the save thumbnails.
#pragma once
#include <cstdint>

// At most this many menu objects are baked (the menu-object table's size).
constexpr int32_t kMostBakedParts = 48;

// The first count menu objects blended into the background (the end of the slide-in items); called under the lock.
bool BakePartsIntoBackground(int32_t count);
// The scene as shown becomes the background layer (the screen frozen behind a menu); called under the lock.
bool ComposeFrameIntoBackground();
// The composed frame becomes the background layer (what a screen fades from or keeps under it).
void KeepFrameAsBackground();
// The background, the window, its buttons, the name and the text, composed into the snapshot surface (the save
// thumbnail while a frame-sequence movie is the background); called under the lock.
bool ComposeSnapshotFrame();
