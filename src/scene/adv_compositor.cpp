/*
 * Composes one frame of the adventure scene into g_FrameBuffer, painting from the background up to
 * the fades and screen effects, so the order of the calls decides what covers what. The steps read
 * their state from the numbered records of g_Effects: `kind` says whether and how a record is
 * drawn, and `level` usually how strongly. Composing also moves state on, as movie positions, loop
 * counts and character animations advance with it. The whole-frame and glyph-row helpers clamp
 * alpha and skip missing buffers, so the steps can pass layers and script values on unchecked.
 * Several changes and fades share g_IncomingLayer and g_ScratchLayer as picture and mask.
 */
#include "scene/adv_compositor.h"

#include "common/backlog.h"
#include "common/rand15.h"
#include "common/state.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "platform/window.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/adv_compositor_internal.h"
#include "scene/animations.h"
#include "scene/characters.h"
#include "scene/effects.h"
#include "scene/menu_layers.h"
#include "scene/post_effects.h"
#include "scene/transitions.h"
#include "scene/window_color.h"

#include <algorithm>
#include <cstring>

namespace adv {

namespace {

constexpr int32_t kWholeFrame = int32_t(kFrameBytes);
constexpr int32_t kGameCursor = 101;

// The union of the four movie bits below; any one of them makes the background a movie.
constexpr int32_t kJpegSequence = 0x7800;
constexpr int32_t kJpegCountPass = 0x800;
constexpr int32_t kJpegCountWraps = 0x1000;
constexpr int32_t kJpegRandomList = 0x2000;
constexpr int32_t kJpegStopAtWrap = 0x4000;
// This mask and several below hold more than one bit and are tested with a plain and, so any
// single bit is enough.
constexpr int32_t kChangeCrossFade = 0x800009;
constexpr int32_t kChangeMaskedWipe = 0x30;
constexpr int32_t kRuleMasked = 0x0C;
constexpr int32_t kOverlayCrossFade = 0x22;
constexpr int32_t kOverlayMasked = 0x10;
constexpr int32_t kCharacterCropped = 0x8000;
constexpr int32_t kCharacterAnimated = 0x6000;
constexpr int32_t kObjectDepth1 = 0x1000000;
constexpr int32_t kObjectDepth4 = 0x4000000;
constexpr int32_t kFadeWipes = kKindStripeWipe | kKindBandWipe;
constexpr int32_t kMaskFadeShown = 0xE0E;

// The cursor last given to the host, so that it is asked only when the cursor changes.
int32_t g_CursorShown = -1;

// A movie number of the random list as it is stored: two bytes h, l read as h x 255 + l.
int32_t ListedMovie(int32_t index) {
    // The table has ten entries; an index outside it reads as movie 0.
    if (index < 0 || index >= 10) return 0;
    // Bytes 1 and 20 give 275. The factor is 255, so this is not an ordinary two-byte number and
    // cannot be replaced by a shift.
    return int32_t(g_JpegBackground.movies[index][0]) * 255 + g_JpegBackground.movies[index][1];
}

// At a wrap of a random list: after the loops of one movie, another one (never the same twice in a row).
void PickRandomMovie(EffectRecord& background) {
    SelectPlayState& select = g_SelectPlayState;
    // Added as unsigned so that overflow wraps instead of being undefined. With a loopLimit of 3
    // the third wrap resets the count and goes on to pick.
    select.iteration = int32_t(uint32_t(select.iteration) + 1u);
    if (select.iteration != select.loopLimit) return;
    select.iteration = 0;
    const int32_t count = select.variantCount;
    if (count <= 0) return;
    // With four entries and entry 3 playing, a roll of 3 becomes 4 and then 0. A list of one entry
    // can only give entry 0 again.
    int32_t pick = Rand15() % count;
    if (pick == background.param) pick += 1;
    pick %= count;
    background.param = pick;
    // The entry read is the one just stored, so the repeat is avoided in the movie shown too.
    const int32_t movie = ListedMovie(pick);
    g_JpegBackground.openMovie = movie;
    // A local copy with a forced terminator, so the name passed on ends even if the stored field
    // is full.
    char name[sizeof g_JpegBackground.fileName];
    std::memcpy(name, g_JpegBackground.fileName, sizeof name);
    name[sizeof name - 1] = '\0';
    OpenJpegMovie(movie, name);
}

// `rate` is the movie position: the decoder takes it and returns the next one, and a return of 0
// is taken as the wrap to the start.
void DrawJpegBackground(EffectRecord& background) {
    background.rate = DecodeJpegMovieFrame(g_FrameBuffer, background.rate);
    const bool wrapped = background.rate == 0;
    if (wrapped) {
        bool stop = false;
        // The wrap rules exclude each other in this order: with the first bit set, the wrap limit
        // and the stop are not looked at.
        if ((background.kind & kJpegCountPass) != 0) {
            CountJpegMovieLoop();
        } else if ((background.kind & kJpegCountWraps) != 0) {
            g_TempMovieState.wrapCount = int32_t(uint32_t(g_TempMovieState.wrapCount) + 1u);
            // The test is for equality: with a wrapLimit of 2 the second wrap stops the movie.
            stop = g_TempMovieState.wrapCount == g_TempMovieState.wrapLimit;
        } else if ((background.kind & kJpegStopAtWrap) != 0) {
            stop = true;
        }
        if (stop) {
            g_TempMovieState.active = 0;
            g_ScriptRunnable = 1;
            background.kind = kKindShown;
        }
    }
    // `kind` is read afresh here, after a stop may have replaced it, so the random list follows
    // the new kind.
    if ((background.kind & kJpegRandomList) != 0 && wrapped) PickRandomMovie(background);
    // The decoded picture also goes into the background layer, which DrawBackground shows when the
    // record has neither a movie nor a slide bit.
    if (g_BackgroundLayer != nullptr) MmxCrossFade(g_BackgroundLayer, g_FrameBuffer, kWholeFrame, 255);
}

// Record 1 is the background. A movie goes before a slide change, and a slide change before the
// still picture.
void DrawBackground() {
    EffectRecord& background = g_Effects[1];
    if ((background.kind & kJpegSequence) != 0) return DrawJpegBackground(background);
    if ((background.kind & kKindSlideChange) != 0) return void(DrawSlideTransitionStep(g_FrameBuffer));
    // Kind 0 leaves the frame as the last composition left it.
    CrossFadeFrame(g_BackgroundLayer, background.kind == 0 ? 0 : background.level);
}

// Record 30 gives at most one overlay, the cross-fade first. The tests after it are independent,
// so a change of record 2 and the rule mask of record 27 can both be drawn in one frame.
void DrawOverlaysAndChanges() {
    const EffectRecord& overlay = g_Effects[30];
    if ((overlay.kind & kOverlayCrossFade) != 0)
        CrossFadeFrame(g_CharacterImage0, overlay.level);
    else if ((overlay.kind & kOverlayMasked) != 0)
        MaskedFrame(g_CharacterImage0, g_CharacterMask0, 255);
    const EffectRecord& change = g_Effects[2];
    if ((change.kind & kChangeCrossFade) != 0) CrossFadeFrame(g_IncomingLayer, change.level);
    if ((change.kind & kChangeMaskedWipe) != 0) MaskedFrame(g_IncomingLayer, g_ScratchLayer, change.level);
    if ((g_Effects[27].kind & kRuleMasked) != 0) MaskedFrame(g_IncomingLayer, g_ScratchLayer, 255);
}

void DrawCharacters() {
    // When this returns true the characters are done, and the two-slot drawing below must not add
    // to them.
    if (ComposeCharacterLayers()) return;
    EffectRecord& slot0 = g_Effects[3];
    EffectRecord& slot1 = g_Effects[4];
    if (slot0.kind == 0 && slot1.kind == 0) return;
    const SourcePlane picture0 = LayerSource(g_CharacterImage0, g_CharacterMask0);
    const SourcePlane picture1 = LayerSource(g_CharacterImage1, g_CharacterMask1);
    // A cropped slot is drawn alone, with its own source row.
    if ((slot0.kind & kCharacterCropped) != 0) return DrawRecord(picture0, slot0, 255, 0);
    // Slot 0 wins if both are cropped. Either return also leaves out the change of record 15 and
    // the animation steps.
    if ((slot1.kind & kCharacterCropped) != 0) return DrawRecord(picture1, slot1, 255, 0);
    if (slot0.kind != 0) DrawRect(picture0, slot0.x, slot0.y, slot0.width, slot0.height, slot0.srcX, 0, slot0.level, 0);
    if (slot1.kind != 0) DrawRect(picture1, slot1.x, slot1.y, slot1.width, slot1.height, slot1.srcX, 0, slot1.level, 0);
    const EffectRecord& change = g_Effects[15];
    if (change.kind != 0)
        DrawRect(LayerSource(g_IncomingLayer, g_ScratchLayer), change.x, change.y, change.width, change.height,
                 change.srcX, 0, change.level, 0);
    // Called after the slots are drawn, so what it changes in a record or layer reaches the
    // DrawRect calls above in the next composition.
    if ((slot1.kind & kCharacterAnimated) != 0) AdvanceAnimation(&slot1, 1, g_CharacterImage1, g_CharacterMask1);
    if ((slot0.kind & kCharacterAnimated) != 0) AdvanceAnimation(&slot0, 0, g_CharacterImage0, g_CharacterMask0);
}

} // namespace
} // namespace adv

