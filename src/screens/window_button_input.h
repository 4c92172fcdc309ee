// The message-window buttons under the pointer: one hit test and one set of actions, run in the order and under the
// conditions each mode's table gives (the message modes, the choices and the choice window share them).
#pragma once
#include <cstddef>
#include <cstdint>

enum class WindowButtonId : uint8_t {
    Skip,
    Auto,
    Voice,
    Erase,
    QuickSave,
    QuickLoad,
    Option,
    Save,
    Load,
    Exit,
    Chart,
    SideMenuLock,
    WindowModeSwitch,
};

// What a row needs before its button counts as hit (bits); a row whose needs fail lets the test go on.
constexpr uint16_t kNeedsButtonsActive = 0x01; // record 16 has a kind
constexpr uint16_t kNeedsSaveButtons = 0x02;   // record 16's parameter: the save buttons may be used
constexpr uint16_t kNeedsQuickButtons = 0x04;  // record 25: the layout has quick-save buttons
constexpr uint16_t kNeedsWindowShown = 0x08;   // record 5: the message window is shown
constexpr uint16_t kNeedsClickWait = 0x10;     // a message waits for a click
constexpr uint16_t kNeedsVoiceAtCursor = 0x20; // the history record the window shows has a voice
constexpr uint16_t kNeedsQuickSave = 0x40;     // a quick save exists
constexpr uint16_t kNeedsCurrentVoice = 0x80;  // the current message (history record 0) has a voice

struct WindowButtonRow {
    WindowButtonId button;
    uint16_t needs;
    // Hit but not acting: the click ends doing nothing unless these hold too.
    uint16_t actsIf;
    // Hover only: the test goes on after this button lit up.
    bool goesOn;
};

// The chart button's fade from the choices and the choice window is quicker than from the message modes.
constexpr int32_t kChoiceChartFadeRate = 6200;

struct WindowButtonRules {
    int32_t chartFadeRate;
    // The locked system refuses every button but the side-menu lock; otherwise it refuses the chart alone.
    bool lockRefusesAll;
    // SKIP and AUTO click at the picture's corner after they toggle.
    bool toggleClicks;
};

// Lights the first button hit (record 17) after switching the highlight off; true when one lit up.
bool HoverWindowButtons(const WindowButtonRow* rows, size_t count, int32_t x, int32_t y);
// Runs the first button hit in `mode`; true when a button took the click (acting or refused), which ends it.
bool ClickWindowButtons(const WindowButtonRow* rows, size_t count, const WindowButtonRules& rules, int32_t mode,
                        int32_t x, int32_t y);
