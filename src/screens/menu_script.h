// Menu scripts: a data06.odn entry run into the menu tables.
#pragma once
#include "archive/screen_script.h"
#include "scene/menu_state.h"

#include <cstdint>

// Runs menu-script entry `entry` of data06.odn into the tables (animation statements into `slot`); false when the
// archive is missing.
bool RunMenuScript(int32_t entry, int32_t slot);
// The same over an archive already read, from its start.
bool RunMenuScriptText(const ScreenScript& script, int32_t slot);
// Sprite animation `slot` filled by the Anime_SetFrame statements of menu-script entry `entry`, which is kept so
// that a restored game can set the animation up again. False for a slot outside the sprite animations.
bool SetupAnimation(int32_t slot, int32_t entry);
