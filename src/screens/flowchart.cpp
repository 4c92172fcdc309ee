#include "screens/flowchart.h"

// Stub until the screen's issue: the frame keeps what it holds.
bool ComposeChartScreen() { return true; }

// Stub until the flowchart issue: no chart script is read, so the chart stays empty.
bool LoadChartScript(int32_t) { return false; }

// Stub until the flowchart issue: there is no chart to draw, so the background keeps what it holds.
bool RedrawChartToScreenCopy() { return true; }
