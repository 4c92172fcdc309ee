// The post-effects on the composed frame: shakes, the negative picture, the object-parts layer and the frame's tag.
#pragma once
#include <cstdint>

// Kind bits of record 12 (`g_ScreenEffectFlags`), in the order they take precedence.
constexpr int32_t kScreenShakeVertical = 0x1000000;
constexpr int32_t kScreenShakeHorizontal = 0x2000000;
constexpr int32_t kScreenShakeDiagonal = 0x4000000;
constexpr int32_t kScreenNegative = 0x8000000;

// The direction (0 to 3) of the last diagonal-shake frame, which the next one never repeats.
extern int32_t g_LastDiagonalPhase;

// Clears the tag word (the first 32-bit word) of the frame buffer.
bool ResetFrameBufferTag();
// The object-parts layer (record 23) onto the frame; the compositor calls it at the depth record 23 selects.
bool DrawObjParts();
// The shakes and the negative picture on the finished frame; a shake counts its frames in record 12's rate.
bool ApplyScreenEffects();
