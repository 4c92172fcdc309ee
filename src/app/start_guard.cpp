#include "app/start_guard.h"

// Stub until the start-guard issue: no installation disc is ever seen.
bool CheckNotRunFromInstallDisc() { return true; }
