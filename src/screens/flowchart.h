// The scene flowchart screen.
#pragma once
#include <cstdint>

bool ComposeChartScreen();
// Reads chart script `entry` into the chart's tables.
bool LoadChartScript(int32_t entry);
// The chart as it shows becomes the background layer (for the fade back to the title).
bool RedrawChartToScreenCopy();
