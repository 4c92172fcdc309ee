// The one re-entrant lock of the game state, taken through scoped guards only.
#pragma once

void CreateStateLock();
void DeleteStateLock();

// True while the calling thread holds the lock (at any depth).
bool StateLockHeldHere();

class StateLockGuard {
public:
    StateLockGuard();
    ~StateLockGuard();
    StateLockGuard(const StateLockGuard&) = delete;
    StateLockGuard& operator=(const StateLockGuard&) = delete;
};

// For the rare scope that must give the lock back early (the render thread's stop test).
void LockState();
void UnlockState();
