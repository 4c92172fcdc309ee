// The normal-step interpreter and the script driver of the logic frame.
#pragma once
#include "common/types.h"

#include <cstdint>

// A skip run ends after this many statements in one frame (a script that loops without a stop).
constexpr int kSkipRunStatementLimit = kStatementRunBound;

// Reads at most one statement at the cursor and runs it; the step result of its command.
int32_t ExecuteAdvCommand();
// The script step of a logic frame: one statement, or a skip loop while skipping.
bool RunScriptTick();

// The trace line of one statement read from `text`.
void TraceStatement(uint8_t text, const CommandArguments& args);
// The text ends before a complete statement: the cursor goes to its end and the gate shuts, so nothing past the
// end is read.
void StopAtTextEnd();
