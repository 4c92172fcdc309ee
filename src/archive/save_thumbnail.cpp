#include "archive/save_thumbnail.h"

#include "archive/save_slots.h"
#include "common/state_lock.h"

#include <cstring>

SaveTimeStamp g_SaveSlotTimes[kSaveSlotTimeCount];

bool ReadSaveSlotTime(platform::File* file, int32_t slot) {
    if (slot < 0 || slot >= kSaveSlotTimeCount) return true;
    uint8_t bytes[sizeof(SaveTimeStamp)];
    if (platform::ReadFile(file, bytes, sizeof bytes) != sizeof bytes) return true;
    uint16_t fields[8];
    for (int i = 0; i < 8; ++i) fields[i] = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    g_SaveSlotTimes[slot] = SaveTimeStamp{fields[0], fields[1], fields[2], fields[3],
                                          fields[4], fields[5], fields[6], fields[7]};
    return true;
}

bool LoadSaveSlotThumbnail(int32_t slot, uint8_t* image, uint8_t* mask) {
    StateLockGuard hold;
    if (image == nullptr) return false;
    SaveFile file = OpenSaveSlotFile(slot);
    if (!file || !platform::SeekFile(file.get(), kSaveThumbnailOffset) ||
        platform::ReadFile(file.get(), image, kThumbnailBytes) != kThumbnailBytes) {
        std::memset(image, 0, kThumbnailBytes);
        return false;
    }
    if (mask != nullptr) std::memset(mask, 0xFF, 4);
    return true;
}
