#include "screens/full_log.h"

// Stub until the log issue: the log screen is never set up.
bool FreeFullLogScreen() {
    return true;
}
