// The message window's colour: the script's default, the player's choice, and the tint of the window picture.
#pragma once
#include <cstdint>

// Tints the message-window picture with the window colour of the options.
bool ApplyWindowColor();
// The script's window colour: always the default, and the current one too when none was chosen yet.
bool SetDefaultWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha);
// The alpha of the current window colour, 0 to 255.
int32_t GetWindowColorA();
