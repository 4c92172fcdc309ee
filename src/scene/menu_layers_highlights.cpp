// The menu layers that move with the pointer and the clock: button choices and their gauge, the hover highlight
// with its counters and animated cells, the countdown of a timed choice and the title animations.
#include "common/effect_records.h"
#include "common/state.h"
#include "platform/clock.h"
#include "render/layers.h"
#include "scene/adv_compositor_internal.h"
#include "scene/choice_state.h"
#include "scene/menu_layers.h"
#include "scene/menu_layers_internal.h"

#include <algorithm>

namespace {

using namespace menu_layers;

// Cells are 32 pixels wide but only 24 apart, so neighbours overlap by 8; 26 of them cover x 182
// to 813.
constexpr int32_t kChoiceTextX = 182, kChoiceTextDrop = 11, kChoiceTextPitch = 24, kChoiceTextCells = 26;
constexpr int32_t kChoiceColourX = 768, kChoiceColourRow = 127;
constexpr int32_t kBandRows = 32;
// The scratch layer holds this many bands of text.
constexpr int kTextBands = 22;
constexpr int32_t kGaugeGrowth = 8, kShakeFrames = 16, kShake = 3;
constexpr int32_t kStripX = 643, kStripWidth = 112, kStripRows = 32;
constexpr int32_t kMarkSrcX = 400, kMarkSrcY = 300, kMarkWidth = 16, kMarkHeight = 20, kMarkX = 627, kMarkY = 406;
constexpr int32_t kMarkPitch = 16;

// A highlight whose rate is 31 or more, or negative, gets no counter, although g_LinkRecords holds
// 32 entries.
constexpr int kLinkCount = 31;
constexpr int32_t kSeparatorCell = 10;

// DrawAnimatedHighlight moves a kind from once to done to rests; a looping kind stays as it is.
constexpr int32_t kHighlightLoops = 0x01;
constexpr int32_t kHighlightOnce = 0x10;
constexpr int32_t kHighlightDone = 0x20;
constexpr int32_t kHighlightRests = 0x40;

constexpr int32_t kGaugeSize = 24, kGaugeSrcX = 96, kGaugeSrcY = 350, kGaugeY = 358;
constexpr int32_t kGaugeStartX = 128, kGaugeEndX = 616, kGaugeExpiredX = 776;

constexpr int32_t kTitleMoving = 0x1, kTitleResting = 0x2;

bool ButtonChoiceMode(int32_t mode) {
    return (mode >= 9 && mode <= 11) || mode == kModeCaptionOrEntrance || mode == kModeSingleButton ||
           (mode >= 33 && mode <= 35);
}

bool HoverMode(int32_t mode) { return mode == 2 || mode == 3 || (mode >= 14 && mode <= 19); }

// Row 0 of each band is skipped. For k = 2 and a button at y 100, mask rows 65 to 95 land on
// screen rows 112 to 142.
void DrawChoiceTexts(const PartRecord& button, int k) {
    const uint8_t* colour =
        g_PartsImage != nullptr ? g_PartsImage + LayerOffset(kChoiceColourX, kChoiceColourRow) : nullptr;
    for (int32_t r = 1; r < kBandRows; ++r)
        DrawBandRow(int64_t(kBandRows) * k + r, kChoiceTextCells, colour, int64_t(button.y) + kChoiceTextDrop + r,
                    kChoiceTextX, kChoiceTextPitch);
}

// The time gauge of SetSelectTM: the bar at its own alpha, the fill growing to it and shaking once full, the
// strip and the marks of the countdown.
void DrawTimeGauge() {
    PartRecord& bar = g_MenuObjects[kGaugeBarObject];
    PartRecord& fill = g_MenuObjects[kGaugeFillObject];
    DrawObject(bar, bar.value);
    if (fill.kind != 0) {
        DrawObject(fill, 255);
        // The fill is drawn before it grows, so a new height shows on the next call. With a bar of
        // 100 and a fill of 88, the height goes to 96, then is held at 100 because 104 would
        // overshoot.
        const int64_t grown = int64_t(fill.height) + kGaugeGrowth;
        if (grown > bar.height) {
            fill.height = bar.height;
            // secondValue counts the shake: for 16 calls y alternates between 3 below and 3 above
            // the bar's y, and after that it settles on the bar's own y.
            if (fill.secondValue < kShakeFrames) {
                fill.secondValue += 1;
                fill.y = Saturate32(int64_t(bar.y) + (fill.secondValue % 2 == 0 ? -kShake : kShake));
            } else {
                fill.y = bar.y;
            }
        } else {
            fill.height = Saturate32(grown);
            // Clearing the count while the fill is still growing lets it shake again the next time
            // it becomes full.
            fill.secondValue = 0;
        }
    }
    const int32_t marks = GaugeCountdown();
    // Strip and marks appear for odd counts only, so they blink as the count steps down or up by
    // one.
    if (marks % 2 != 0) {
        DrawParts(kStripX, bar.y, kStripWidth, kStripRows, kStripX, Saturate32(int64_t(bar.srcY) - kStripRows),
                  bar.value);
        // Past this many the marks fall off the left of the screen.
        const int32_t drawn = std::min(marks, (kMarkX + kMarkWidth) / kMarkPitch + 1);
        // The cap is 643 / 16 + 1 = 41. Mark 40 sits at x -13 with 3 pixels still showing; mark 41
        // would sit at -29, wholly off screen.
        for (int32_t i = 0; i < drawn; ++i)
            DrawParts(kMarkX - kMarkPitch * i, kMarkY, kMarkWidth, kMarkHeight, kMarkSrcX, kMarkSrcY, 255);
    }
    UpdateChoiceCountdown();
}

// A counter of set unlock flags, right to left from x: the total, the separator, the count.
void DrawLinkCounter(const LinkRecord& link) {
    // The digits are consecutive cells from srcX, with the separator as cell 10 right after 9.
    // Tens are passed undivided, so the layout holds for totals and counts from 0 to 99.
    const auto digit = [&](int64_t x, int64_t d) {
        DrawParts(Saturate32(x), link.y, link.width, link.height, CellX(link.srcX, d, link.width), link.srcY, 255);
    };
    const int64_t total = link.total, count = link.count;
    digit(link.x, total % 10);
    if (total >= 10) digit(int64_t(link.x) - 9, total / 10);
    // The count shifts right when the total has one digit. With x = 100, 7 of 25 puts 5 at 100, 2
    // at 91, the separator at 83 and 7 at 75; 7 of 8 puts the separator at 90 and 7 at 82.
    const int64_t separator = int64_t(link.x) - (total >= 10 ? 17 : 10);
    digit(separator, kSeparatorCell);
    digit(separator - 8, count % 10);
    if (count >= 10) digit(separator - 17, count / 10);
}

// The second highlight: cells of a roll or select animation, two frames each; a select animation that has played
// opens the script gate.
void DrawAnimatedHighlight(EffectRecord& r) {
    // param is the number of cells per row and rate the number of cells; the minimum of 1 keeps
    // both divisors from being zero. With param 4 and rate 6 there are 12 frames, and level 9
    // shows cell 4, the first cell of the second row.
    const int64_t perRow = std::max(r.param, 1), frames = 2 * int64_t(std::max(r.rate, 1));
    const int64_t f = (r.kind & (kHighlightDone | kHighlightRests)) != 0 ? 0 : r.level / 2;
    adv::DrawRect(adv::PartsPlane(), r.x, r.y, r.width, r.height, Saturate32(int64_t(r.srcX) + r.width * (f % perRow)),
                  Saturate32(int64_t(r.srcY) + r.height * (f / perRow)), 255, 0);
    if ((r.kind & kHighlightLoops) != 0) {
        r.level = int32_t((int64_t(r.level) + 1) % frames);
    } else if ((r.kind & kHighlightOnce) != 0) {
        // The last frame is drawn once before the kind changes, and cell 0 is shown from then on.
        if (r.level < frames - 1) {
            r.level += 1;
        } else {
            r.kind = kHighlightDone;
            r.level = 0;
        }
    } else if ((r.kind & kHighlightDone) != 0) {
        // Level was reset to 0 above, so the call after the change already opens the gate. The
        // resting kind matches none of these branches, so g_ScriptRunnable is set once per run.
        r.level = Saturate32(int64_t(r.level) + 1);
        if (r.level > 0) {
            g_ScriptRunnable = 1;
            r.kind = kHighlightRests;
        }
    }
}

// Draws and then advances one title; a resting title is not drawn at all. The position is computed
// from the tick rather than accumulated: startX 100, stepX 4 and 10 frames give x 100 to 136, then
// the next segment begins at its own start.
void StepTitleAnime(TitleAnimeRecord& title) {
    if ((title.state & kTitleMoving) != 0) {
        // The index is checked before it is used, since the record is shared state that other code
        // can write.
        if (title.segment < 0 || title.segment >= kTitleSegmentCount) title.segment = 0;
        const TitleAnimeSegment& seg = title.segments[title.segment];
        const int64_t t = title.tick;
        DrawParts(Saturate32(seg.startX + int64_t(seg.stepX) * t), Saturate32(seg.startY + int64_t(seg.stepY) * t),
                  seg.width, seg.height, CellX(seg.srcX, title.cellPhase / 2, title.cellWidth), seg.srcY, 255);
        title.tick = Saturate32(t + 1);
        // Each cell lasts two frames. The phase runs on across segments, so the cell cycle does
        // not restart at a corner of the path.
        title.cellPhase = int32_t((int64_t(title.cellPhase) + 1) % (2 * int64_t(std::max(title.cells, 1))));
        // A segment of no frames lasts one, so that the sprite never walks off for good.
        if (title.tick >= seg.frames) {
            title.tick = 0;
            title.segment += 1;
            // Capping the count at the array size keeps the index inside segments; a count of 0 or
            // 1 rests after the first segment.
            if (title.segment >= std::min(title.segmentCount, kTitleSegmentCount)) {
                title.state = kTitleResting;
                title.segment = 0;
            }
        }
    } else if ((title.state & kTitleResting) != 0) {
        title.tick = Saturate32(int64_t(title.tick) + 1);
        // The tick is 0 on entering the rest, so restFrames 3 gives three undrawn calls, and 0
        // still gives one.
        if (title.tick >= title.restFrames) {
            title.state = kTitleMoving;
            title.segment = 0;
            title.tick = 0;
        }
    }
}

} // namespace

