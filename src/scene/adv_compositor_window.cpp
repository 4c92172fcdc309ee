// The message window of the adventure scene: body, side menu, buttons, notice and free part; then the name.
#include "common/backlog.h"
#include "common/state.h"
#include "render/blend.h"
#include "render/layers.h"
#include "render/part_planes.h"
#include "scene/adv_compositor_internal.h"
#include "scene/effects.h"
#include "scene/free_parts.h"
#include "scene/name_plate.h"
#include "scene/post_effects.h"
#include "scene/window_color.h"

#include <algorithm>
#include <cstdint>

namespace adv {

namespace {

// The values are positions in g_WindowLayout, so they must follow that table's order and cannot be
// renumbered on their own.
enum Layout : int {
    kLayoutWindow = 0,
    kLayoutSubWindow = 1,
    kLayoutSave = 2,
    kLayoutLoad = 3,
    kLayoutQuickSave = 4,
    kLayoutQuickLoad = 5,
    kLayoutOption = 6,
    kLayoutErase = 7,
    kLayoutExit = 8,
    kLayoutVoice = 9,
    kLayoutAuto = 10,
    kLayoutSkip = 11,
    kLayoutLog = 12,
    kLayoutNamePosition = 16,
    kLayoutSideMenu = 17,
    kLayoutSideParts = 18,
    kLayoutSideLock = 19,
};

// The pressed looks of the default parts sheet: 26 rows below, or 68 pixels to the right.
constexpr int32_t kPressedRows = 26;
// Added across for the automatic and skip buttons while their mode is active, and only when the
// window has no picture of its own.
constexpr int32_t kLitColumns = 68;
constexpr int32_t kStripSourceRow = 172;
constexpr int32_t kStripScreenRow = 574;
constexpr int32_t kNoticeRows = 23;
constexpr int32_t kNoticeWidth = 128;
// Taken off once per drawn frame, not per unit of time: a notice starting at level 255 is drawn 64
// times, the last time at level 3.
constexpr int32_t kNoticeFadeStep = 4;
constexpr int32_t kNameWidth = 256;
constexpr int32_t kNameRows = 32;

// In these modes DrawButtons shows the erase button pressed, just as it does during a click wait.
bool IsChoiceWaitMode(int32_t mode) { return (mode >= 9 && mode <= 11) || (mode >= 33 && mode <= 35); }

// The shift (dx, dy) picks another look of the same button. A disabled entry draws nothing, so
// callers need no test of their own.
void DrawEnabled(const SourcePlane& parts, int layout, int32_t alpha, int32_t dx = 0, int32_t dy = 0) {
    const WindowButton& button = g_WindowLayout[layout];
    if (button.enabled != 0) DrawButton(parts, button, alpha, dx, dy);
}

// The two alphas serve different looks: a window picture fades with the parts, while the default
// body also follows the window colour's alpha.
void DrawBody(int32_t partsAlpha, int32_t bodyAlpha) {
    const WindowButton& window = g_WindowLayout[kLayoutWindow];
    if (window.enabled != 0) return DrawButton(LayerSource(g_WindowImage, g_WindowMask), window, partsAlpha);
    // The default body: the bottom rows of the parts picture onto the bottom rows of the screen.
    const int32_t rows = std::clamp(g_Effects[5].height, 0, kFrameHeight);
    const int32_t alpha = KernelAlpha(bodyAlpha);
    if (rows == 0 || alpha == 0 || g_PartsImage == nullptr || g_PartsMask == nullptr) return;
    // The planes are stored bottom row first with 3 bytes a pixel, so a run from the start of each
    // buffer covers exactly the bottom rows.
    MmxMaskedBlend(g_FrameBuffer, g_PartsImage, g_PartsMask, rows * kFrameWidth * 3, alpha);
}

// Later pieces cover earlier ones, so the sub window has to come first and the lock last.
void DrawSideMenu(const SourcePlane& parts, int32_t alpha) {
    DrawEnabled(parts, kLayoutSubWindow, alpha);
    const WindowButton& side = g_WindowLayout[kLayoutSideMenu];
    // This entry needs both its open flag and a non-zero countOrState; unlike its neighbours it
    // does not look at enabled.
    if (side.open != 0 && side.countOrState != 0) DrawButton(parts, side, alpha);
    DrawEnabled(parts, kLayoutSideParts, alpha);
    const WindowButton& lock = g_WindowLayout[kLayoutSideLock];
    // The lock's second look lies one button width to the right of the first.
    DrawEnabled(parts, kLayoutSideLock, alpha, lock.countOrState != 0 ? lock.width : 0);
}

// Record 26 holds the notice's state and level, record 25 its place and source. The fade advances
// here, so the function must run once per composed frame.
void DrawQuickSaveNotice(const SourcePlane& parts) {
    EffectRecord& notice = g_Effects[26];
    if (notice.kind == 0) return;
    const EffectRecord& place = g_Effects[25];
    // Full strength above level 128, then level + 30: level 131 draws at 255, the next frame's 127
    // at 157, and level 3 at 33.
    DrawRect(parts, place.x, place.y, kNoticeWidth, kNoticeRows, place.srcX, place.srcY,
             notice.level <= 128 ? notice.level + 30 : 255, 0);
    // Subtracted in 64 bits and held at the lowest value, because a level near INT32_MIN would
    // otherwise overflow.
    notice.level = int32_t(std::max<int64_t>(int64_t(notice.level) - kNoticeFadeStep, INT32_MIN));
    if (notice.level < 1) notice.kind = 0;
}

// The fixed shifts fit only the default parts sheet. With a window picture the voice button moves
// by its own height, and erase, auto and skip keep their plain look.
void DrawButtons(const SourcePlane& parts, int32_t alpha) {
    const bool picture = g_WindowPictureRecord.kind != 0;
    const BacklogRecord& shown = CursorRecord();
    // A message without a voice keeps the unshifted look; the message under the backlog cursor
    // decides, which need not be the newest.
    const int32_t voiceDown = shown.voiceNumber == 0 ? 0 : picture ? g_WindowLayout[kLayoutVoice].height : kPressedRows;
    DrawEnabled(parts, kLayoutVoice, alpha, 0, voiceDown);
    const bool erasePressed = !picture && (g_ClickWait != 0 || IsChoiceWaitMode(g_GameMode));
    DrawEnabled(parts, kLayoutErase, alpha, 0, erasePressed ? kPressedRows : 0);
    // The four save and load buttons appear as a group, whatever their own enabled flags say, only
    // while this param is set.
    if (g_Effects[16].param != 0)
        for (int layout : {kLayoutQuickSave, kLayoutQuickLoad, kLayoutSave, kLayoutLoad})
            DrawEnabled(parts, layout, alpha);
    DrawEnabled(parts, kLayoutAuto, alpha, !picture && g_AutoActive != 0 ? kLitColumns : 0);
    DrawEnabled(parts, kLayoutSkip, alpha, !picture && g_SkipActive != 0 ? kLitColumns : 0);
    for (int layout : {kLayoutOption, kLayoutLog, kLayoutExit}) DrawEnabled(parts, layout, alpha);
    const EffectRecord& strip = g_Effects[18];
    if (strip.kind != 0)
        DrawRect(parts, strip.x, kStripScreenRow, strip.width, strip.height, strip.srcX, kStripSourceRow, alpha, 1);
    for (const WindowButton& part : g_WindowParts)
        if (part.enabled != 0) DrawButton(parts, part, alpha);
    // Drawn after the window parts so that it lies over them; the notice then covers both and
    // ignores the window's alpha.
    if (g_Effects[17].kind != 0) DrawRecord(parts, g_Effects[17], alpha, 1);
    DrawQuickSaveNotice(parts);
}

void DrawFreePart() {
    const FreePartsRecord& part = g_FreeParts;
    SourcePlane picture{};
    int32_t shift = 0;
    // The picture's rows are the part's width long, and never read past the free space.
    if (part.flags == 0 || !RecordPictureSource(g_FreeSpace, part.width, part.height, &picture, &shift)) return;
    // The row shift is added in 64 bits and saturated, so an extreme srcY cannot wrap round to a
    // valid row.
    DrawRect(picture, part.x, part.y, part.width, part.height, part.srcX, Saturate32(int64_t(part.srcY) + shift),
             part.alpha, 0);
}

// The name-template look: the template's left edge in the window colour, then the speaker's cell over it.
void DrawTemplateName(EffectRecord& name, EffectRecord& window, bool drawn) {
    // Read before the level is lowered, so this frame still draws with the level the window had on
    // entry.
    const int32_t alpha = window.kind == kKindShown ? GetWindowColorA() : window.level;
    if (window.kind != kKindShown) LowerToWindowAlpha(window);
    const bool namePosition = g_WindowLayout[kLayoutNamePosition].enabled != 0;
    int32_t index = CursorRecord().nameWindow;
    // A message with no name of its own falls back on the previous message's name, provided the
    // layout sets a name position or the game is in one of the modes tested below.
    if (index == 0) {
        if (!namePosition || g_Backlog[1].nameWindow == 0) {
            const int32_t mode = g_GameMode;
            if (mode != kModeTimedWait && !(g_ClickWait == 0 && (mode == 0 || mode == 1))) return;
            name.x = 0;
            name.width = kNameWidth;
        }
        index = g_Backlog[1].nameWindow;
    } else {
        name.width = kNameWidth;
        if (!namePosition) name.x = 0;
    }
    // Three names a row, below the template's own row.
    const int64_t cell = int64_t(index) - 1;
    // Name 5 is cell 4: column 1 gives srcX 256, and row 1 below the template's row gives srcY 64.
    name.srcX = int32_t(uint32_t(uint64_t((cell % 3) * kNameWidth)));
    name.srcY = int32_t(uint32_t(uint64_t((cell / 3 + 1) * kNameRows)));
    // The record's place and source are already updated here, even when nothing is drawn.
    if (!drawn) return;
    const SourcePlane plate = LayerSource(g_NameTemplateImage, g_NameTemplateMask);
    const int32_t rows = int32_t(std::max<int64_t>(0, int64_t(name.height) - 1));
    DrawRect(plate, name.x, name.y, kNameWidth, rows, 0, 0, alpha, 0);
    // The cell fades with the name's own level, while the template under it uses the window's
    // alpha.
    DrawRect(plate, name.x, name.y, name.width, rows, name.srcX, name.srcY, name.level, 0);
}

} // namespace

// Draws from back to front: body, side menu, buttons, object parts, free part. The order decides
// what covers what.
void DrawMessageWindow() {
    EffectRecord& window = g_Effects[5];
    int32_t partsAlpha;
    if (window.kind == kKindShown) {
        partsAlpha = 255;
        window.level = GetWindowColorA();
    } else {
        // A fading window: this frame's parts keep the level; the body never rises above the window colour.
        partsAlpha = window.level;
        // Must follow the copy into partsAlpha, or the parts would fade with the lowered level one
        // frame early.
        LowerToWindowAlpha(window);
    }
    DrawBody(partsAlpha, window.level);
    const SourcePlane parts = PartsPlane();
    DrawSideMenu(parts, partsAlpha);
    if (g_Effects[16].kind != 0 || g_WindowPictureRecord.kind != 0) DrawButtons(parts, partsAlpha);
    // Both bits are needed; with only one of them set the object parts are not drawn here.
    if ((g_Effects[23].kind & (kObjectDepth2 | kObjectInWindow)) == (kObjectDepth2 | kObjectInWindow)) DrawObjParts();
    DrawFreePart();
}

// Tries three looks in turn: the name plate, the template, then the plain cell of the parts sheet.
// The first one switched on is the only one drawn.
void DrawName() {
    EffectRecord& name = g_Effects[8];
    EffectRecord& window = g_Effects[5];
    const int32_t mode = g_GameMode;
    if (name.kind == 0 || mode == kModeWindowHidden) return;
    if (g_NamePlateOn != 0) {
        if (window.kind == kKindShown) return void(DrawNamePlate(g_FrameBuffer, GetWindowColorA()));
        // Kept because the next call may lower the level, and the plate is drawn with the level
        // from before.
        const int32_t before = window.level;
        LowerToWindowAlpha(window);
        return void(DrawNamePlate(g_FrameBuffer, before));
    }
    // The backlog view asks the message under the cursor whether it has a name; other modes use
    // the name record's param.
    const bool drawn = mode == kModeBacklogView ? CursorRecord().nameWindow != 0 : name.param != 0;
    if (g_NameTemplateOn != 0) return DrawTemplateName(name, window, drawn);
    if (drawn) DrawRecord(PartsPlane(), name, window.kind == kKindShown ? 255 : window.level, 0);
}

} // namespace adv
