// The custom menu.
#pragma once
#include "scene/menu_state.h"

#include <cstdint>

bool ComposeCustomMenu();
bool LoadCustomMenuScript(int32_t entry);
