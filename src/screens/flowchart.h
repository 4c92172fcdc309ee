// The scene flowchart screen.
#pragma once

bool ComposeChartScreen();
