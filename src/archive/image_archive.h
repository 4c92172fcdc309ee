// The picture archives: full-screen pictures, pictures with alpha, free parts, raw frames and the preload.
#pragma once
#include "common/types.h"

#include <cstddef>
#include <cstdint>

// One packed picture with alpha: 4 bytes a pixel plus slack.

constexpr size_t kPackedPictureBytes = size_t(kFrameWidth) * kFrameHeight * 4 + 10000;
// One packed full-screen picture.
constexpr size_t kPackedImageBytes = 1920000;
// The packed picture being read: one of the layers the renderer allocates.
extern uint8_t* g_PackedPictureBuffer;
// Allocated by the first full-screen picture read and kept to the end.
extern uint8_t* g_PackedImageBuffer;
// The packed full-screen buffer, allocated on first use; nullptr when it cannot be had.
uint8_t* PackedImageBuffer();

// Pictures with alpha numbered from here come from the object-part archive (entry = number - this).
constexpr int32_t kObjectPartFirstNumber = 1502;

// Decodes entry `entry` of "Data00.odn" (which 0) or "Data07.odn" (any other which) into a layer.
// False when the archive is missing (box, exit request) or the entry is not well formed (nothing drawn).
bool ReadScreenImage(uint8_t* destination, int32_t which, int32_t entry);
// Pictures with alpha (data01.odn, from 1502 the object-part archive) and free parts (data08.odn) into
// caller-owned planes of width x height x 3 bytes; false when nothing was drawn.
bool ReadPictureWithAlpha(int32_t number, uint8_t* colour, uint8_t* mask, int32_t width, int32_t height);
bool ReadFreePartsPicture(int32_t number, uint8_t* colour, uint8_t* mask, int32_t width, int32_t height);
// Frame `frame` of the raw frame file into a layer; false when there is no such frame.
bool ReadRawScreenFrame(int32_t frame, uint8_t* destination);

// The slideshow's preload: decodes an entry of "Data00.odn" on a thread of its own into a buffer of its own.
// The thread's result: 1, or 0 when the archive is missing.
int32_t PreloadBackgroundThreadProc(int32_t entry, uint8_t* destination);
bool StartBackgroundPreload(int32_t entry);
// True once the running (or last) preload has finished its decoding.
bool BackgroundPreloadDone();
// Waits for a running preload to end; then its picture may be read.
void JoinBackgroundPreload();
// The preload's own picture (a layer); nullptr before the first preload.
const uint8_t* BackgroundPreloadPicture();
// Joins the preload and frees its buffer (shut-down).
void FreeBackgroundPreload();
