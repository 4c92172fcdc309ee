// The pieces the files of the adventure compositor share: whole-frame blends, rectangle blits and the steps.
#pragma once
#include "common/backlog.h"
#include "common/types.h"
#include "render/blit.h"
#include "scene/adv_compositor.h"
#include "scene/window_state.h"

#include <cstdint>

struct BacklogRecord;
struct WindowButton;

namespace adv {

// The glyph planes: 880 pixels a row, the top row of text first, five lines of 32-pixel cells.
constexpr int32_t kCanvasWidth = 880;
constexpr int32_t kCanvasRows = 160;
constexpr int32_t kCellPitch = 32;
constexpr int32_t kLineCells = 26;
constexpr int32_t kCanvasCells = kLineCells * (kCanvasRows / kCellPitch);

// The object-parts depths of record 23 that the window step shares with the frame.
constexpr int32_t kObjectDepth2 = 0x2000000;
constexpr int32_t kObjectInWindow = 0x10000000;

// Level values from scripts and saves, made fit for a kernel.
int32_t KernelAlpha(int32_t alpha);

// The whole frame through one kernel call; missing layers and alpha 0 (which changes nothing) are skipped.
void CrossFadeFrame(const uint8_t* source, int32_t alpha);
void MaskedFrame(const uint8_t* source, const uint8_t* mask, int32_t alpha);

// Rectangle blits onto the frame (rows from the top, first row k0).
void DrawRect(const SourcePlane& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
              int32_t alpha, int32_t k0);
// A record's rectangle (x, y, width, height, source x, source y).
void DrawRecord(const SourcePlane& source, const EffectRecord& record, int32_t alpha, int32_t k0);
// A layout record's rectangle, its source moved by (dx, dy).
void DrawButton(const SourcePlane& source, const WindowButton& button, int32_t alpha, int32_t dx = 0, int32_t dy = 0);
SourcePlane PartsPlane();

// One glyph row: `pixels` pixels of colour through the mask onto frame buffer row `bufferRow` (counted from the
// bottom) from column x; what falls outside the frame is cut off.
void BlendGlyphRow(int64_t bufferRow, int64_t x, const uint8_t* colour, const uint8_t* mask, int32_t pixels,
                   int32_t alpha);

// The message window must not be above the window colour's alpha once it has been drawn.
void LowerToWindowAlpha(EffectRecord& window);
// The history record at the backlog cursor.
const BacklogRecord& CursorRecord();

// The steps that live in their own files.
void DrawMessageWindow();
void DrawName();
void DrawMessageText();
void DrawClickWaitIcon();
void DrawHistoryIcon();
void DrawCaptionText();

} // namespace adv
