// The menu-script commands that draw: load labels, stamps and lines into the background.
#include "archive/save_slots.h"
#include "archive/save_thumbnail.h"
#include "common/state_lock.h"
#include "render/blit.h"
#include "render/layers.h"
#include "scene/menu_state.h"
#include "scene/text_layout.h"
#include "screens/menu_script_internal.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace menu_script {

namespace {

constexpr size_t kLabelColourBytes = 384;
// The scratch layer holds the titles in bands of 32 rows of the glyph planes' width, as many as fit in it.
constexpr int32_t kBandRows = 32;
constexpr size_t kBandBytes = size_t(kBandRows) * kGlyphMaskWidth * 3;
constexpr int kLabelBands = int(kScratchLayerBytes / kBandBytes);
constexpr int32_t kLoadItemWidth = 435;
constexpr int32_t kLoadItemHeight = 20;
constexpr int32_t kLoadItemSrcX = 400;
// Eighteen full-width dashes: the label of a slot without a save.
constexpr char kNoSaveLabel[] = "\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c"
                                "\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c";

// A solid or dotted line by Bresenham's walk along the longer axis. Rows count up from 479 - y: a line lands 120
// rows below a menu item of the same y on the 600-row layer.
constexpr int64_t kLineBaseRow = 479;
constexpr int64_t kFarOutside = 4096;
constexpr int64_t kDotSpacing = 5;

void PlotLinePoint(int64_t x, int64_t y, const uint8_t colour[3]) {
    const int64_t row = kLineBaseRow - y;
    if (x < 0 || x >= kFrameWidth || row < 0 || row >= kFrameHeight) return;
    std::memcpy(g_BackgroundLayer + (size_t(row) * kFrameWidth + size_t(x)) * 3, colour, 3);
}

// Once the walk is outside the layer and heading away from it, no point of it lands any more.
bool HeadingAway(int64_t x, int64_t y, int64_t stepX, int64_t stepY) {
    const int64_t row = kLineBaseRow - y;
    return (x < 0 && stepX < 0) || (x >= kFrameWidth && stepX > 0) || (row < 0 && stepY > 0) ||
           (row >= kFrameHeight && stepY < 0);
}

void DrawLine(const Statement& s, bool dotted) {
    const int64_t x0 = Value(s.a[0]), y0 = Value(s.a[1]), x1 = Value(s.a[2]), y1 = Value(s.a[3]);
    const uint8_t colour[3] = {uint8_t(s.a[6]), uint8_t(s.a[5]), uint8_t(s.a[4])};
    const int64_t row0 = kLineBaseRow - y0;
    if (x0 < -kFarOutside || x0 >= kFrameWidth + kFarOutside || row0 < -kFarOutside ||
        row0 >= kFrameHeight + kFarOutside)
        return;
    StateLockGuard hold;
    if (g_BackgroundLayer == nullptr) return;
    const int64_t dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
    const int64_t stepX = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0), stepY = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    const bool alongX = dx >= dy;
    const int64_t major = alongX ? dx : dy, minor = alongX ? dy : dx;
    int64_t x = x0, y = y0, error = 2 * minor - major;
    for (int64_t i = 0; i < major; ++i) {
        if (HeadingAway(x, y, stepX, stepY)) break;
        if (!dotted || i % kDotSpacing == 0) PlotLinePoint(x, y, colour);
        if (error > 0) {
            if (alongX)
                y += stepY;
            else
                x += stepX;
            error -= 2 * major;
        }
        error += 2 * minor;
        if (alongX)
            x += stepX;
        else
            y += stepY;
    }
    if (!dotted || major % kDotSpacing == 0) PlotLinePoint(x1, y1, colour);
}

} // namespace

void SetLoadMenu(ScreenScriptRun&, const Statement& s) {
    if (!InTable(s.a[3], kMenuItemCount)) return;
    MenuItemRecord& item = g_MenuItems[s.a[3]];
    if (g_GlyphCanvas != nullptr) std::memset(g_GlyphCanvas, 0xFF, kLabelColourBytes);
    const int32_t save = Value(s.a[2]);
    // The layout reads two bytes at a time, so the title ends with two NULs.
    char label[kSaveTitleBytes + 2] = {};
    const bool exists = ReadSaveSlotLabel(save, label);
    if (!exists) {
        std::memset(label, 0, sizeof label);
        std::memcpy(label, kNoSaveLabel, sizeof kNoSaveLabel - 1);
    }
    // A title may hold line breaks: it is laid out on a plane of its own, and only its first band is kept.
    if (InTable(s.a[3], kLabelBands) && g_ScratchLayer != nullptr) {
        std::vector<uint8_t> plane(size_t(kGlyphMaskWidth) * kGlyphMaskRows * 3);
        RenderMessageText(label, sizeof label, GlyphPlane{plane.data(), kGlyphMaskWidth, kGlyphMaskRows}, false);
        std::memcpy(g_ScratchLayer + size_t(s.a[3]) * kBandBytes, plane.data(), kBandBytes);
    }
    item.x = Value(s.a[0]);
    item.y = Value(s.a[1]);
    item.width = kLoadItemWidth;
    item.height = kLoadItemHeight;
    item.srcX = kLoadItemSrcX;
    item.srcY = 0;
    item.target = save;
    item.kind = 1;
    item.conditionValue = exists ? 1 : 0;
}

void WriteObject(ScreenScriptRun&, const Statement& s) {
    if (!InTable(s.a[6], kMenuObjectCount)) return;
    PartRecord& object = g_MenuObjects[s.a[6]];
    PlaceAndSource(object, s);
    StateLockGuard hold;
    // The stamp stays in the background until its next picture; the parts mask plays no part in it.
    BlitRect(FrameTarget(g_BackgroundLayer), SourcePlane{g_PartsImage, nullptr, kFrameWidth, kFrameHeight}, object.x,
             object.y, object.width, object.height, object.srcX, object.srcY, 255, 0, BlitBlend::CrossFade);
}

void LineSprite(ScreenScriptRun&, const Statement& s) { DrawLine(s, false); }
void LineSpriteEx(ScreenScriptRun&, const Statement& s) { DrawLine(s, true); }

} // namespace menu_script
