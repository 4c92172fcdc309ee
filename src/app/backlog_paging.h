// Paging through the message history inside the window (the backlog view, mode 6), and replaying a message's voice.
#pragma once
#include "common/backlog.h"

#include <cstdint>

// Command 40001: one message older, opening the view (or the full log, once it is set up) from a waiting message
// or a choice.
bool PageBacklogBack();
// Command 40002: one message newer in the view; at its floor the view is left.
bool PageBacklogForward();
// Out of the backlog view back to the message or the choice it was opened from.
bool LeaveBacklogView();
// The voice of the message the window shows, again; nothing while the system is locked or it has none.
bool ReplayCurrentVoice();
