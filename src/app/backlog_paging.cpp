#include "app/backlog_paging.h"

// Stub until the backlog-paging issue: the window always shows the current message.
int32_t GetBacklogCursor() { return 0; }
// Stub until the backlog-paging issue: the window always shows the current message, whatever is asked.
int32_t SetBacklogCursor(int32_t n) { return n; }
