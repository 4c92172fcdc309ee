// The text of the adventure scene: the message cells with their shadow, the click-wait icon and the caption.
#include "archive/system_files.h"
#include "common/state.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/layers.h"
#include "scene/adv_compositor_internal.h"
#include "scene/effects.h"

#include <algorithm>
#include <cstdint>

namespace adv {

namespace {

// On the screen the cells of a line are 24 pixels apart; the last column is wider, for a hanging character.
constexpr int32_t kScreenPitch = 24;
// The last column starts at canvas pixel 25 x 32 = 800, so 64 pixels end at 864, still inside the
// 880 of a row.
constexpr int32_t kWideCellPixels = 64;
// The widest cell reads 64 shadow pixels from here, columns 736 to 799 of the parts picture.
constexpr int32_t kShadowSourceX = 736;
constexpr int32_t kShadowSourceRow = 31;

constexpr int kLayoutIcon = 14;
constexpr int32_t kIconX = 706;
constexpr int32_t kIconY = 540;
constexpr int32_t kIconSize = 32;
constexpr int32_t kIconSourceRow = 300;
constexpr int32_t kIconFrameMs = 100;
constexpr int32_t kIconFrames = 4;
// Four frames of 32 pixels make a strip of 128, so the three icon strips lie side by side at 0,
// 128 and 256.
constexpr int32_t kAutoIconColumn = 128;
constexpr int32_t kHistoryIconColumn = 256;

constexpr int32_t kRevealAgain = 0x20;
constexpr int32_t kRevealThenHold = 0x80;
constexpr int32_t kFadeOutByCell = 0x100;
constexpr int32_t kFadeInByCell = 0x200;

int32_t CellPixels(int32_t column) { return column == kLineCells - 1 ? kWideCellPixels : kCellPitch; }

// Three bytes a pixel: row 32, column 64 is (32 x 880 + 64) x 3 = 84672 bytes in. There is no
// range check; callers keep to the canvas cells.
const uint8_t* CanvasAt(const uint8_t* plane, int32_t row, int32_t column) {
    return plane + (size_t(row) * kCanvasWidth + size_t(column)) * 3;
}

// Cell j of the caption, its glyph rows r = 32 .. 1 onto buffer rows counted from 600 - y at the caption's pitches.
void DrawCaptionCell(int32_t j, int32_t alpha) {
    const EffectRecord& text = g_Effects[6];
    const EffectRecord& caption = g_Effects[31];
    const int32_t column = j % kLineCells, line = j / kLineCells;
    const int64_t x = int64_t(text.x) + int64_t(column) * caption.width - 1;
    const int64_t base = int64_t(kFrameHeight) - text.y - int64_t(line) * caption.height;
    for (int32_t r = kCellPitch; r >= 1; --r) {
        // The canvas has its top row first and the frame buffer its bottom row first, so r = 32
        // reads the first row of the line and r = 1 the last.
        const int32_t row = line * kCellPitch + kCellPitch - r;
        BlendGlyphRow(base + r, x, CanvasAt(g_GlyphCanvas, row, column * kCellPitch),
                      CanvasAt(g_GlyphMask, row, column * kCellPitch), CellPixels(column), alpha);
    }
}

// Cells from .. to - 1 that the canvas holds, each at alpha(j).
template <typename Alpha> void DrawCaptionCells(int64_t from, int64_t to, Alpha alpha) {
    // Clamped to the 26 x 5 = 130 cells of the canvas, so counts from the records cannot read past
    // the planes.
    for (int64_t j = std::max<int64_t>(from, 0); j < std::min<int64_t>(to, kCanvasCells); ++j)
        DrawCaptionCell(int32_t(j), alpha(int32_t(j)));
}

int32_t IconFrame() {
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps. 250 ms
    // gives frame 2, and 400 ms frame 0 again.
    const uint32_t elapsed = platform::TimeGetTime() - uint32_t(g_Effects[7].param);
    return int32_t((elapsed / kIconFrameMs) % kIconFrames);
}

void DrawIconCell(int32_t sourceX) {
    DrawRect(PartsPlane(), kIconX, kIconY, kIconSize, kIconSize, sourceX, kIconSourceRow, 255, 0);
}

} // namespace

void DrawMessageText() {
    const EffectRecord& text = g_Effects[6];
    // `rate` is the number of cells shown so far. An active record 31 draws this text as its
    // caption instead.
    if (text.kind == 0 || g_GameMode == kModeWindowHidden || g_Effects[31].kind != 0 || text.rate <= 0) return;
    // Ctrl (skipping) drops the shadow at once, in the frame it is held.
    DrawTextCells(g_GlyphCanvas, g_GlyphMask, text.x, text.y, text.rate, text.level,
                  g_FontShadow == 1 && !platform::IsCtrlDown());
}

} // namespace adv

