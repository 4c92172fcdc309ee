// The normal-step interpreter and the script driver of the logic frame.
#pragma once
#include <cstdint>

// A skip run ends after this many statements in one frame (a script that loops without a stop).
constexpr int kSkipRunStatementLimit = 100000;

// Reads at most one statement at the cursor and runs it; the step result of its command.
int32_t ExecuteAdvCommand();
// The script step of a logic frame: one statement, or a skip loop while skipping.
bool RunScriptTick();
