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
