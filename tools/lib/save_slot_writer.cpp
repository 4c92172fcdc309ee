#include "lib/save_slot_writer.h"

#include "archive/file_keys.h"
#include "archive/save_slots.h"
#include "archive/save_thumbnail.h"

#include <algorithm>

namespace {

constexpr size_t kTitleFieldBytes = 48;
constexpr size_t kQuickTitleOffset = 10958;

// The title field and the two reserved bytes after it, masked.
void PutTitle(Bytes* file, size_t at, const std::string& title) {
    for (size_t i = 0; i < kSaveTitleBytes; ++i) {
        const uint8_t byte = i < kTitleFieldBytes && i < title.size() ? uint8_t(title[i]) : 0;
        (*file)[at + i] = byte ^ kSaveMaskA;
    }
}

} // namespace

Bytes BuildSaveSlotFile(const SaveSlotContents& contents) {
    Bytes file(kSaveSlotFileBytes, 0);
    for (size_t i = 0; i < 8; ++i) {
        file[kSaveTimeStampOffset + 2 * i] = uint8_t(contents.time[i] & 0xFF);
        file[kSaveTimeStampOffset + 2 * i + 1] = uint8_t(contents.time[i] >> 8);
    }
    std::copy_n(contents.thumbnail.begin(), std::min(contents.thumbnail.size(), kThumbnailBytes),
                file.begin() + kSaveThumbnailOffset);
    PutTitle(&file, kSaveTitleOffset, contents.title);
    return file;
}

Bytes BuildQuickSaveFile(const std::string& title) {
    Bytes file(kQuickSaveFileBytes, 0);
    PutTitle(&file, kQuickTitleOffset, title);
    return file;
}
