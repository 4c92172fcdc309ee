// The ChartScript dialect: nodes, routes, links, buttons, the marker and the value display.
#include "screens/flowchart.h"

#include "archive/image_archive.h"
#include "common/effect_records.h"
#include "render/layers.h"
#include "script/flags.h"

#include <cstring>

ChartRecord g_ChartObjects[kChartNodeCount];
ChartRecord g_ChartRoutes[kChartRouteCount];
// Script numbers, not node indexes: a click hands the entry to JumpToScript. A node without a
// SetChartLink statement keeps 0 from the load.
int32_t g_ChartLinks[kChartNodeCount];
int32_t g_ChartExitLink = 0;
ChartRecord g_ChartButtons[kChartButtonCount];
ChartRecord g_ChartMarker;
ChartRecord g_ChartThumbnail;
ChartValue g_ChartValue;
int32_t g_ChartHoverId = -1;

namespace {

using Statement = ScreenScriptStatement;

// Statement operands are unsigned, so a negative coordinate arrives wrapped: 4294967295 becomes -1
// here.
int32_t Value(uint32_t number) { return int32_t(number); }

void PlaceRect(ChartRecord& r, const Statement& s) {
    r.x = Value(s.a[0]);
    r.y = Value(s.a[1]);
    r.width = Value(s.a[2]);
    r.height = Value(s.a[3]);
}

// Conditions 0 always, 1 a flag, 2 to 4 unlock rows 0 to 2; any other never.
bool ConditionHolds(uint32_t condition, uint32_t index) {
    // FlagOrUnlockSet counts its sources from 0, hence the minus 1: condition 3 with index 12 asks
    // source 2, which is unlock row 1. The answer is taken once, while the script runs, so a flag
    // that changes later shows only after the chart is loaded again.
    return condition == 0 || (condition <= 4 && FlagOrUnlockSet(condition - 1, index));
}

void ClearNodes() { std::memset(g_ChartObjects, 0, sizeof g_ChartObjects); }

// Loads the background and two cell pictures: nodes are cut from the first, routes, marker and
// highlight from the second. It also wipes the node table, so a script has to place this statement
// before its SetChartObject statements; routes, links and buttons survive it.
void SetChartSystem(ScreenScriptRun&, const Statement& s) {
    if (g_BackgroundLayer != nullptr) ReadScreenImage(g_BackgroundLayer, 0, Value(s.a[0]));
    if (g_CharacterImage0 != nullptr)
        ReadPictureWithAlpha(Value(s.a[1]), g_CharacterImage0, g_CharacterMask0, g_RenderWidth, g_RenderHeight);
    if (g_CharacterImage1 != nullptr)
        ReadPictureWithAlpha(Value(s.a[2]), g_CharacterImage1, g_CharacterMask1, g_RenderWidth, g_RenderHeight);
    ClearNodes();
}

// Operand 11 picks the slot, and a number past the table is dropped. Operands 7 and 8 are the
// corner inside the thumbnail picture, not the node's own cell, which the compositor finds at the
// node's screen position.
void SetChartObject(ScreenScriptRun&, const Statement& s) {
    if (s.a[11] >= uint32_t(kChartNodeCount)) return;
    ChartRecord& node = g_ChartObjects[s.a[11]];
    PlaceRect(node, s);
    node.thumbPicture = Value(s.a[6]);
    node.srcX = Value(s.a[7]);
    node.srcY = Value(s.a[8]);
    node.thumbWidth = Value(s.a[9]);
    node.thumbHeight = Value(s.a[10]);
    node.state = ConditionHolds(s.a[4], s.a[5]) ? 1 : 0;
}

void SetLootObject(ScreenScriptRun&, const Statement& s) {
    if (s.a[8] >= uint32_t(kChartRouteCount)) return;
    ChartRecord& route = g_ChartRoutes[s.a[8]];
    PlaceRect(route, s);
    route.srcX = Value(s.a[6]);
    route.srcY = Value(s.a[7]);
    route.state = ConditionHolds(s.a[4], s.a[5]) ? 2 : 0;
}

// The source corner belongs to the highlight cell. The compositor draws no button at rest, so its
// normal look has to be part of the background; state 1 only makes it answer the mouse.
void SetButton(ChartButton which, const Statement& s) {
    ChartRecord& b = g_ChartButtons[which];
    PlaceRect(b, s);
    b.srcX = Value(s.a[4]);
    b.srcY = Value(s.a[5]);
    b.state = 1;
}

void SetChartExit(ScreenScriptRun&, const Statement& s) { SetButton(kChartExit, s); }
void SetChartSave(ScreenScriptRun&, const Statement& s) { SetButton(kChartSave, s); }
void SetChartLoad(ScreenScriptRun&, const Statement& s) { SetButton(kChartLoad, s); }
void SetChartTitle(ScreenScriptRun&, const Statement& s) { SetButton(kChartTitle, s); }

// Copies the node's rectangle as it stands now, so the node has to be set earlier in the script.
// The marker is turned on even for a node whose condition failed.
void SetChartPosition(ScreenScriptRun&, const Statement& s) {
    // A counter outside the table names no node at all (not node 0).
    if (s.a[0] >= uint32_t(kFlagCount)) return;
    const int32_t node = GetCounter(int32_t(s.a[0]));
    if (node >= kChartNodeCount) return;
    const ChartRecord& at = g_ChartObjects[node];
    g_ChartMarker.x = at.x;
    g_ChartMarker.y = at.y;
    g_ChartMarker.width = at.width;
    g_ChartMarker.height = at.height;
    g_ChartMarker.srcX = 0;
    // Node 0 has a marker cell of its own, 100 rows further down the second picture.
    g_ChartMarker.srcY = node == 0 ? 100 : 0;
    g_ChartMarker.state = 1;
}

// An index above INT32_MAX becomes -1, so it cannot wrap round to a different entry. Sources 4 to
// 6 are unlock rows 0 to 2, and an unknown source reads as 0.
int32_t ReadValue(uint32_t source, uint32_t index) {
    const int32_t at = index > uint32_t(INT32_MAX) ? -1 : int32_t(index);
    switch (source) {
    case 1: return GetFlag(at);
    case 2: return GetCounter(at);
    case 3: return GetLongCounter(at);
    case 4:
    case 5:
    case 6: return GetUnlockFlag(int32_t(source) - 4, at);
    default: return 0;
    }
}

void SetValue(ScreenScriptRun&, const Statement& s) {
    ChartRecord& place = g_ChartValue.place;
    PlaceRect(place, s);
    place.srcX = Value(s.a[4]);
    place.srcY = Value(s.a[5]);
    place.state = 1;
    // A snapshot taken at load: the compositor draws the shown copy and does not look at the
    // counter again.
    g_ChartValue.value = ReadValue(s.a[6], s.a[7]);
    g_ChartValue.shown = g_ChartValue.value;
}

void SetChartLink(ScreenScriptRun&, const Statement& s) {
    if (s.a[0] < uint32_t(kChartNodeCount)) g_ChartLinks[s.a[0]] = Value(s.a[1]);
}

void SetExitLink(ScreenScriptRun&, const Statement& s) { g_ChartExitLink = Value(s.a[0]); }

constexpr ScreenScriptCommand kChartCommands[] = {
    {"SetChartSystem", SetChartSystem}, {"SetChartObject", SetChartObject},     {"SetLootObject", SetLootObject},
    {"SetChartExit", SetChartExit},     {"SetChartPosition", SetChartPosition}, {"SetValue", SetValue},
    {"SetChartSave", SetChartSave},     {"SetChartLoad", SetChartLoad},         {"SetChartTitle", SetChartTitle},
    {"SetChartLink", SetChartLink},     {"SetExitLink", SetExitLink},
};

} // namespace

// Everything is cleared before the script runs, so whatever this script leaves out is off and does
// not linger from the chart before. Effect 7 is the chart's highlight and goes the same way.
bool LoadChartScriptText(const ScreenScript& script) {
    ClearNodes();
    std::memset(g_ChartRoutes, 0, sizeof g_ChartRoutes);
    std::memset(g_ChartLinks, 0, sizeof g_ChartLinks);
    g_ChartExitLink = 0;
    std::memset(g_ChartButtons, 0, sizeof g_ChartButtons);
    g_ChartMarker = ChartRecord{};
    g_ChartThumbnail = ChartRecord{};
    g_ChartValue = ChartValue{};
    g_Effects[7].kind = 0;
    // A hover id kept from the last visit would skip the thumbnail read of the node it names (65 is also the
    // chart view's exit).
    g_ChartHoverId = -1;
    RunScreenScript(script, kScreenScriptSlots, kChartCommands, sizeof kChartCommands / sizeof kChartCommands[0]);
    return true;
}

// A missing archive returns before anything is cleared, so the previous chart's tables stay as
// they were.
bool LoadChartScript(int32_t entry) {
    ScreenScript script;
    if (!OpenScreenScript(entry, &script)) return false;
    return LoadChartScriptText(script);
}
