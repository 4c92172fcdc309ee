#include "common/state_lock.h"

#include "common/message_box.h"

#include <mutex>

namespace {
std::recursive_mutex g_StateLock;
thread_local int t_Depth = 0;
} // namespace

void CreateStateLock() {}
void DeleteStateLock() {}

bool StateLockHeldHere() { return t_Depth > 0; }

void LockState() {
    g_StateLock.lock();
    ++t_Depth;
}

void UnlockState() {
    --t_Depth;
    g_StateLock.unlock();
    // A box asked for under the lock is shown once the lock is free, so the render thread never waits on a modal box.
    if (t_Depth == 0) FlushQueuedMessageBoxes();
}

StateLockGuard::StateLockGuard() { LockState(); }
StateLockGuard::~StateLockGuard() { UnlockState(); }