void DrawTextCells(const uint8_t* colour, const uint8_t* mask, int32_t originX, int32_t originY, int32_t count,
                   int32_t level, bool shadow) {
    using namespace adv;
    if (colour == nullptr || mask == nullptr) return;
    shadow = shadow && g_PartsImage != nullptr;
    // One row of the parts picture serves as the colour for every shadow row; the shape comes from
    // the glyph mask alone.
    const uint8_t* shadowColour = shadow ? g_PartsImage + LayerOffset(kShadowSourceX, kShadowSourceRow) : nullptr;
    const int32_t cells = std::min(count, kCanvasCells);
    for (int32_t j = 0; j < cells; ++j) {
        const int32_t column = j % kLineCells, line = j / kLineCells;
        const int32_t pixels = CellPixels(column);
        // Cells are 32 pixels wide but 24 apart, so each overlaps the next by 8. Shadow and glyph
        // are drawn cell by cell, and a cell's shadow can therefore fall on the right edge of the
        // glyph before it.
        const int64_t x = int64_t(originX) + int64_t(column) * kScreenPitch;
        // originY counts up from the bottom, unlike the caption's y, so a larger value raises the
        // text.
        const int64_t base = int64_t(originY) - int64_t(line) * kCellPitch;
        if (shadow)
            for (int32_t r = kCellPitch; r >= 1; --r)
                BlendGlyphRow(base + r, x, shadowColour,
                              CanvasAt(mask, line * kCellPitch + kCellPitch - r, column * kCellPitch), pixels, level);
        for (int32_t r = kCellPitch; r >= 1; --r) {
            const int32_t row = line * kCellPitch + kCellPitch - r;
            BlendGlyphRow(base + 1 + r, x - 1, CanvasAt(colour, row, column * kCellPitch),
                          CanvasAt(mask, row, column * kCellPitch), pixels, level);
        }
    }
}

namespace adv {

void DrawClickWaitIcon() {
    const int32_t mode = g_GameMode;
    if (mode != 0 && mode != 1 && mode != 12) return;
    if (g_Effects[7].kind == 0 || g_Effects[5].kind == 0) return;
    WindowButton& icon = g_WindowLayout[kLayoutIcon];
    // For the layout's icon hoverSrcY counts compositions, hoverSrcX is how many each cell lasts,
    // and countOrState is the number of cells. With 5 and 4, cells 0 to 3 each stay for five
    // compositions.
    if (icon.enabled != 0) {
        // The layout's icon animates by composed frames, and shows whether the text waits or not.
        icon.hoverSrcY = int32_t(uint32_t(icon.hoverSrcY) + 1u);
        if (icon.hoverSrcY >= icon.hoverSrcX) {
            icon.hoverSrcY = 0;
            // A count of 0 or less keeps cell 0 and avoids a remainder by zero.
            icon.cell = icon.countOrState > 0 ? int32_t((int64_t(icon.cell) + 1) % icon.countOrState) : 0;
        }
        // The cells lie side by side in the parts picture; the product is taken in 64 bits and
        // clamped before it is narrowed.
        const int64_t sourceX = int64_t(icon.srcX) + int64_t(icon.width) * icon.cell;
        DrawRect(PartsPlane(), icon.x, icon.y, icon.width, icon.height,
                 int32_t(std::clamp<int64_t>(sourceX, INT32_MIN, INT32_MAX)), icon.srcY, 255, 0);
        return;
    }
    // Only the built-in icon depends on the wait. Frame 2 with auto active reads from column 2 x
    // 32 + 128 = 192.
    if (g_ClickWait == 0) return;
    DrawIconCell(IconFrame() * kIconSize + (g_AutoActive != 0 ? kAutoIconColumn : 0));
}

void DrawHistoryIcon() { DrawIconCell(IconFrame() * kIconSize + kHistoryIconColumn); }

void DrawCaptionText() {
    const EffectRecord& text = g_Effects[6];
    if (g_GlyphCanvas == nullptr || g_GlyphMask == nullptr) return;
    // For a caption, record 6 holds the cells revealed in `rate` and the total in `height`. The
    // kind bits are tested in order and the first match decides.
    const int32_t revealed = text.rate, cells = text.height, kind = text.kind;
    const auto level = [&](int32_t) { return text.level; };
    if ((kind & kRevealAgain) != 0) {
        // Draws the cells from `revealed` on; those before it are left out.
        DrawCaptionCells(revealed, cells, level);
    } else if ((kind & kRevealThenHold) != 0) {
        // Each revealed cell a step brighter than the one after it; a rate of 0 (or above 255) steps by 0.
        const int32_t rate = g_Effects[31].rate;
        // With a rate of 8 the step is 31. At 10 revealed cells, cell 9 gets 224, cell 8 gets 193,
        // cell 2 gets 7, and cells 1 and 0 are clamped to 0.
        const int64_t step = rate > 0 ? 255 / rate : 0;
        DrawCaptionCells(0, revealed, [&](int32_t j) {
            return int32_t(std::clamp<int64_t>(255 - (int64_t(revealed) - j) * step, 0, 255));
        });
        DrawCaptionCells(revealed, cells, level);
    } else if ((kind & kFadeOutByCell) != 0) {
        // `width` serves as the alpha of the one cell in transition: here the first cell still
        // shown, in the branch below the newest one.
        DrawCaptionCells(revealed, cells, [&](int32_t j) { return j == revealed ? text.width : 255; });
    } else if ((kind & kFadeInByCell) != 0) {
        DrawCaptionCells(0, revealed, [&](int32_t j) { return j == revealed - 1 ? text.width : 255; });
    } else if (kind != 0) {
        DrawCaptionCells(0, revealed, level);
    }
}

} // namespace adv
