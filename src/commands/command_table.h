// The adventure command set: every command name of the normal interpreter and its handler.
#pragma once
#include "common/types.h"

#include <cstddef>
#include <cstdint>

using AdvCommandHandler = int32_t (*)(CommandArguments& args);

struct AdvCommand {
    const char* name;
    AdvCommandHandler handler;
};

// The 211 commands, family by family.
size_t GetAdvCommandSet(const AdvCommand** commands);
// The handler of an exact name; nullptr for a name outside the set (markers included).
AdvCommandHandler FindAdvCommand(const char* name);

// The handler of a command whose family is not built yet: as a name outside the set, it does nothing.
int32_t CommandNotYetBuilt(CommandArguments& args);
