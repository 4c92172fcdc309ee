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
// SetOptionSetup: the option screen will open with OptionScript entry `entry`.
bool SetupOptionScreen(int32_t entry);

// The option screen has been set up by a script, so that it can open.
bool HasOptionScreen();
// Opens the option screen over the current one.
bool OpenOptionScreen();
