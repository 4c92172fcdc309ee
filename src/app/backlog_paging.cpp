#include "app/backlog_paging.h"

// Stub until the backlog-paging issue: no voice ever plays, so there is none to replay.
bool ReplayCurrentVoice() { return true; }
// Stub until the backlog-paging issue: the view never opens, so there is nothing to leave.
bool LeaveBacklogView() { return true; }
