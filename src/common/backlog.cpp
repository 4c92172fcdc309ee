#include "common/backlog.h"

#include <algorithm>

#include "common/state_lock.h"

BacklogRecord g_Backlog[kBacklogRecordCount];
int32_t g_BacklogCursor;

int32_t GetBacklogCursor() { return g_BacklogCursor; }

// Saves and scripts hand the cursor in; a record outside the history the view pages through shows the current one.
int32_t SetBacklogCursor(int32_t n) {
    g_BacklogCursor = n >= 0 && n <= kBacklogCursorMax ? n : 0;
    return g_BacklogCursor;
}

void ResetBacklogCursor() { g_BacklogCursor = 0; }

void PushBacklog(int32_t highest) {
    StateLockGuard hold;
    for (int index = std::min<int32_t>(highest, kBacklogHistoryCount - 1); index >= 0; --index)
        g_Backlog[index + 1] = g_Backlog[index];
    g_Backlog[0] = BacklogRecord{};
}

void ClearBacklog() {
    StateLockGuard hold;
    for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
}
