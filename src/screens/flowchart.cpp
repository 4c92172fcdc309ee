#include "screens/flowchart.h"

// Stub until the screen's issue: the frame keeps what it holds.
bool ComposeChartScreen() { return true; }
