// The scene flowchart screen.
#pragma once
#include <cstdint>

bool ComposeChartScreen();
// Reads chart script `entry` into the chart's tables.
bool LoadChartScript(int32_t entry);
