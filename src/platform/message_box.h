// The modal message box of the host: OK, OK/Cancel or Yes/No, with Shift-JIS text converted where the host needs it.
#pragma once
#include "platform/window.h"

#include <cstdint>

namespace platform {

constexpr uint32_t kBoxOk = 0;
constexpr uint32_t kBoxOkCancel = 1;
constexpr uint32_t kBoxYesNo = 4;
constexpr int32_t kAnswerOk = 1;
constexpr int32_t kAnswerCancel = 2;
constexpr int32_t kAnswerYes = 6;
constexpr int32_t kAnswerNo = 7;

int32_t ShowMessageBoxNow(WindowHandle owner, const char* text, const char* caption, uint32_t type);

// The next answer the host holds for a question on the game's own screen (the headless input's `answer`, from the
// queue message boxes take theirs from); false when none waits, and always on a real display.
bool TakePromptAnswer(bool* yes);

} // namespace platform
