/*
 * Advances one shared 32-bit state atomically and returns its bits 16 to 30; seed 1 gives 41
 * first.
 */
#include "common/rand15.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_RandState{1};
}

void SeedRand15(uint32_t seed) { g_RandState.store(seed); }

int32_t Rand15() {
    uint32_t old = g_RandState.load();
    uint32_t next = 0;
    do {
        next = old * 214013u + 2531011u;
    } while (!g_RandState.compare_exchange_weak(old, next));
    return int32_t((next >> 16) & 0x7FFF);
}
