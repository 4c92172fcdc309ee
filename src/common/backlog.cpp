#include "common/backlog.h"

#include <algorithm>

#include "common/state_lock.h"

BacklogRecord g_Backlog[kBacklogRecordCount];
int32_t g_BacklogCursor;

int32_t GetBacklogCursor() { return g_BacklogCursor; }

int32_t SetBacklogCursor(int32_t n) {
    g_BacklogCursor = n;
    return n;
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