namespace menu_layers {

// Drawing order is stacking order: buttons with their texts, then the gauge, then the highlight on
// top. The gauge and the highlight have their own switches and can appear without record 22.
void DrawButtonChoices() {
    if (!ButtonChoiceMode(g_GameMode)) return;
    const EffectRecord& choices = g_Effects[22];
    if (choices.kind != 0) {
        // param + 1 is the last index, inclusive: param 3 visits objects 0 to 4, capped at the end
        // of the table.
        const int64_t last = std::min<int64_t>(int64_t(choices.param) + 1, kMenuObjectCount - 1);
        for (int k = 0; k <= last; ++k) {
            const PartRecord& button = g_MenuObjects[k];
            if (button.width != 0 && button.kind != 0) DrawObject(button, 255);
            // The text does not depend on the button being drawn, only on rate and on the bands
            // available.
            if (k < choices.rate && k < kTextBands) DrawChoiceTexts(button, k);
        }
    }
    if (g_MenuObjects[kGaugeBarObject].kind != 0) DrawTimeGauge();
    if (g_Effects[7].kind != 0) adv::DrawRecord(adv::PartsPlane(), g_Effects[7], 255, 0);
}

} // namespace menu_layers

bool DrawMenuHoverLayers() {
    EffectRecord& highlight = g_Effects[7];
    if (highlight.kind == 0 || !HoverMode(g_GameMode)) return true;
    adv::DrawRecord(adv::PartsPlane(), highlight, 255, 0);
    // Comparing instead of indexing with rate means an out-of-range rate simply matches nothing.
    for (int n = 0; n < kLinkCount; ++n)
        if (n == highlight.rate && g_LinkRecords[n].kind != 0) DrawLinkCounter(g_LinkRecords[n]);
    if (g_Effects[28].kind != 0) DrawAnimatedHighlight(g_Effects[28]);
    return true;
}