void DrawFadeOverlay() {
    using namespace adv;
    const EffectRecord& fade = g_Effects[10];
    // The wipe bits go first and use a fixed 255, because the progress of a wipe lies in its mask
    // and not in `level`.
    if ((fade.kind & kFadeWipes) != 0) {
        // A wiped fade: the fade picture grows through the wipe's mask.
        MaskedFrame(g_IncomingLayer, g_ScratchLayer, 255);
    } else if (fade.kind != 0) {
        // `param` chooses between the masked picture and a plain cross-fade of the whole layer.
        if (fade.param != 0)
            MaskedFrame(g_IncomingLayer, g_ScratchLayer, fade.level);
        else
            CrossFadeFrame(g_IncomingLayer, fade.level);
    } else if ((g_Effects[25].kind & kKindLoadFade) != 0) {
        // The load fade is switched on by record 25 but takes its strength from record 10, and it
        // shows only while the kind of record 10 is 0.
        CrossFadeFrame(g_IncomingLayer, fade.level);
    }
}

namespace adv {
namespace {

void ShowGameCursor() {
    // The initial -1 differs from the cursor number, so the first composition does set the cursor.
    if (g_CursorShown == kGameCursor) return;
    platform::SetCursorResource(kGameCursor);
    g_CursorShown = kGameCursor;
}

} // namespace

// 256 is allowed, one above the byte range; 300 becomes 256 and -5 becomes 0.
int32_t KernelAlpha(int32_t alpha) { return std::clamp(alpha, 0, 256); }

void CrossFadeFrame(const uint8_t* source, int32_t alpha) {
    alpha = KernelAlpha(alpha);
    // Checked after the clamp, so a negative level also counts as nothing to draw.
    if (alpha == 0 || source == nullptr || g_FrameBuffer == nullptr) return;
    MmxCrossFade(g_FrameBuffer, source, kWholeFrame, alpha);
}

void MaskedFrame(const uint8_t* source, const uint8_t* mask, int32_t alpha) {
    alpha = KernelAlpha(alpha);
    if (alpha == 0 || source == nullptr || mask == nullptr || g_FrameBuffer == nullptr) return;
    MmxMaskedBlend(g_FrameBuffer, source, mask, kWholeFrame, alpha);
}

void DrawRect(const SourcePlane& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
              int32_t alpha, int32_t k0) {
    BlitRect(FrameTarget(g_FrameBuffer), source, x, y, w, h, sx, sy, alpha, k0);
}

void DrawRecord(const SourcePlane& source, const EffectRecord& record, int32_t alpha, int32_t k0) {
    DrawRect(source, record.x, record.y, record.width, record.height, record.srcX, record.srcY, alpha, k0);
}

// The source is summed in 64 bits, as layout value plus offset could overflow 32. The final 1
// starts layout rectangles at row 1, where records choose their own first row.
void DrawButton(const SourcePlane& source, const WindowButton& button, int32_t alpha, int32_t dx, int32_t dy) {
    DrawRect(source, button.x, button.y, button.width, button.height, int32_t(int64_t(button.srcX) + dx),
             int32_t(int64_t(button.srcY) + dy), alpha, 1);
}

SourcePlane PartsPlane() { return LayerSource(g_PartsImage, g_PartsMask); }

void BlendGlyphRow(int64_t bufferRow, int64_t x, const uint8_t* colour, const uint8_t* mask, int32_t pixels,
                   int32_t alpha) {
    if (bufferRow < 0 || bufferRow >= kFrameHeight || g_FrameBuffer == nullptr) return;
    // For x = -5 and 32 pixels, left is 5 and right 32: 27 pixels are drawn from frame column 0.
    // Both bounds are 64-bit, so far-off positions cannot overflow.
    const int64_t left = std::max<int64_t>(0, -x);
    const int64_t right = std::min<int64_t>(pixels, int64_t(kFrameWidth) - x);
    if (right <= left) return;
    // x + left is at least 0 after the clipping, which makes the unsigned conversion valid. Colour
    // and mask both have three bytes a pixel and skip the same `left` pixels.
    const size_t to = (size_t(bufferRow) * kFrameWidth + size_t(x + left)) * 3;
    BlendRun(g_FrameBuffer + to, colour + left * 3, mask + left * 3, int32_t((right - left) * 3), KernelAlpha(alpha),
             BlitBlend::Masked);
}

// Writes into the record, so the lower level stays: 255 under an alpha of 180 becomes 180, and a
// later, higher alpha does not raise it again.
void LowerToWindowAlpha(EffectRecord& window) { window.level = std::min(window.level, GetWindowColorA()); }

const BacklogRecord& CursorRecord() {
    const int32_t cursor = GetBacklogCursor();
    // A cursor outside the table gives record 0, so the reference is always to a real record.
    return g_Backlog[cursor >= 0 && cursor < kBacklogRecordCount ? cursor : 0];
}

} // namespace adv

