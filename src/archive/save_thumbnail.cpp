/*
 * Packs a save's time stamp and a shrunken picture of the screen into their byte blocks, and reads
 * both back. The two readers differ in what they expect: the time reader takes a file already
 * positioned at the stamp, while the thumbnail reader opens the slot's file and seeks for itself.
 * Stamps read land in the shared table of slot times, thumbnails in the caller's layer.
 */
#include "archive/save_thumbnail.h"

#include "archive/save_slots.h"
#include "common/state_lock.h"
#include "common/types.h"

#include <cstring>

SaveTimeStamp g_SaveSlotTimes[kSaveSlotTimeCount];

void PutSaveTimeStamp(uint8_t* at, const SaveTimeStamp& stamp) {
    const uint16_t fields[8] = {stamp.year, stamp.month,  stamp.dayOfWeek, stamp.day,
                                stamp.hour, stamp.minute, stamp.second,    stamp.milliseconds};
    for (int i = 0; i < 8; ++i) {
        at[2 * i] = uint8_t(fields[i] & 0xFF);
        at[2 * i + 1] = uint8_t(fields[i] >> 8);
    }
}

void WriteSaveThumbnail(const uint8_t* screen, uint8_t* thumbnail) {
    constexpr size_t kRowBytes = size_t(kFrameWidth) * 3;
    for (int32_t i = 0; i < kThumbnailHeight; ++i) {
        const uint8_t* rows[3] = {screen + size_t(3 * i) * kRowBytes, screen + size_t(3 * i + 3) * kRowBytes,
                                  screen + size_t(3 * i + 6) * kRowBytes};
        uint8_t* out = thumbnail + size_t(i) * kThumbnailWidth * 3;
        for (int32_t j = 0; j < kThumbnailWidth; ++j) {
            // The first sample starts at pixel 16 and the last (j = 255) covers 781 to 783, so 16
            // pixels are left out at each side of an 800-pixel row.
            const size_t column = size_t(3 * j + 16) * 3;
            for (size_t c = 0; c < 3; ++c) {
                uint32_t sum = 0;
                for (const uint8_t* row : rows)
                    for (size_t k = 0; k < 3; ++k) sum += row[column + k * 3 + c];
                out[size_t(j) * 3 + c] = uint8_t(sum / 9);
            }
        }
    }
}

bool ReadSaveSlotTime(platform::File* file, int32_t slot) {
    // The result is true here and after a short read too, so it does not tell whether the entry
    // changed.
    if (slot < 0 || slot >= kSaveSlotTimeCount) return true;
    uint8_t bytes[sizeof(SaveTimeStamp)];
    if (platform::ReadFile(file, bytes, sizeof bytes) != sizeof bytes) return true;
    uint16_t fields[8];
    for (int i = 0; i < 8; ++i) fields[i] = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    g_SaveSlotTimes[slot] =
        SaveTimeStamp{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]};
    return true;
}

bool LoadSaveSlotThumbnail(int32_t slot, uint8_t* image, uint8_t* mask) {
    StateLockGuard hold;
    if (image == nullptr) return false;
    SaveFile file = OpenSaveSlotFile(slot);
    if (!file || !platform::SeekFile(file.get(), kSaveThumbnailOffset) ||
        platform::ReadFile(file.get(), image, kThumbnailBytes) != kThumbnailBytes) {
        // A read that stops partway may have filled some rows, so the whole area is cleared.
        std::memset(image, 0, kThumbnailBytes);
        return false;
    }
    if (mask != nullptr) std::memset(mask, 0xFF, 4);
    return true;
}
