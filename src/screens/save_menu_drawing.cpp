// The compositor of the save and load screens.
#include "common/effect_records.h"
#include "common/types.h"
#include "render/blend.h"
#include "render/blit.h"
#include "render/layers.h"
#include "scene/menu_layers.h"
#include "screens/save_menu.h"

namespace {

// Composes the save and load screens into g_FrameBuffer, back to front: the background, the
// sprites, the highlight with the hovered slot's thumbnail and date, then the slot numbers and
// labels. The layout comes from the button table, the hover from effect record 7 and the pixels
// from the prepared buffers and layers. LoadGameFromSlot also calls it directly, for the picture
// its fade starts from.
constexpr int kFirstDrawnSprite = 30;
// A band holds 32 rows: a 33rd would show the next slot's label.
constexpr int32_t kLabelRows = 32;

SourcePlane SavePartsPlane() {
    return SourcePlane{g_SaveMenuBuffers.partsImage, g_SaveMenuBuffers.partsMask, kFrameWidth, kFrameHeight};
}

// Any other kind, or a missing layer, leaves the frame buffer's earlier pixels in place.
void DrawBackground() {
    const int32_t kind = g_SaveMenuButtons[kSaveMenuBackground].kind;
    if (g_IncomingLayer == nullptr) return;
    if (kind == kSaveMenuPictureBackground)
        MmxCrossFade(g_FrameBuffer, g_IncomingLayer, int32_t(kFrameBytes), 255);
    else if (kind == kSaveMenuAlphaBackground && g_ScratchLayer != nullptr)
        MmxMaskedBlend(g_FrameBuffer, g_IncomingLayer, g_ScratchLayer, int32_t(kFrameBytes), 255);
}

void DrawFromParts(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) {
    BlitRect(FrameTarget(g_FrameBuffer), SavePartsPlane(), x, y, w, h, sx, sy, 255, 0);
}

} // namespace

bool DrawSaveMenu() {
    // True here as well, so the result does not tell whether anything was drawn.
    if (!SaveSystemReady() || g_FrameBuffer == nullptr) return true;
    DrawBackground();
    // Entries 30 to 126; the close button at 127 is left out.
    for (int i = kFirstDrawnSprite; i < kSaveMenuClose; ++i) {
        const SaveMenuButton& b = g_SaveMenuButtons[i];
        if (b.kind != 0) DrawFromParts(b.x, b.y, b.width, b.height, b.imageX, b.imageY);
    }
    const EffectRecord& highlight = g_Effects[7];
    if (highlight.kind != 0) {
        DrawFromParts(highlight.x, highlight.y, highlight.width, highlight.height, highlight.srcX, highlight.srcY);
        // For this record the rate carries the hovered slot's index, 0 to 13; any other value
        // draws the highlight alone.
        if (highlight.rate >= 0 && highlight.rate < kSaveMenuSlots)
            DrawSlotThumbnailAndDate(g_SaveMenuBuffers.dateWhite, g_SaveMenuBuffers.dateCanvas, kSaveDateCanvasRows);
    }
    for (int entry = kSaveMenuFirstSlot; entry < kSaveMenuFirstSlot + kSaveMenuSlots; ++entry) {
        const SaveMenuButton& slot = g_SaveMenuButtons[entry];
        if (slot.width == 0 || slot.height == 0) continue; // never placed by the page
        // The number drawn is the save's, while the label band goes by place on the page: entry 3
        // uses band 2 whichever save it shows.
        DrawSlotNumber(SavePartsPlane(), slot.value, slot.y);
        DrawSlotLabel(g_SaveMenuBuffers.labelCanvas, kSaveLabelCanvasBytes, entry - kSaveMenuFirstSlot, kLabelRows,
                      g_SaveMenuBuffers.labelWhite, slot.x, slot.y);
    }
    return true;
}
