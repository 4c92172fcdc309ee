// The save slots' time stamps and thumbnails: the table of slot times, the writers and the readers of both blocks.
#pragma once
#include "platform/files.h"

#include <cstddef>
#include <cstdint>

// The local time a save was written: year, month, day of the week, day, hour, minute, second, milliseconds.
struct SaveTimeStamp {
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
static_assert(sizeof(SaveTimeStamp) == 16);

// One entry per slot number 0 to 15; an entry holds the last time read for its slot.
constexpr int kSaveSlotTimeCount = 16;
extern SaveTimeStamp g_SaveSlotTimes[kSaveSlotTimeCount];

// 256 x 192 pixels of blue, green, red, the bottom row first.
constexpr int32_t kThumbnailWidth = 256;
constexpr int32_t kThumbnailHeight = 192;
constexpr size_t kThumbnailBytes = size_t(kThumbnailWidth) * kThumbnailHeight * 3;

// The stamp as its 16 bytes: eight 16-bit little-endian fields in their order.
void PutSaveTimeStamp(uint8_t* at, const SaveTimeStamp& stamp);
// The thumbnail of an 800 x 600 screen (a layer's layout) into 147,456 bytes: each byte the mean, remainder
// dropped, of the byte over buffer rows 3i, 3i + 3, 3i + 6 and columns 3j + 16 to 3j + 18 (the top 20 rows of the
// screen are never sampled).
void WriteSaveThumbnail(const uint8_t* screen, uint8_t* thumbnail);

// The 16 bytes at the file's position into the slot's entry; a slot outside the table, or a short read, leaves
// the table as it is.
bool ReadSaveSlotTime(platform::File* file, int32_t slot);
// The slot's thumbnail into the first bytes of `image` (a layer) and the first mask word set; without a save the
// thumbnail area is left black and false returned. Takes the state lock.
bool LoadSaveSlotThumbnail(int32_t slot, uint8_t* image, uint8_t* mask);
