#include "app/backlog_paging.h"

// Stub until the backlog-paging issue: the window always shows the current message.
int32_t GetBacklogCursor() { return 0; }
// Stub until the backlog-paging issue: the window always shows the current message, whatever is asked.
int32_t SetBacklogCursor(int32_t n) { return n; }
// Stub until the backlog-paging issue: no voice ever plays, so there is none to replay.
bool ReplayCurrentVoice() { return true; }
// Stub until the backlog-paging issue: the view never opens, so there is nothing to leave.
bool LeaveBacklogView() { return true; }
