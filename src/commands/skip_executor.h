// The skip-mode executor: runs read text at once under the lock until a stop point.
#pragma once
#include <cstdint>

constexpr int32_t kSkipNone = 0;
constexpr int32_t kSkipDone = 1;
constexpr int32_t kSkipStop = 16;

int32_t ExecuteSkipCommand();
