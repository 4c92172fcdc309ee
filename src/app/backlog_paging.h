// Paging through the message history inside the window, and replaying a message's voice.
#pragma once
#include <cstdint>

// The history record the window shows: 0 while the current message is shown.
int32_t GetBacklogCursor();
// Sets the history record the window shows; returns it.
int32_t SetBacklogCursor(int32_t n);
// The voice of the message the window shows, again; nothing while the system is locked or it has none.
bool ReplayCurrentVoice();
// Out of the backlog view (mode 6) back to the message it was opened from.
bool LeaveBacklogView();
