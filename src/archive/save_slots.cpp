#include "archive/save_slots.h"

#include <cstdio>

void FormatSaveSlotPath(int32_t slot, char* path, size_t size) { std::snprintf(path, size, "data\\save%.2d.odn", slot); }

SaveFile OpenSaveSlotFile(int32_t slot) {
    char path[32];
    FormatSaveSlotPath(slot, path, sizeof path);
    SaveFile file(platform::OpenFileRead(path));
    if (file && platform::GetFileSize(file.get()) != kSaveSlotFileBytes) file.reset();
    return file;
}

bool QuickSaveFileExists() {
    uint32_t size = 0;
    return platform::FindFileSize(kQuickSavePath, &size) && size == kQuickSaveFileBytes;
}
