// The custom menu.
#pragma once
#include <cstdint>

// The custom menu to open and its opening state (2 covering, 4 uncovering, 0 done).
struct CstMenuMode {
    int32_t menu;
    int32_t fadeState;
};
extern CstMenuMode g_CstMenuMode;

bool ComposeCustomMenu();
bool LoadCustomMenuScript(int32_t entry);
