// The hot-spot menu.
#pragma once
#include <cstdint>

bool ComposeProcessMenu();
// Reads ProcessMenuScript entry `entry` into the hot-spot menu's tables.
bool LoadProcessMenuScript(int32_t entry);
