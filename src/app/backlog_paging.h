// Paging through the message history inside the window, and replaying a message's voice.
#pragma once
#include "common/backlog.h"

#include <cstdint>

// The voice of the message the window shows, again; nothing while the system is locked or it has none.

bool ReplayCurrentVoice();
// Out of the backlog view (mode 6) back to the message it was opened from.
bool LeaveBacklogView();
