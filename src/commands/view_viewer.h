// The View viewer of mode 23: a section of bonus stops the player pages through, as far as the unlocked ones go.
#pragma once
#include "common/types.h"
#include "script/script_text.h"

#include <cstdint>

constexpr int kViewStopCount = 32;
struct ViewModeState {
    uint8_t active;
    int32_t steps;    // stops gone forwards
    int32_t unlocked; // the most steps allowed
    int32_t current;  // the stop last run or stepped back to
    uint8_t present[kViewStopCount];
    ScriptCursor position[kViewStopCount]; // the ";" of each stop's View statement
};
extern ViewModeState g_ViewModeState;

// The opening scan of the section from the cursor (which stays): the stops on the path the unlock state selects and
// the unlocked entries its GetOmake tests count; it ends at a ViewMode or at the text's end.
bool ParseViewModeScript(int32_t n);
void ResetViewMode();
// A stop outside 0..31 is not recorded.
void SetViewModeIndex(int32_t k);

// One stop forward; false when that would pass the unlocked ones.
bool ViewModeStepForward();
// Back to the previous present stop while a page waits and no effect runs; false when there is none.
bool ViewModeStepBack();

int32_t Cmd_ViewMode(CommandArguments& args);
int32_t Cmd_View(CommandArguments& args);
