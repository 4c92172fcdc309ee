#include "scene/post_effects.h"

#include "common/effect_records.h"
#include "common/state.h"
#include "render/blit.h"
#include "render/layers.h"
#include "render/part_planes.h"

#include <algorithm>
#include <cstring>

int32_t g_LastDiagonalPhase;

namespace {

constexpr int32_t kMostAmplitude = kFrameHeight - 1;
constexpr size_t kRowBytes = size_t(kFrameWidth) * 3;

uint8_t* Row(int32_t bufferRow) { return g_FrameBuffer + size_t(bufferRow) * kRowBytes; }

// Rows are moved in place, in the order that reads each row before it is overwritten; what a move leaves
// uncovered is cleared to black, as if the frame had been copied aside and the part that fits copied back.
void ClearRows(int32_t first, int32_t count) {
    if (count > 0) std::memset(Row(first), 0, size_t(count) * kRowBytes);
}

// Buffer row r + a takes row r (the picture moves up); a < 0: row r takes row r - a (down).
void ShiftRows(int32_t a) {
    const int32_t rows = kFrameHeight - std::abs(a);
    if (a > 0) {
        std::memmove(Row(a), Row(0), size_t(rows) * kRowBytes);
        ClearRows(0, a);
    } else if (a < 0) {
        std::memmove(Row(0), Row(-a), size_t(rows) * kRowBytes);
        ClearRows(rows, -a);
    }
}

// Every row's pixels move right by a (a < 0: left by -a), the uncovered columns black.
void ShiftColumns(int32_t a) {
    if (a == 0) return;
    const size_t moved = size_t(kFrameWidth - std::abs(a)) * 3, gap = size_t(std::abs(a)) * 3;
    for (int32_t r = 0; r < kFrameHeight; ++r) {
        uint8_t* row = Row(r);
        if (a > 0) {
            std::memmove(row + gap, row, moved);
            std::memset(row, 0, gap);
        } else {
            std::memmove(row, row + gap, moved);
            std::memset(row + moved, 0, gap);
        }
    }
}

// The diagonal directions: q 0 up and right, 1 down and right, 2 up and left, 3 down and left. For the H - A
// rows i, W - A pixels go from (row i or i + A, column 0 or A) to (row i + A or i, column A or 0).
void ShiftDiagonal(int32_t q, int32_t a) {
    if (a == 0) return;
    const bool up = q == 0 || q == 2, right = q == 0 || q == 1;
    const int32_t rows = kFrameHeight - a;
    const size_t moved = size_t(kFrameWidth - a) * 3, gap = size_t(a) * 3;
    const size_t fromColumn = right ? 0 : gap, toColumn = right ? gap : 0;
    // Upwards the higher rows are written first, downwards the lower ones, so that each is read before it is
    // overwritten.
    for (int32_t n = 0; n < rows; ++n) {
        const int32_t i = up ? rows - 1 - n : n;
        const int32_t from = up ? i : i + a, to = up ? i + a : i;
        uint8_t* row = Row(to);
        std::memmove(row + toColumn, Row(from) + fromColumn, moved);
        std::memset(row + (right ? 0 : moved), 0, gap);
    }
    if (up)
        ClearRows(0, a);
    else
        ClearRows(rows, a);
}

void Negative() {
    // Through a local pointer: a store through the global one could change the pointer itself, which would keep
    // the loop from being vectorised.
    uint8_t* frame = g_FrameBuffer;
    for (size_t i = 0; i < kFrameBytes; ++i) frame[i] = uint8_t(255 - frame[i]);
}

// Phase 0 moves one way, phase 2 the other, the rest leave the picture: four phases up to 8 pixels, three above.
int32_t ShakePhase(uint32_t n, int32_t amplitude) { return int32_t(n % (amplitude <= 8 ? 4u : 3u)); }

} // namespace

bool ResetFrameBufferTag() {
    if (g_FrameBuffer != nullptr) std::memset(g_FrameBuffer, 0, sizeof(uint32_t));
    return true;
}

bool DrawObjParts() {
    if (g_GameMode == kModeBacklogView) return true;
    const EffectRecord& layer = g_Effects[23];
    SourcePlane picture{};
    int32_t shift = 0;
    // Rows are the record's width long; a source column past 0 reads to the row's end only.
    if (!RecordPictureSource(g_ObjParts, layer.width, layer.height, &picture, &shift)) return true;
    BlitRect(FrameTarget(g_FrameBuffer), picture, layer.x, layer.y, layer.width, layer.height, layer.srcX, shift,
             layer.level, 0);
    return true;
}

bool ApplyScreenEffects() {
    EffectRecord& screen = g_Effects[12];
    const int32_t flags = g_ScreenEffectFlags;
    if ((flags & kKindScreenEffects) == 0 || g_FrameBuffer == nullptr) return true;
    const int32_t amplitude = std::clamp(screen.x, 0, kMostAmplitude);
    const uint32_t n = uint32_t(screen.rate);
    if ((flags & kScreenNegative) != 0 &&
        (flags & (kScreenShakeVertical | kScreenShakeHorizontal | kScreenShakeDiagonal)) == 0) {
        Negative();
        return true;
    }
    if ((flags & kScreenShakeDiagonal) != 0 && (flags & (kScreenShakeVertical | kScreenShakeHorizontal)) == 0) {
        int32_t q = int32_t(n % 4u);
        if (q == g_LastDiagonalPhase) q = (q + 2) % 4;
        ShiftDiagonal(q, amplitude);
        g_LastDiagonalPhase = q;
    } else {
        const int32_t phase = ShakePhase(n, amplitude);
        const int32_t shift = phase == 0 ? amplitude : phase == 2 ? -amplitude : 0;
        if ((flags & kScreenShakeVertical) != 0)
            ShiftRows(shift);
        else
            ShiftColumns(shift);
    }
    screen.rate = int32_t(n + 1u);
    return true;
}
