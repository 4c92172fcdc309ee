/*
 * Copies and composes whole frames between the layer buffers. Two of the paths change the
 * background layer: one bakes menu parts into it, the other overwrites it with the composed frame.
 * ComposeSnapshotFrame instead builds a reduced scene in g_ScreenCopy, with background, window,
 * name and text in that order, so that later parts lie on top. Its helpers share that target and
 * read the parts picture and the glyph planes, which have to be loaded before they are used.
 */
#include "scene/layer_copies.h"

#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "platform/window.h"
#include "render/blend.h"
#include "render/blit.h"
#include "render/layers.h"
#include "scene/adv_compositor.h"
#include "scene/menu_state.h"
#include "scene/window_state.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kWholeFrame = int32_t(kFrameBytes);

// The snapshot's message window: the lowest 100 rows of the parts picture.
constexpr int32_t kSnapshotWindowRows = 100;
constexpr int32_t kVoiceIconX = 580;
constexpr int32_t kVoiceIconY = 353;
constexpr int32_t kVoiceIconSize = 24;
constexpr int32_t kVoiceIconSourceX = 208;

// The snapshot's text grid: 24-pixel cells of 21 rows from the glyph planes, 20 pixels apart on the screen.
constexpr int32_t kGlyphPlaneWidth = 880;
constexpr int32_t kGlyphPlaneRows = 160;
constexpr int32_t kLineCells = 26;
constexpr int32_t kSnapshotCell = 24;
constexpr int32_t kSnapshotCellRows = 21;
constexpr int32_t kSnapshotPitch = 20;
// Rounded up: 160 rows hold six full lines of 24 and a cut seventh.
constexpr int32_t kSnapshotLines = (kGlyphPlaneRows + kSnapshotCell - 1) / kSnapshotCell;
constexpr int32_t kGlyphRow = 510;
constexpr int32_t kGlyphX = 59;
constexpr int32_t kShadowSourceX = 608;

// Levels come straight from records, so they are brought into the blend's range: -5 becomes 0 and
// 300 becomes 256.
int32_t Alpha(int32_t level) { return std::clamp(level, 0, 256); }

TargetPlane Snapshot() { return TargetPlane{g_ScreenCopy, kFrameWidth, kFrameHeight}; }
SourcePlane Parts() { return LayerSource(g_PartsImage, g_PartsMask); }

// The sums are made in 64 bits and saturated, so extreme record values do not wrap round to the
// other sign.
void SnapshotRect(const EffectRecord& r, int32_t alpha, int64_t srcXMove = 0, int32_t extraRows = 0) {
    BlitRect(Snapshot(), Parts(), r.x, r.y, r.width, Saturate32(int64_t(r.height) + extraRows),
             Saturate32(int64_t(r.srcX) + srcXMove), r.srcY, alpha, 0);
}

// One glyph row onto the snapshot at screen row `row` (from the top) from column x; rows and columns off the
// frame are cut off.
void SnapshotGlyphRow(int32_t row, int32_t x, const uint8_t* colour, const uint8_t* mask, int32_t pixels,
                      int32_t alpha) {
    if (row < 0 || row >= kFrameHeight) return;
    // A run of 24 pixels at x = -10 starts at its pixel 10, so 14 pixels are drawn from column 0.
    const int32_t left = std::max(0, -x), right = std::min(pixels, kFrameWidth - x);
    if (right <= left) return;
    uint8_t* to = g_ScreenCopy + LayerOffset(x + left, row);
    BlendRun(to, colour + left * 3, mask + left * 3, (right - left) * 3, alpha, BlitBlend::Masked);
}

void SnapshotWindow(int32_t windowLevel) {
    const int32_t alpha = Alpha(windowLevel);
    if (alpha != 0)
        MmxMaskedBlend(g_ScreenCopy, g_PartsImage, g_PartsMask, kSnapshotWindowRows * kFrameWidth * 3, alpha);
    EffectRecord& buttons = g_Effects[16];
    if (buttons.kind != 0) {
        // The window's level is written into the shared record, so composing a snapshot changes
        // g_Effects[16] as well.
        buttons.level = windowLevel;
        SnapshotRect(buttons, Alpha(buttons.level));
        const int32_t cursor = GetBacklogCursor();
        // A cursor outside the backlog falls back to record 0 instead of reading past the table.
        const BacklogRecord& shown = g_Backlog[cursor >= 0 && cursor < kBacklogRecordCount ? cursor : 0];
        if (shown.voiceNumber != 0)
            BlitRect(Snapshot(), Parts(), kVoiceIconX, kVoiceIconY, kVoiceIconSize, kVoiceIconSize, kVoiceIconSourceX,
                     buttons.srcY, 255, 0);
        const EffectRecord& toggle = g_SavedWindowGeometry;
        if (toggle.kind != 0) {
            // The toggle's rows run to y + height, one more than a record's.
            SnapshotRect(toggle, alpha, toggle.rate, 1);
            // In this record level is a second shift of the source column, not an opacity; the
            // opacity is the window's.
            if (toggle.level != 0) SnapshotRect(toggle, alpha, toggle.level, 1);
        }
    }
    const EffectRecord& layout = g_Effects[17];
    if (layout.kind != 0 && windowLevel == 255) SnapshotRect(layout, Alpha(layout.level));
}

