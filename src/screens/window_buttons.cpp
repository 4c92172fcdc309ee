#include "screens/window_buttons.h"

// Stub until the window-layout issue: no layout script is read, so the layout is left cleared.
bool LoadWindowLayoutScript(int32_t) {
    ClearLayoutRecords();
    return true;
}

// Stub until the window-layout issue: no layout script sets a side menu up, so there is none to open.
bool UpdateSideMenu(int32_t, int32_t) { return false; }
