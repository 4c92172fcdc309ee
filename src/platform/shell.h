// The shell: a file, an address or a folder handed to the desktop's opener.
#pragma once
#include "platform/window.h"

namespace platform {

enum class ShellRequest : uint8_t { OpenFile, OpenUrl, Explore };

// Hands `target` (Shift-JIS) to the desktop as one argument, never through a command line, and does not wait. A
// file or folder named relatively is taken from the game folder by the file service's rules (case, `\`); an
// absolute one as it stands; an address unchanged. False when nothing was started; callers may ignore it, as the
// opener reports its own failures.
bool ShellOpen(WindowHandle window, ShellRequest request, const char* target);

} // namespace platform
