#include "commands/skip_executor.h"

// Stub until the skip issue: every call is a stop point, so the Ctrl skip run ends at once.
int32_t ExecuteSkipCommand() { return kSkipStop; }
