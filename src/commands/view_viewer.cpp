#include "commands/view_viewer.h"

// Stubs until the View-viewer issue: no gallery script ever runs, so there is nowhere to step.
bool ViewModeStepForward() { return false; }
bool ViewModeStepBack() { return false; }
