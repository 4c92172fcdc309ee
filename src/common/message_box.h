// Modal message boxes for the engine: shown at once, or queued while the state lock is held.
#pragma once
#include "platform/message_box.h"

#include <cstdint>

constexpr uint32_t kMbOk = platform::kBoxOk;
constexpr uint32_t kMbOkCancel = platform::kBoxOkCancel;
constexpr uint32_t kMbYesNo = platform::kBoxYesNo;
constexpr int32_t kIdOk = platform::kAnswerOk;
constexpr int32_t kIdCancel = platform::kAnswerCancel;
constexpr int32_t kIdYes = platform::kAnswerYes;
constexpr int32_t kIdNo = platform::kAnswerNo;

// Text and caption are Shift-JIS. A box asked for under the lock answers kIdOk at once and is shown later.
int32_t ShowMessageBox(const char* text, const char* caption, uint32_t type);

// Shows the boxes queued while the lock was held; called when the lock is released.
void FlushQueuedMessageBoxes();

// Makes the calling thread the one that shows boxes (the main thread; WinMain calls it first).
void SetMessageBoxThread();
