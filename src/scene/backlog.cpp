/*
 * Shifts or clears the message history while holding the state lock.
 */
#include "scene/backlog.h"

#include "common/state_lock.h"

BacklogRecord g_Backlog[kBacklogRecordCount];

void PushBacklog() {
    StateLockGuard hold;
    // Runs from the top down, so no record is overwritten before it is copied.
    for (int index = kBacklogHistoryCount - 1; index >= 0; --index) g_Backlog[index + 1] = g_Backlog[index];
    g_Backlog[0] = BacklogRecord{};
}

void ClearBacklog() {
    StateLockGuard hold;
    for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
}
