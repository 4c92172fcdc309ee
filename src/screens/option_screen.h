// The option screen's layout and drawing, and where it returns to.
#pragma once
#include <cstdint>

// Taken when the option screen opens; the screen returns to it.
struct OptionReturnState {
    uint8_t scriptRunnable;
    int32_t backlogCursor;
    int32_t gameMode;
    int32_t activeEffect;
};
extern OptionReturnState g_OptionReturnState;

bool ComposeOptionScreen();
// Tints the message-window picture with the window colour of the options.
bool ApplyWindowColor();
// The script's window colour: always the default, and the current one too when none was chosen yet.
bool SetDefaultWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha);
// The alpha of the current window colour, 0 to 255.
int32_t GetWindowColorA();