void SnapshotText(const EffectRecord& text) {
    if (g_GlyphCanvas == nullptr || g_GlyphMask == nullptr) return;
    const bool shadow = g_FontShadow == 1 && !platform::IsCtrlDown();
    // The same colour run serves for every row of every cell; the glyph mask alone gives the
    // shadow its shape.
    const uint8_t* shadowColour = g_PartsImage + size_t(kShadowSourceX) * 3;
    const int32_t alpha = Alpha(text.level);
    // Cells on lines past the glyph planes have nothing to show.
    const int32_t cells = std::min(text.rate, kSnapshotLines * kLineCells);
    for (int32_t j = 0; j < cells; ++j) {
        const int32_t c = j % kLineCells, line = j / kLineCells;
        // The last cell of a line is read 48 pixels wide, columns 600 to 647 of the plane.
        const int32_t pixels = c == kLineCells - 1 ? 2 * kSnapshotCell : kSnapshotCell;
        for (int32_t m = kSnapshotCell * line; m < kSnapshotCell * line + kSnapshotCellRows; ++m) {
            // The seventh line starts at plane row 144, so only 16 of its 21 rows are there.
            if (m >= kGlyphPlaneRows) break;
            const size_t at = (size_t(m) * kGlyphPlaneWidth + size_t(kSnapshotCell) * c) * 3;
            const int32_t x = kGlyphX + kSnapshotPitch * c;
            // Shadow row m falls on the screen row that glyph row m + 1 covers in the next turn,
            // so within a cell the glyph ends on top of its shadow.
            if (shadow) SnapshotGlyphRow(kGlyphRow + 1 + m, x + 1, shadowColour, g_GlyphMask + at, pixels, alpha);
            SnapshotGlyphRow(kGlyphRow + m, x, g_GlyphCanvas + at, g_GlyphMask + at, pixels, alpha);
        }
    }
}

} // namespace

bool BakePartsIntoBackground(int32_t count) {
    if (g_IncomingLayer == nullptr || g_BackgroundLayer == nullptr) return true;
    // The incoming layer is the workspace: the background goes into it, the parts are blended over
    // that, and the result goes back. Whatever the incoming layer held before is lost.
    MmxCrossFade(g_IncomingLayer, g_BackgroundLayer, kWholeFrame, 255);
    const TargetPlane incoming = FrameTarget(g_IncomingLayer);
    for (int32_t i = 0; i < std::clamp(count, 0, kMostBakedParts); ++i) {
        const PartRecord& part = g_MenuObjects[i];
        BlitRect(incoming, Parts(), part.x, part.y, part.width, part.height, part.srcX, part.srcY, 255, 0);
    }
    MmxCrossFade(g_BackgroundLayer, g_IncomingLayer, kWholeFrame, 255);
    return true;
}

void KeepFrameAsBackground() {
    if (g_FrameBuffer != nullptr && g_BackgroundLayer != nullptr)
        std::memcpy(g_BackgroundLayer, g_FrameBuffer, kFrameBytes);
}

bool ComposeFrameIntoBackground() {
    // The frame has to be composed first, or the background would get the picture of an earlier
    // frame.
    ComposeAdvFrame();
    KeepFrameAsBackground();
    return true;
}

bool ComposeSnapshotFrame() {
    if (g_ScreenCopy == nullptr || g_BackgroundLayer == nullptr) return true;
    std::memset(g_ScreenCopy, 0, sizeof(uint32_t));
    MmxCrossFade(g_ScreenCopy, g_BackgroundLayer, kWholeFrame, 255);
    // Without the parts picture, or with the window hidden, the snapshot is the background alone.
    if (g_PartsImage == nullptr || g_PartsMask == nullptr || g_GameMode == kModeWindowHidden) return true;
    const int32_t windowLevel = g_Effects[5].level;
    if (g_Effects[5].kind != 0) SnapshotWindow(windowLevel);
    const EffectRecord& name = g_Effects[8];
    // The name is drawn at the window's level, not its own, so the two fade together.
    if (name.kind != 0) SnapshotRect(name, Alpha(windowLevel));
    const EffectRecord& text = g_Effects[6];
    if (text.kind != 0) SnapshotText(text);
    return true;
}
