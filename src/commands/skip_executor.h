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

// The choice set-ups under skip, one per choice row. Stubs until the choices are merged: each must set its
// choice up as the normal command does, with the skip details, and return kSkipStop.
int32_t SkipSetSelect(CommandArguments& args);
int32_t SkipSetSelectEx(CommandArguments& args);
int32_t SkipSetSelectExM(CommandArguments& args);
int32_t SkipSetSelectSingle(CommandArguments& args);
int32_t SkipSetSelectExPlus(CommandArguments& args);
int32_t SkipSetSelectTM(CommandArguments& args);
int32_t SkipSetSelectCst(CommandArguments& args);
int32_t SkipSetSelectPlusPlus(CommandArguments& args);