bool DrawChoiceCountdownGauge() {
    const ChoiceTimer& timer = g_ChoiceTimer;
    if ((timer.state & 0x1) != 0) {
        // Unsigned subtraction keeps the elapsed time right when the 32-bit clock wraps past zero.
        const uint32_t elapsed = platform::TimeGetTime() - timer.startTime;
        const int64_t step = std::max(timer.gaugeStep, 1);
        // gaugeStep is the time per pixel. With a step of 20, an elapsed 1350 gives x 67 + 128 =
        // 195 and cell 13 % 4 = 1, read from source x 120; the marker stops at 616.
        const int64_t x = std::min<int64_t>(int64_t(elapsed) / step + kGaugeStartX, kGaugeEndX);
        DrawParts(int32_t(x), kGaugeY, kGaugeSize, kGaugeSize, kGaugeSrcX + kGaugeSize * int32_t((elapsed / 100) % 4),
                  kGaugeSrcY, 255);
    } else if ((timer.state & 0x2) != 0) {
        // In this state gaugeStep is no longer a divisor but the index of the cell to show.
        DrawParts(kGaugeExpiredX, kGaugeY, kGaugeSize, kGaugeSize, CellX(kGaugeSrcX, timer.gaugeStep, kGaugeSize),
                  kGaugeSrcY, 255);
    }
    return true;
}

bool DrawTitleAnimations() {
    // While record 29 is off the titles are not stepped either, so they later resume where they
    // stopped.
    if (g_Effects[29].kind == 0) return true;
    for (TitleAnimeRecord& title : g_TitleAnimes) StepTitleAnime(title);
    return true;
}
