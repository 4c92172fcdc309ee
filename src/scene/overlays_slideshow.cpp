// The background slideshow of record 30: cross-fades and rule wipes in order or at random, the next picture
// decoded by the preload thread meanwhile.
#include "archive/image_archive.h"
#include "common/rand15.h"
#include "common/state_lock.h"
#include "platform/clock.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/overlays.h"
#include "scene/transitions.h"
#include "script/flags.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Main thread only: a preload started by a change whose picture is not yet in `g_CharacterImage0`.
bool g_SlideshowPreloadPending = false;

int32_t Add(int32_t value, int64_t amount) { return int32_t(uint32_t(uint64_t(int64_t(value) + amount))); }

// The index after a step through a cycle of count pictures (count at least 1); a bad saved index comes back in.
int32_t Cycle(int64_t index, int32_t count) {
    const int64_t rest = index % count;
    return int32_t(rest < 0 ? rest + count : rest);
}

void CopyWholeLayer(uint8_t* to, const uint8_t* from) {
    if (to != nullptr && from != nullptr && to != from) std::memcpy(to, from, kFrameBytes);
}

void Preload(const EffectRecord& show, int32_t index) {
    StartBackgroundPreload(Add(show.param, index));
    g_SlideshowPreloadPending = true;
}

// Due once the interval since the last change has passed (the sum as the clock's unsigned 32 bits).
bool Due(const EffectRecord& show, uint32_t now) { return now > uint32_t(show.width) + uint32_t(show.height); }

// A random index of the cycle: trunc(r x count / 32767), the one value equal to count taken as 0.
int32_t DrawIndex(int32_t count) {
    const int32_t r = int32_t(std::trunc(double(Rand15()) * count / 32767.0));
    return r >= count ? 0 : r;
}

bool Unlocked(const EffectRecord& show, int32_t index) { return GetUnlockFlag(show.srcY, Add(show.srcY, index)) != 0; }

// The first unlocked index from `from` on, cyclically; -1 when none of the cycle is unlocked.
int32_t FirstUnlocked(const EffectRecord& show, int64_t from) {
    for (int32_t step = 0; step < show.x; ++step) {
        const int32_t index = Cycle(from + step, show.x);
        if (Unlocked(show, index)) return index;
    }
    return -1;
}

void StepCrossFade(EffectRecord& show, uint32_t now, bool atRandom) {
    if (!Due(show, now)) {
        show.level = std::min(255, EffectProgress(now - uint32_t(show.height), show.rate));
        return;
    }
    // The picture that faded in becomes the background.
    CopyWholeLayer(g_BackgroundLayer, g_CharacterImage0);
    if (!atRandom) {
        Preload(show, show.srcX);
        show.srcX = Cycle(int64_t(show.srcX) + 1, show.x);
    } else {
        const int32_t r = DrawIndex(show.x);
        if (int64_t(show.srcY) + r == show.srcX) {
            show.srcX = Cycle(int64_t(r) + 1, show.x);
            Preload(show, show.srcX);
        } else {
            Preload(show, r);
            show.srcX = r;
        }
    }
    show.height = int32_t(now);
    show.level = 0;
}

enum class Pick : uint8_t { InOrder, Unlocked, RandomUnlocked };

// After a wipe: the next picture is preloaded and the index moves on. Without an unlocked picture the
// slideshow keeps the one it shows.
void PickNext(EffectRecord& show, Pick pick) {
    if (pick == Pick::InOrder) {
        Preload(show, show.srcX);
        show.srcX = Cycle(int64_t(show.srcX) + 1, show.x);
        return;
    }
    if (pick == Pick::Unlocked) {
        const int32_t next = FirstUnlocked(show, show.srcX);
        if (next < 0) return;
        Preload(show, next);
        show.srcX = Cycle(int64_t(next) + 1, show.x);
        return;
    }
    int32_t next = FirstUnlocked(show, DrawIndex(show.x));
    if (next < 0) return;
    // Not the picture now shown, unless no other is unlocked.
    if (next == show.srcX) next = FirstUnlocked(show, int64_t(show.srcX) + 1);
    Preload(show, next);
    show.srcX = next;
}

void StepRuleWipe(EffectRecord& show, uint32_t now, Pick pick) {
    if (!Due(show, now)) return;
    // A step of 0 or less would never end the wipe, and the soft limit divides by it.
    const int32_t step = std::max(show.rate, 1);
    show.level = Add(show.level, -int64_t(step));
    if ((show.kind & kSlideshowSoftWipe) == 0) {
        if (show.level >= 0) {
            CopyPixelsByRule(g_BackgroundLayer, g_CharacterImage0, show.level);
            return;
        }
        CopyWholeLayer(g_BackgroundLayer, g_CharacterImage0);
    } else {
        if (show.level > SoftRuleLimit(step)) {
            RaiseMaskByRule(g_CharacterMask0, show.level, step);
            return;
        }
        CopyWholeLayer(g_BackgroundLayer, g_CharacterImage0);
        if (g_CharacterMask0 != nullptr) std::memset(g_CharacterMask0, 0, kFrameBytes);
    }
    PickNext(show, pick);
    show.height = int32_t(now);
    show.level = 255;
}

} // namespace

void SettleSlideshowPreload() {
    if (!g_SlideshowPreloadPending) return;
    g_SlideshowPreloadPending = false;
    JoinBackgroundPreload();
    StateLockGuard hold;
    CopyWholeLayer(g_CharacterImage0, BackgroundPreloadPicture());
}

void StepSlideshow() {
    EffectRecord& show = g_Effects[30];
    // A cycle of no pictures (a bad save) has nothing to show and would divide by its count.
    if (show.x <= 0) return;
    const uint32_t now = platform::TimeGetTime();
    const int32_t kind = show.kind;
    // The compositor reads every buffer these steps write.
    StateLockGuard hold;
    if ((kind & kSlideshowCrossFade) != 0) StepCrossFade(show, now, false);
    if ((kind & kSlideshowRuleWipe) != 0) StepRuleWipe(show, now, Pick::InOrder);
    if ((kind & kSlideshowRandomFade) != 0) StepCrossFade(show, now, true);
    if ((kind & kSlideshowUnlockedWipe) != 0)
        StepRuleWipe(show, now, Pick::Unlocked);
    else if ((kind & kSlideshowRandomUnlockedWipe) != 0)
        StepRuleWipe(show, now, Pick::RandomUnlocked);
}
