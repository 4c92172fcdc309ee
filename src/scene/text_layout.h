// Message text layout: the wait marks of the message laid out last and the grid copy the reveal times.
#pragma once
#include <cstddef>
#include <cstdint>

// The cell index of each "/w" of the current message, from index 0; 0 is no mark.
constexpr int kWaitMarkCount = 10;
extern int32_t g_WaitMarks[kWaitMarkCount];

// The current message on the plain grid, two bytes a cell, where the reveal looks for "/r".
constexpr size_t kTextGridCopyBytes = 512;
extern char g_TextGridCopy[kTextGridCopyBytes];
