// The stripe wipes of the background change and of a wiped FadeOUT, and the message reveal.
#include "common/backlog.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "platform/clock.h"
#include "render/layers.h"
#include "scene/effects_internal.h"
#include "scene/text_layout.h"

#include <algorithm>
#include <cstring>

namespace effects {

namespace {

constexpr int32_t kStripePitch = 32;
// At 800 x 600: 25 vertical stripes; 24 bands, the last ones falling below the picture.
constexpr int32_t kStripeCount = kFrameWidth / kStripePitch;
constexpr int32_t kBandCount = 24;
constexpr size_t kRowBytes = size_t(kFrameWidth) * 3;
constexpr int32_t kRevealLineCells = 26;

// One column of every stripe, all rows.
void MarkStripeColumns(int32_t column) {
    if (g_ScratchLayer == nullptr) return;
    for (int32_t stripe = 0; stripe < kStripeCount; ++stripe) {
        const int64_t x = int64_t(column) + int64_t(stripe) * kStripePitch;
        if (x < 0 || x >= kFrameWidth) continue;
        for (int32_t row = 0; row < kFrameHeight; ++row)
            std::memset(g_ScratchLayer + size_t(row) * kRowBytes + size_t(x) * 3, 255, 3);
    }
}

// One whole row of every band, counted in the buffer's own row order.
void MarkBandRows(int32_t height) {
    if (g_ScratchLayer == nullptr) return;
    for (int32_t band = 1; band <= kBandCount; ++band) {
        const int64_t row = int64_t(band) * kStripePitch - height;
        if (row < 0 || row >= kFrameHeight) continue;
        std::memset(g_ScratchLayer + size_t(row) * kRowBytes, 255, kRowBytes);
    }
}

// One frame of a wipe: direction 1 stripes, 2 bands. True once the last column or row has been passed.
bool AdvanceWipe(EffectRecord& record, int32_t direction, int32_t shift) {
    // The commands store 3 - speed, which is -1 at speed 4.
    const int32_t s = std::clamp(shift, 0, 31);
    if (direction == 1) {
        record.x = Wrap(int64_t(record.x) + 2);
        const int32_t column = record.x >> s;
        if (record.width != column) {
            MarkStripeColumns(record.width);
            record.width = column;
        }
        return record.srcX <= record.width;
    }
    if (direction == 2) {
        record.y = Wrap(int64_t(record.y) + 2);
        const int32_t row = record.y >> s;
        if (record.height != row) {
            MarkBandRows(record.height);
            record.height = row;
        }
        return record.srcY < record.height;
    }
    return false;
}

} // namespace

void EndStripeWipe(EffectRecord& record, int32_t wipeKind) {
    record.level = 0;
    record.kind = 0;
    record.x = 0;
    if (wipeKind != 1) {
        record.y = 0;
        record.height = 0;
    }
    ExchangeBackgroundAndIncoming();
    Done();
}

void EndWipedFadeOut(EffectRecord& record) {
    record.x = 0;
    record.y = 0;
    record.height = 0;
    record.level = 255;
    record.kind = kKindShown;
    Done();
}

int32_t StepStripeWipe(EffectRecord& record) {
    StateLockGuard hold;
    const int32_t wipeKind = g_WipeKind;
    // A wipe of no known direction would never advance: it ends at its first step, as a finished wipe.
    const bool knownDirection = wipeKind == 1 || wipeKind == 2;
    if (!knownDirection || AdvanceWipe(record, wipeKind, g_Effects[2].rate)) EndStripeWipe(record, wipeKind);
    return 1;
}

int32_t StepWipedFadeOut(EffectRecord& record, int32_t direction) {
    StateLockGuard hold;
    if (AdvanceWipe(record, direction, record.rate)) EndWipedFadeOut(record);
    return 1;
}

int32_t StepReveal(EffectRecord& record) {
    StateLockGuard hold;
    const uint32_t now = platform::TimeGetTime();
    // A cell time from a save may be 0 or less; the starters never store one.
    const int64_t cellMs = int64_t(record.srcX > 0 ? record.srcX : 1) * 10;
    const int64_t cells = int64_t(now - uint32_t(record.width)) / cellMs;
    if (cells > record.height) {
        record.rate = record.height;
        record.kind = kKindShown;
        Done();
        return 2;
    }
    record.rate = int32_t(cells);
    const int32_t index = record.param;
    const int32_t mark = index >= 0 && index < kWaitMarkCount ? g_WaitMarks[index] : 0;
    if (mark > 0 && mark <= cells) {
        // A "/w": the reveal rests at the mark until a click; it keeps its start time.
        g_WaitMarks[index] = 0;
        record.rate = mark;
        record.kind = kKindShown;
        record.param = index + 1;
        g_Effects[7].kind = kKindShown;
        g_Effects[7].param = int32_t(now);
        g_ClickWait = 1;
        EndActive();
        g_GameMode = kModeAfterSwitch;
        return 2;
    }
    // A "/r" on the plain grid: the empty rest of its line takes no time.
    const size_t offset = size_t(cells) * 2;
    const int32_t column = int32_t(cells % kRevealLineCells);
    if (g_Backlog[0].measured == 0 && column != 0 && offset + 1 < kTextGridCopyBytes && g_TextGridCopy[offset] == '/' &&
        g_TextGridCopy[offset + 1] == 'r')
        record.width = Wrap(int64_t(record.width) - int64_t(kRevealLineCells - column) * cellMs);
    return 2;
}

} // namespace effects
