/*
 * Draws the menu screens into the frame from the menu, object and effect records. DrawMenuLayers
 * lets the game mode pick one menu block, then adds the button choices and the character menus.
 * Pictures come from the parts plane, while slot titles and dates are blended row by row from
 * glyph canvases. Drawing also changes state: a sliding object moves a step each time it is drawn,
 * and the kind it gets at the end is what the frame update of mode 43 waits for before it bakes
 * the items.
 */
#include "scene/menu_layers.h"

#include "archive/save_thumbnail.h"
#include "archive/system_files.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/adv_compositor_internal.h"
#include "scene/menu_layers_internal.h"
#include "script/flags.h"

#include <algorithm>
#include <initializer_list>

namespace menu_layers {

void DrawParts(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t alpha) {
    adv::DrawRect(adv::PartsPlane(), x, y, w, h, sx, sy, alpha, 0);
}

// Draws one row more than the given height and passes -1 where DrawParts passes 0. The sum is
// saturated so that the largest height does not turn negative.
void DrawPartsFromAbove(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t alpha) {
    adv::DrawRect(adv::PartsPlane(), x, y, w, Saturate32(int64_t(h) + 1), sx, sy, alpha, -1);
}

void DrawObject(const PartRecord& o, int32_t alpha) { DrawParts(o.x, o.y, o.width, o.height, o.srcX, o.srcY, alpha); }

// Digits and similar cells lie side by side in the picture: cell 3 of a strip at column 640 with
// cells 16 wide starts at 688.
int32_t CellX(int32_t sx, int64_t cell, int32_t w) { return Saturate32(int64_t(sx) + cell * w); }

void DrawObjectNumber(const PartRecord& o) {
    const int64_t v = o.value;
    // The value 107 splits into 1, 0 and 7. The hundreds are not reduced to one digit, so the
    // cells fit values from 0 to 999.
    const int64_t units = v % 10, tens = (v / 10) % 10, hundreds = v / 100;
    const auto digit = [&](int64_t x, int64_t d) {
        DrawParts(Saturate32(x), o.y, o.width, o.height, CellX(o.srcX, d, o.width), o.srcY, 255);
    };
    // Each place has a fixed column, so shorter numbers stay aligned to the right: for x = 100 and
    // a width of 20, the tens stand at 116 and the units at 132.
    const int64_t tensX = int64_t(o.x) + o.width / 2 + 6, unitsX = int64_t(o.x) + o.width + 12;
    if (hundreds >= 1) digit(o.x, hundreds);
    // A zero in the tens is drawn only after a hundreds digit, so 107 keeps its zero and 7 is a
    // single digit.
    if (hundreds >= 1 || tens >= 1) digit(tensX, tens);
    digit(unitsX, units);
}

void DrawBandRowFrom(const uint8_t* canvas, size_t canvasBytes, int64_t bandRow, int32_t cells, const uint8_t* colour,
                     int64_t screenRow, int64_t x, int32_t pitch) {
    constexpr int64_t kBandWidth = 880, kCell = 32;
    if (bandRow < 0 || canvas == nullptr || colour == nullptr) return;
    const size_t rowStart = size_t(bandRow) * kBandWidth * 3;
    // A row that does not lie wholly inside the canvas is skipped, so no cell reads past its end.
    if (rowStart + size_t(kBandWidth) * 3 > canvasBytes) return;
    // At most 27 cells fit, as 27 x 32 is 864 and one more would pass 880. The screen row counts
    // from the top, and the blend gets it counted from the bottom.
    for (int32_t c = 0; c < cells && c * kCell + kCell <= kBandWidth; ++c)
        adv::BlendGlyphRow(kFrameHeight - 1 - screenRow, x + int64_t(pitch) * c, colour,
                           canvas + rowStart + size_t(c * kCell) * 3, int32_t(kCell), 255);
}

void DrawBandRow(int64_t bandRow, int32_t cells, const uint8_t* colour, int64_t screenRow, int64_t x, int32_t pitch) {
    DrawBandRowFrom(g_ScratchLayer, kScratchLayerBytes, bandRow, cells, colour, screenRow, x, pitch);
}

} // namespace menu_layers

