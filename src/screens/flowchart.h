// The scene flowchart (modes 54 to 59): its ChartScript tables, the chart's compositor and its mouse handlers.
#pragma once
#include "archive/screen_script.h"

#include <cstdint>

// One chart element: a rectangle drawn over height + 1 rows, a source cell, a thumbnail's size and picture, and a
// state (nodes 1 shown, routes 2 shown, buttons 1 defined, the single records 1 on).
struct ChartRecord {
    int32_t x, y, width, height;
    int32_t srcX, srcY;
    int32_t thumbWidth, thumbHeight;
    int32_t spare;
    int32_t thumbPicture;
    int32_t state;
};

constexpr int kChartNodeCount = 128;
constexpr int kChartRouteCount = 256;
// Nodes from this one on are drawn but never hovered or clicked; routes from this one on are never drawn.
constexpr int kChartLiveNodes = 127;
constexpr int kChartDrawnRoutes = 200;

extern ChartRecord g_ChartObjects[kChartNodeCount];
extern ChartRecord g_ChartRoutes[kChartRouteCount];
extern int32_t g_ChartLinks[kChartNodeCount];
extern int32_t g_ChartExitLink;

enum ChartButton { kChartExit, kChartSave, kChartLoad, kChartTitle, kChartButtonCount };
extern ChartRecord g_ChartButtons[kChartButtonCount];
extern ChartRecord g_ChartMarker;
extern ChartRecord g_ChartThumbnail;
// The value display: its digit cells (width = one cell) and the value it shows.
struct ChartValue {
    ChartRecord place;
    int32_t value;
    int32_t shown;
};
extern ChartValue g_ChartValue;

// The hovered element: a node, one of the ids below, or -1.
constexpr int32_t kChartHoverSave = 150, kChartHoverLoad = 151, kChartHoverTitle = 152, kChartHoverExit = 153;
constexpr int32_t kChartHoverViewExit = 65;
extern int32_t g_ChartHoverId;

// Clears the tables and every single record, then runs ChartScript entry `entry`; the mode is left alone. False
// when the archive is missing.
bool LoadChartScript(int32_t entry);
bool LoadChartScriptText(const ScreenScript& script);

bool ComposeChartScreen();
// The chart composed and the frame kept as the background picture.
bool RedrawChartToScreenCopy();

// Hover and clicks of modes 55 and 56 (c: see RegisterChartMouseModes) and of mode 59.
void ChartMouseMove(int32_t x, int32_t y);
void ChartClick(int32_t x, int32_t y, int32_t c);
void ChartEndMouseMove(int32_t x, int32_t y);
void ChartEndClick(int32_t x, int32_t y, int32_t right);
// Modes 55 (c = 1 for both buttons), 56 (left 0, right 1) and 59, all under the lock.
void RegisterChartMouseModes();
