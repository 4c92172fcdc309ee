// Message text layout: the glyph grid, the in-text codes, hanging punctuation and the wait marks the reveal stops at.
#pragma once
#include "scene/glyph_rasterizer.h"

#include <cstddef>
#include <cstdint>

// The cell index of each "/w" of the current message, from index 0; 0 is no mark.
constexpr int kWaitMarkCount = 10;
extern int32_t g_WaitMarks[kWaitMarkCount];

// The current message on the plain grid, two bytes a cell, where the reveal looks for "/r".
constexpr size_t kTextGridCopyBytes = 512;
extern char g_TextGridCopy[kTextGridCopyBytes];

// Cell j is in column j mod 26 and line j div 26; a cell's origin is (column x pitch, line x pitch).
constexpr int32_t kTextCellsPerLine = 26;
extern int32_t g_TextCellPitch;
// The pitch: 32 pixels, or 24 on a 640-wide screen (flag clear).
void SetTextGridMetrics(bool notDefaultWidth);

// A coverage plane: `rows` rows of `width` pixels of three bytes, top row first. The layout writes and clears
// nothing outside it.
struct GlyphPlane {
    uint8_t* pixels;
    int32_t width;
    int32_t rows;
};
constexpr int32_t kGlyphMaskWidth = 880;
constexpr int32_t kGlyphMaskRows = 160;
// g_GlyphMask as a plane.
GlyphPlane GlyphMaskPlane();
// Every pixel of an 880 x 160 colour plane (g_GlyphCanvas or one of its shape) in one text colour.
void FillGlyphPlaneColour(uint8_t* plane, uint8_t blue, uint8_t green, uint8_t red);
// Where a layout without a source of its own takes its glyphs: the rasteriser, unless a test puts its own in place
// (null puts the rasteriser back).
void SetDefaultGlyphSource(GlyphSource* source);

// A message shows at most three lines of cells.
constexpr int32_t kMostShownCells = 3 * kTextCellsPerLine;
// Every pixel of the glyph canvas (the text's colour source) in one colour.
void FillGlyphCanvas(int32_t red, int32_t green, int32_t blue);

// The history records only this many cells of a message.
constexpr int32_t kRecordedCells = 256;

// Lays the Shift-JIS text out on the plain grid and returns the cells used. The text is read as pairs of bytes
// within `length` and ends at a pair holding a NUL; its full-width spaces are rewritten to "/s" in place. With
// `clear`, the plane is zeroed first. A null source takes RasterizerGlyphSource().
int32_t RenderMessageText(char* text, size_t length, const GlyphPlane& plane, bool clear,
                          GlyphSource* source = nullptr);
int32_t RenderMessageText(char* text, size_t length, bool clear); // into g_GlyphMask

// The layout that also records each cell's advance in history record 0 (while the current message is shown), for
// BuildCharOffsets to turn into proportional positions; glyphs still go to grid cells in order.
int32_t RenderMessageTextMeasured(char* text, size_t length, const GlyphPlane& plane, bool clear, bool measure,
                                  GlyphSource* source = nullptr);
int32_t RenderMessageTextMeasured(char* text, size_t length, bool clear, bool measure); // into g_GlyphMask

// Turns record 0's advances into x positions and line numbers, for the cells the message-text record counts.
void BuildCharOffsets();
