// The View viewer of mode 23: stepping through the unlocked scenes of a gallery script.
#pragma once

// One stop forward; false when that would pass the unlocked ones.
bool ViewModeStepForward();
// Back to the previous stop; false when there is none.
bool ViewModeStepBack();
