// The engine's 15-bit pseudo-random generator, safe to call from both threads.
#pragma once
#include <cstdint>

constexpr int32_t kRand15Max = 32767;

void SeedRand15(uint32_t seed);
int32_t Rand15();
