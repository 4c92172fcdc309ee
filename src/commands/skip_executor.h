// The skip-mode executor: runs read text at once under the lock until a stop point.
#pragma once
#include "common/types.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t kSkipNone = 0;
constexpr int32_t kSkipDone = 1;
constexpr int32_t kSkipStop = 16;

using SkipCommandHandler = int32_t (*)(CommandArguments& args);

struct SkipCommand {
    const char* name;
    SkipCommandHandler handler;
    bool stops; // the row ends the run whatever its handler gives
};

// Reads one statement with the skip reader and applies it at once; kSkipStop ends the run.
int32_t ExecuteSkipCommand();

// The skip command set, sorted by name.
size_t GetSkipCommandSet(const SkipCommand** commands);
const SkipCommand* FindSkipCommand(const char* name);
