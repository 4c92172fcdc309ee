// The chart's compositor: background, routes, nodes, marker, highlight, thumbnail, value and the chart fade.
#include "common/effect_records.h"
#include "common/state.h"
#include "render/blend.h"
#include "render/blit.h"
#include "render/layers.h"
#include "scene/layer_copies.h"
#include "screens/flowchart.h"

#include <algorithm>
#include <cstring>

namespace {

// Takes a row count, not a record's height: callers with an inclusive height pass it through Rows
// first.
void Draw(const SourcePlane& from, int32_t x, int32_t y, int32_t w, int32_t rows, int32_t sx, int32_t sy) {
    BlitRect(FrameTarget(g_FrameBuffer), from, x, y, w, rows, sx, sy, 255, 0);
}

// Chart records cover rows y to y + height.
int32_t Rows(int32_t height) { return Saturate32(int64_t(height) + 1); }

// Draws 0 to 999 without leading zeros, at fixed places, so the units digit does not move as the
// number grows. With x 100 and width 20 the places are 100, 116 and 132; 47 puts cell 4 at 116 and
// cell 7 at 132.
void DrawValue(const SourcePlane& parts) {
    const ChartRecord& r = g_ChartValue.place;
    const int32_t v = std::clamp(g_ChartValue.shown, 0, 999);
    const int64_t w = r.width;
    const auto digit = [&](int32_t d, int64_t x) {
        Draw(parts, Saturate32(x), r.y, r.width, Rows(r.height), Saturate32(r.srcX + d * w), r.srcY);
    };
    if (v >= 100) digit(v / 100, r.x);
    if (v >= 10) digit(v / 10 % 10, r.x + w / 2 + 6);
    digit(v % 10, r.x + w + 12);
}

} // namespace

// Later layers cover earlier ones. With no frame or no background it draws nothing and still
// returns true.
bool ComposeChartScreen() {
    if (g_FrameBuffer == nullptr || g_BackgroundLayer == nullptr) return true;
    std::memcpy(g_FrameBuffer, g_BackgroundLayer, kFrameBytes);
    const SourcePlane first = LayerSource(g_CharacterImage0, g_CharacterMask0);
    const SourcePlane second = LayerSource(g_CharacterImage1, g_CharacterMask1);
    // ChartEndClick has already kept the finished chart as the background, so these elements are
    // left out while it fades.
    if (g_GameMode != kModeChartFade) {
        for (int i = 0; i < kChartDrawnRoutes; ++i) {
            const ChartRecord& r = g_ChartRoutes[i];
            if (r.state != 0) Draw(second, r.x, r.y, r.width, Rows(r.height), r.srcX, r.srcY);
        }
        // A node's cell sits in the first picture where the node sits on screen; its srcX and srcY
        // belong to the thumbnail.
        for (const ChartRecord& n : g_ChartObjects)
            if (n.state != 0) Draw(first, n.x, n.y, n.width, Rows(n.height), n.x, n.y);
        const ChartRecord& m = g_ChartMarker;
        if (m.state != 0) Draw(second, m.x, m.y, m.width, Rows(m.height), m.srcX, m.srcY);
        const EffectRecord& h = g_Effects[7];
        if (h.kind != 0) Draw(second, h.x, h.y, h.width, Rows(h.height), h.srcX, h.srcY);
    }
    const ChartRecord& t = g_ChartThumbnail;
    // The thumbnail's height is a plain row count, so no row is added.
    if (t.state != 0) Draw(LayerSource(g_IncomingLayer, g_MenuPartsImage), t.x, t.y, t.width, t.height, t.srcX, t.srcY);
    if (g_ChartValue.place.state != 0) DrawValue(LayerSource(g_PartsImage, g_PartsMask));
    const EffectRecord& fade = g_Effects[10];
    // Comes last so that the fade covers the thumbnail and the value too.
    if (fade.kind != 0 && g_MenuPartsMask != nullptr)
        MmxCrossFade(g_FrameBuffer, g_MenuPartsMask, int32_t(kFrameBytes), fade.level);
    return true;
}

bool RedrawChartToScreenCopy() {
    ComposeChartScreen();
    KeepFrameAsBackground();
    return true;
}
