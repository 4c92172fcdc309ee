// The 64 effect records of the timed changes, the one active effect and its start: the scene's shared table.
#pragma once
#include "common/types.h"

#include <cstdint>

constexpr int kEffectRecordCount = 64;
extern EffectRecord g_Effects[kEffectRecordCount];
// Puts a record at a place with a source cell and a size.
inline void SetPlace(EffectRecord& record, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width,
                     int32_t height) {
    record.x = x;
    record.y = y;
    record.srcX = srcX;
    record.srcY = srcY;
    record.width = width;
    record.height = height;
}
// Copies a record's place and size (x, y, width, height, source x, source y), as the staged changes do.
inline void TakePlace(EffectRecord& to, const EffectRecord& from) {
    to.x = from.x;
    to.y = from.y;
    to.width = from.width;
    to.height = from.height;
    to.srcX = from.srcX;
    to.srcY = from.srcY;
}

// Fields of fixed records that other Parts name on their own.
inline int32_t& g_BackgroundPicture = g_Effects[1].param; // the Data00 picture in the background layer
inline int32_t& g_PartsPicture = g_Effects[2].param;      // the picture in the window-parts layer
inline int32_t& g_ScreenEffectFlags = g_Effects[12].kind;
inline int32_t& g_MovieFlags = g_Effects[14].kind;
// 0 none, 1 to 63 a record, 32 hold, 100 free-parts fade, 200 picture motion.
extern int32_t g_ActiveEffect;
extern uint32_t g_EffectStartTime;

// The values of g_ActiveEffect that name no record.
constexpr int32_t kEffectHold = 32;
constexpr int32_t kEffectFreePartsFade = 100;
constexpr int32_t kEffectPictureMotion = 200;

// Kind bits of the records, in the order the step tests them.
constexpr int32_t kKindShown = 0x1;
constexpr int32_t kKindFadeIn = 0x2;
constexpr int32_t kKindFadeOut = 0x4;
constexpr int32_t kKindCrossFade = 0x8;
constexpr int32_t kKindStripeWipe = 0x10;
// A wiped FadeOUT's second direction (horizontal bands); stepped on record 10 only.
constexpr int32_t kKindBandWipe = 0x20;
constexpr int32_t kKindReveal = 0x40;
constexpr int32_t kKindCharacterCrossFade = 0x80;
constexpr int32_t kKindCharactersFadeOut = 0x200;
constexpr int32_t kKindFadeBackAfterLoad = 0x400;
constexpr int32_t kKindMovieBackground = 0x800 | 0x1000;
// Also the one-shot run of a sprite animation on records 3 and 4.
constexpr int32_t kKindObjectParts = 0x2000;
constexpr int32_t kKindTitleByScript = 0x4000;
constexpr int32_t kKindSlideStyle = 0x8000;
constexpr int32_t kKindAnimeWait = 0x10000;
constexpr int32_t kKindSlideChange = 0x20000;
constexpr int32_t kKindButtons = 0x40000;
constexpr int32_t kKindAmbientWait = 0x80000;
constexpr int32_t kKindCoverThenFadeOut = 0x100000;
constexpr int32_t kKindCoverAndClear = 0x200000;
constexpr int32_t kKindCoverAndShow = 0x400000;
constexpr int32_t kKindTimedCrossFade = 0x800000;
constexpr int32_t kKindScreenEffects = 0x1000000 | 0x2000000 | 0x4000000 | 0x8000000;
constexpr int32_t kKindSetWait = 0x10000000;
constexpr int32_t kKindMessageFadeOut = 0x20000000;
constexpr int32_t kKindLoadFade = 0x40000000;
constexpr int32_t kKindTitleFade = int32_t(0x80000000u);