namespace {

using namespace menu_layers;

constexpr int32_t kObjectPicture = 0x1;
constexpr int32_t kObjectNumber = 0x2;
constexpr int32_t kObjectSliding = 0x4;
constexpr int32_t kItemPage = 0x2;
constexpr int32_t kTempMovieBackground = 0x1000;

constexpr int kSlotItems = 14;
constexpr int kPageItems = 20;
constexpr int kTitleCells = 18;
constexpr int32_t kTitleCellPitch = 24;
constexpr int32_t kTitleRows = 32;
constexpr int32_t kTitleColourX = 416, kTitleColourRow = 552;
constexpr int32_t kDigitSize = 16, kDigitSourceX = 640;
constexpr int32_t kTensX = 16, kUnitsX = 30, kUnitsAloneX = 25, kDigitDrop = 4;
constexpr int32_t kThumbnailX = 518, kThumbnailTop = 128;
constexpr int32_t kDateX = 540, kDateY = 337, kDatePitchX = 19, kDatePitchY = 35;
constexpr int32_t kDateCellRows = 33, kDateCellWidth = 32, kDateWideCell = 48;
constexpr int kGatedItems = 31;
constexpr int kMovieMenuObjects = 18;
constexpr int kMovieLoopOffItem = 18, kMovieLoopOnItem = 19;
constexpr int kTempMovieItems = 10;

bool Mode(std::initializer_list<int32_t> modes) {
    const int32_t mode = g_GameMode;
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// --- The sliding objects: each move steps once per composed frame until the object stands in its place ---

// Moves `value` by `step` towards `limit`; true when it got there or past it.
bool StepTowards(int32_t& value, int64_t step, int32_t limit) {
    const int64_t next = int64_t(value) + step;
    // The value may run past the limit: 10 with a step of -4 and a limit of 8 becomes 6. That is
    // not shown, because the object is drawn from its own record once the slide is over.
    value = Saturate32(next);
    return step >= 0 ? next >= limit : next <= limit;
}

// One frame of a slide; true when it is over. A phase that has already reached its place ends the slide there,
// so that no place the arithmetic misses holds the object moving for ever.
bool AdvanceSlide(const PartRecord& object, ObjectMoveRecord& move) {
    // For slides 0 to 3 this is the number of pixels per frame. Slides 4 and 5 use the same field
    // as their fade level and move by a fixed 2.
    const int64_t s = move.secondValue;
    switch (object.secondValue) {
    // Comes in from the right: up to the frame's edge, then the width unfolds while x moves left,
    // then on to its place. With a step of 20, a width of 50 grows from 0 through 20 and 40 to 50.
    case 0:
        if (move.x > kFrameWidth) {
            move.x = Saturate32(std::max<int64_t>(int64_t(move.x) - s, kFrameWidth));
        } else if (move.width < object.width) {
            move.width = Saturate32(std::min<int64_t>(int64_t(move.width) + s, object.width));
            move.x = Saturate32(std::max<int64_t>(int64_t(move.x) - s, object.x));
        } else {
            move.width = object.width;
            return move.x <= object.x || StepTowards(move.x, -s, object.x);
        }
        return false;
    // Comes in from the left: once x is 0 it stays there while the source column moves back and
    // the width grows, so the picture's right part appears first. Only then does it move on to its
    // place.
    case 1:
        if (move.x < 0) {
            move.x = Saturate32(std::min<int64_t>(int64_t(move.x) + s, 0));
        } else if (object.srcX < move.srcX) {
            move.width = Saturate32(std::min<int64_t>(int64_t(move.width) + s, object.width));
            move.srcX = Saturate32(std::max<int64_t>(int64_t(move.srcX) - s, object.srcX));
        } else {
            return move.x >= object.x || StepTowards(move.x, s, object.x);
        }
        return false;
    case 2:
        if (move.y < 0) {
            move.y = Saturate32(std::min<int64_t>(int64_t(move.y) + s, 0));
        } else if (object.srcY < move.srcY) {
            move.height = Saturate32(int64_t(move.height) + s);
            move.srcY = Saturate32(int64_t(move.srcY) - s);
            // The last step may go too far, so source row and height are both set from the object
            // and the picture ends at its exact size.
            if (move.srcY <= object.srcY) {
                move.srcY = object.srcY;
                move.height = object.height;
            }
        } else {
            return move.y >= object.y || StepTowards(move.y, s, object.y);
        }
        return false;
    case 3:
        if (move.y >= kFrameHeight + 1) {
            move.y = Saturate32(std::max<int64_t>(int64_t(move.y) - s, kFrameHeight));
        } else if (move.height < object.height) {
            // Here y moves by the full step even when the height is capped, so it can pass the
            // object's place; the last phase then ends the slide without another move.
            move.y = Saturate32(int64_t(move.y) - s);
            move.height = Saturate32(std::min<int64_t>(int64_t(move.height) + s, object.height));
        } else {
            return move.y <= object.y || StepTowards(move.y, -s, object.y);
        }
        return false;
    case 4:
    case 5:
        // The value is a delay in frames, used up before the drift starts.
        if (move.value != 0) {
            move.value = Saturate32(int64_t(move.value) - 1);
            return false;
        }
        if (object.secondValue == 4) return move.x <= object.x || StepTowards(move.x, -2, object.x);
        return move.x >= object.x || StepTowards(move.x, 2, object.x);
    // An unknown slide number counts as finished, so the object becomes a plain picture at once.
    default: return true;
    }
}

void DrawSlidingObject(PartRecord& object, ObjectMoveRecord& move) {
    int32_t alpha = 255;
    const bool drifts = object.secondValue == 4 || object.secondValue == 5;
    // A level of 0 means no fade, and the object is opaque from the start. A level of 1 grows by
    // 15 a frame and reaches 255 after 17 frames, and it also grows during the delay.
    if (drifts && move.secondValue != 0) {
        move.secondValue = std::min(Saturate32(int64_t(move.secondValue) + 15), 255);
        alpha = move.secondValue;
    }
    // The move record is drawn, not the object. While its corner is outside the frame nothing
    // appears, though the slide goes on below.
    if (move.x >= 0 && move.x < kFrameWidth && move.y >= 0 && move.y < kFrameHeight) DrawObject(move, alpha);
    // From the next frame the object's own record is drawn, and BakeSlideInItems counts the item
    // as in place.
    if (AdvanceSlide(object, move)) object.kind = kObjectPicture;
}

void DrawMenuObjects() {
    for (int i = 0; i < kMenuObjectCount; ++i) {
        PartRecord& object = g_MenuObjects[i];
        if ((object.kind & kObjectNumber) != 0) DrawObjectNumber(object);
        if ((object.kind & kObjectPicture) != 0) DrawObject(object, 255);
        // The slide comes after the picture test because it may set the picture bit; the other way
        // round, an object would be drawn twice in the frame its slide ends.
        if ((object.kind & kObjectSliding) != 0) DrawSlidingObject(object, g_ObjectMoves[i]);
    }
}

// --- The title-type menu: the save slots with their titles, numbers, thumbnail and date ---

void DrawSaveSlotList() {
    const EffectRecord& highlight = g_Effects[7];
    if (highlight.kind != 0) {
        adv::DrawRecord(adv::PartsPlane(), highlight, 255, 0);
        // The rate is the slot under the highlight; only the 14 save slots have a thumbnail and a
        // date, the other items do not.
        if (highlight.rate >= 0 && highlight.rate < kSlotItems)
            DrawSlotThumbnailAndDate(g_GlyphCanvas, g_GlyphMask, adv::kCanvasRows);
    }
    for (int i = 0; i < kPageItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        if ((item.kind & kItemPage) == 0) continue;
        DrawParts(item.x, item.y, item.width, item.height, Saturate32(int64_t(item.extraX) + item.srcX), item.extraY,
                  255);
    }
    // Without the parts picture the colour is null and DrawBandRowFrom draws no titles.
    const uint8_t* titleColour =
        g_PartsImage != nullptr ? g_PartsImage + LayerOffset(kTitleColourX, kTitleColourRow) : nullptr;
    // Only the slots a script placed: an empty record would put a title band and a number at the corner.
    for (int s = 0; s < kSlotItems; ++s) {
        const MenuItemRecord& item = g_MenuItems[s];
        if (item.kind == 0) continue;
        // The title is found by the slot's position on the page, but the number comes from the
        // save that the slot points to.
        DrawSlotLabel(g_ScratchLayer, kScratchLayerBytes, s, kTitleRows, titleColour, item.x, item.y);
        DrawSlotNumber(adv::PartsPlane(), item.target, item.y);
    }
    if (g_MenuObjects[0].kind != 0) {
        const PartRecord& o = g_MenuObjects[0];
        DrawPartsFromAbove(o.x, o.y, o.width, o.height, o.srcX, o.srcY, 255);
    }
}

// --- The unlock-gated menu, the movie menus and the temporary-movie background ---

void DrawUnlockGatedMenu() {
    for (int i = 0; i < kGatedItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        // An item whose flag is not set is covered with the picture one width to the right of its
        // own in the parts picture.
        if ((item.kind & kItemPage) != 0 && GetUnlockFlag(item.conditionIndex, item.conditionValue) == 0)
            DrawPartsFromAbove(item.x, item.y, item.width, item.height, Saturate32(int64_t(item.srcX) + item.width),
                               item.srcY, 255);
        const PartRecord& o = g_MenuObjects[i];
        // The kind only decides between digits and picture here; an object of kind 0 goes the
        // picture way too.
        if ((o.kind & kObjectNumber) == 0)
            DrawPartsFromAbove(o.x, o.y, o.width, o.height, o.srcX, o.srcY, 255);
        else
            DrawObjectNumber(o);
    }
}

void DrawMovieMenu() {
    // The level of record 9 applies to objects, loop item and highlight alike, so the whole menu
    // fades as one.
    const int32_t level = g_Effects[9].level;
    for (int i = 0; i < kMovieMenuObjects; ++i) {
        const PartRecord& o = g_MenuObjects[i];
        if (o.kind != 0) DrawPartsFromAbove(o.x, o.y, o.width, o.height, o.srcX, o.srcY, level);
    }
    const MenuItemRecord& loop = g_MenuItems[g_MovieLoopFlag != 0 ? kMovieLoopOnItem : kMovieLoopOffItem];
    if (loop.kind != 0) DrawPartsFromAbove(loop.x, loop.y, loop.width, loop.height, loop.extraX, loop.extraY, level);
    if (g_Effects[7].kind != 0) adv::DrawRecord(adv::PartsPlane(), g_Effects[7], level, 0);
}

void DrawTempMovieItems() {
    for (int i = 0; i < kTempMovieItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        if (item.kind != 0)
            DrawPartsFromAbove(item.x, item.y, item.width, item.height, item.srcX, item.srcY, g_Effects[9].level);
    }
}

void DrawMenuBlock() {
    // Record 9 switches the blocks on, except for mode 17, which is drawn without it. The chain
    // draws one block at most, and the temporary-movie items come up only when no mode before them
    // matched.
    const bool redraw = g_Effects[9].kind != 0;
    if (redraw && Mode({2, 3, kModeSlideInItems}))
        DrawMenuObjects();
    else if (redraw && Mode({4, 20}))
        DrawSaveSlotList();
    else if (Mode({17}))
        DrawUnlockGatedMenu();
    else if (redraw && Mode({kModeTempMovieMenu, 42}))
        DrawMovieMenu();
    else if (redraw && g_Effects[1].kind == kTempMovieBackground)
        DrawTempMovieItems();
}

// Menus 30 to 32: pictures from the parts picture, numbers' cells from one of the two character pictures.
void DrawCharacterMenus() {
    if (!Mode({30, 31, 32})) return;
    for (const PartRecord& o : g_MenuObjects) {
        // The number bit is tested first, so an object with both bits is taken from a character
        // picture. A second value of 0 means the first picture, any other value the second.
        if ((o.kind & kObjectNumber) != 0) {
            const bool first = o.secondValue == 0;
            adv::DrawRect(
                LayerSource(first ? g_CharacterImage0 : g_CharacterImage1, first ? g_CharacterMask0 : g_CharacterMask1),
                o.x, o.y, o.width, o.height, o.srcX, o.srcY, 255, 0);
        } else if ((o.kind & kObjectPicture) != 0) {
            DrawObject(o, 255);
        }
    }
    if (g_Effects[7].kind != 0) adv::DrawRecord(adv::PartsPlane(), g_Effects[7], 255, 0);
}

} // namespace

void DrawSlotThumbnailAndDate(const uint8_t* colour, const uint8_t* coverage, int32_t coverageRows) {
    BlitRect(FrameTarget(g_FrameBuffer), SourcePlane{g_MenuPartsImage, nullptr, kThumbnailWidth, kThumbnailHeight},
             kThumbnailX, kThumbnailTop, kThumbnailWidth, kThumbnailHeight, 0, 0, 255, 0, BlitBlend::CrossFade);
    // Without the glyph canvases the thumbnail still stands, only the date is missing.
    if (colour == nullptr || coverage == nullptr) return;
    const int32_t cells = std::clamp(g_Effects[6].height, 0, adv::kCanvasCells);
    for (int32_t j = 0; j < cells; ++j) {
        const int32_t column = j % adv::kLineCells, line = j / adv::kLineCells;
        // The last cell of a line is read 48 pixels wide instead of 32.
        const int32_t pixels = column == adv::kLineCells - 1 ? kDateWideCell : kDateCellWidth;
        for (int32_t r = 0; r < kDateCellRows; ++r) {
            const int32_t row = line * adv::kCellPitch + r;
            // Rows only grow within a cell, so the first one past the coverage ends it.
            if (row >= coverageRows) break;
            const uint8_t* mask = coverage + (size_t(row) * adv::kCanvasWidth + size_t(column) * 32) * 3;
            adv::BlendGlyphRow(kFrameHeight - 1 - (kDateY + kDatePitchY * line + r), kDateX + kDatePitchX * column,
                               colour, mask, pixels, 255);
        }
    }
}

void DrawSlotNumber(const SourcePlane& parts, int32_t save, int32_t y) {
    // Saves count from 0 and are shown from 1: save 11 reads 12, with the 1 at column 16 and the 2
    // at column 30, while a single digit stands at 25. The sum is made in 64 bits so that the
    // largest number does not overflow.
    const int64_t n = int64_t(save) + 1, tens = n / 10, units = n % 10;
    const int32_t top = Saturate32(int64_t(y) + kDigitDrop);
    // The digits lie in the last 16 rows of the parts picture, so their row follows its height.
    const int32_t digitRow = parts.height - kDigitSize;
    if (tens != 0)
        adv::DrawRect(parts, kTensX, top, kDigitSize, kDigitSize, CellX(kDigitSourceX, tens, kDigitSize), digitRow, 255,
                      0);
    adv::DrawRect(parts, tens != 0 ? kUnitsX : kUnitsAloneX, top, kDigitSize, kDigitSize,
                  CellX(kDigitSourceX, units, kDigitSize), digitRow, 255, 0);
}

void DrawSlotLabel(const uint8_t* canvas, size_t canvasBytes, int32_t band, int32_t rows, const uint8_t* colour,
                   int32_t x, int32_t y) {
    // Each slot owns a band of 32 canvas rows, so band 3 starts at row 96. Its first row goes one
    // row above y.
    for (int32_t r = 0; r < rows; ++r)
        DrawBandRowFrom(canvas, canvasBytes, int64_t(kTitleRows) * band + r, kTitleCells, colour, int64_t(y) + r - 1, x,
                        kTitleCellPitch);
}

bool DrawMenuLayers() {
    // Later layers cover earlier ones, so the choices lie over the menu block and the character
    // menus over both.
    DrawMenuBlock();
    DrawButtonChoices();
    DrawCharacterMenus();
    return true;
}
