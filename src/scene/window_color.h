// The message window's colour: the script's default, the player's choice, and the tint of the window picture.
#pragma once
#include <cstdint>

// Channels 0-255.
struct WindowColor {
    int32_t red, green, blue, alpha;
};

// The one current colour (the option screen's sliders show and change it), the colour the option file holds,
// and the one the option screen's Default button gives back.
extern WindowColor g_WindowColor;
extern WindowColor g_SavedWindowColor;
extern WindowColor g_DefaultWindowColor;

// The option screen's colour sample (width x height), 0 x 0 until its script places one: ApplyWindowColor paints
// its block of the option parts picture.
extern int32_t g_WindowSampleWidth;
extern int32_t g_WindowSampleHeight;

// Tints the message-window picture with the window colour of the options.
bool ApplyWindowColor();
// The script's window colour: always the default, and the current one too while none was chosen (all zero) or
// when it is that colour already.
bool SetDefaultWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha);
// The option file's colour: current and saved.
bool RestoreWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha);
int32_t GetWindowColorR();
int32_t GetWindowColorG();
int32_t GetWindowColorB();
int32_t GetWindowColorA();