// The buffer is not cleared first; what no step paints over stays from the composition before. The
// result is true even without a frame buffer.
bool ComposeAdvFrame() {
    using namespace adv;
    if (g_FrameBuffer == nullptr) return true;
    DrawBackground();
    DrawOverlaysAndChanges();
    DrawCharacters();
    if ((g_Effects[23].kind & kObjectDepth1) != 0) DrawObjParts();
    if (g_Effects[5].kind != 0 && g_GameMode != kModeWindowHidden) DrawMessageWindow();
    // Needs the depth bit set and the in-window bit clear; with both set the parts are not drawn
    // at this point. The three depth tests are independent, so several depth bits draw the parts
    // several times.
    if ((g_Effects[23].kind & (kObjectDepth2 | kObjectInWindow)) == kObjectDepth2) DrawObjParts();
    DrawName();
    DrawMenuLayers();
    DrawMessageText();
    DrawMenuHoverLayers();
    DrawClickWaitIcon();
    if (g_GameMode == kModeBacklogView) DrawHistoryIcon();
    DrawChoiceCountdownGauge();
    if ((g_Effects[23].kind & kObjectDepth4) != 0) DrawObjParts();
    DrawTitleAnimations();
    DrawFadeOverlay();
    // The caption goes over the fade overlay. DrawMessageText draws nothing while this record is
    // active, so the same glyph planes do not appear twice.
    if (g_Effects[31].kind != 0) {
        MaskedFrame(g_IncomingLayer, g_ScratchLayer, g_Effects[31].level);
        DrawCaptionText();
    }
    if ((g_MaskFade.flags & kMaskFadeShown) != 0) MaskedFrame(g_IncomingLayer, g_ScratchLayer, 255);
    ApplyScreenEffects();
    ShowGameCursor();
    return true;
}
