// The save files' layout: the slot files and the quick file, their sizes and the places other readers take
// single fields from.
#pragma once
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr uint64_t kSaveSlotFileBytes = 159454;
constexpr uint64_t kQuickSaveFileBytes = 11982;
constexpr uint64_t kSaveTimeStampOffset = 10958;
constexpr uint64_t kSaveThumbnailOffset = 10974;
constexpr uint64_t kSaveTitleOffset = 158430;
constexpr size_t kSaveTitleBytes = 50;
constexpr const char* kQuickSavePath = "data\\save99.odn";

using SaveFile = std::unique_ptr<platform::File, platform::FileCloser>;

// "data\save%.2d.odn" for the slot number.
void FormatSaveSlotPath(int32_t slot, char* path, size_t size);
// The slot's file, opened only when it has exactly the slot files' size; any other counts as no save.
SaveFile OpenSaveSlotFile(int32_t slot);
// The quick save is there, at exactly the quick file's size.
bool QuickSaveFileExists();
