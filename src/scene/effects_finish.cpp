// Finishing the running effect at once: by a click, and by skip mode or the effects-off option.
#include "common/state.h"
#include "common/state_lock.h"
#include "render/layers.h"
#include "scene/animations.h"
#include "scene/characters.h"
#include "scene/effects_internal.h"

namespace {

using namespace effects;

// Kind bits of the caption record (31) and the text record (6) that a click finishes.
constexpr int32_t kCaptionCellsRemoved = 0x20;
constexpr int32_t kCaptionTextFades = 0x40;
constexpr int32_t kCaptionCellsHeld = 0x80;
constexpr int32_t kCaptionCellsFadeOut = 0x100;
// Record 6 while the caption's cells fade in one by one.
constexpr int32_t kTextCellsFadeIn = 0x200;

// The caption's text is over: the caption stays, its text goes.
void EndCaptionText() {
    g_Effects[31].kind = kKindShown;
    g_Effects[6].kind = 0;
    OpenGate();
}

// Only records 3 and 4 show a sprite animation (0 and 1): a saved wait on any other has nothing to finish.
constexpr int32_t kFirstAnimatedRecord = 3;
constexpr int32_t kAnimatedRecordCount = 2;
constexpr int32_t kPartsChangeTakesAnimation = 0x10;

// The body change of a staged character change, completed at once (it runs with or without an active effect,
// which it leaves as it is).
void CompleteStagedChange() {
    StateLockGuard hold;
    EffectRecord& body = g_Effects[46];
    EffectRecord& parts = g_Effects[47];
    const int32_t slot = parts.param;
    CopyChangeSlotToSlot(slot);
    EffectRecord& layer = Record(Wrap(int64_t(slot) + 40));
    EffectRecord& partsLayer = Record(Wrap(int64_t(slot) + 43));
    layer.kind = kKindShown;
    layer.level = 255;
    const bool animate = (parts.kind & kPartsChangeTakesAnimation) != 0;
    if (animate) partsLayer.kind = kKindShown;
    body.kind = 0;
    parts.kind = 0;
    TakePlace(layer, body);
    TakePlace(partsLayer, parts);
    CopyChangeSlotToSlot(slot);
    OpenGate();
}

// A parts change completed as its own end does it: record 47 names the parts record 43 + s.
void CompletePartsChange() {
    StateLockGuard hold;
    EffectRecord& parts = g_Effects[47];
    const int32_t target = parts.param;
    if (target >= 43 && target <= 45) {
        EffectRecord& partsLayer = g_Effects[target];
        TakePlace(partsLayer, parts);
        if ((parts.kind & kPartsChangeTakesAnimation) != 0) partsLayer.kind = kKindShown;
        ResetSlotAnimation(target - 43);
    }
    parts.level = 0;
    parts.kind = 0;
    OpenGate();
}

void FinishShowAll() {
    StateLockGuard hold;
    ShowAllCharacterLayers();
    Done();
}

void FinishRuleTransition() {
    EffectRecord& rule = g_Effects[27];
    // Rule kinds with bit 0x10 cannot be cut short.
    if ((rule.kind & 0x10) != 0) return;
    StateLockGuard hold;
    CopyLayer(g_BackgroundLayer, g_IncomingLayer);
    rule.kind = 0;
    Done();
}

// A stripe wipe cut short ends as it would have; a wipe kind nothing steps ends the same way, or the script
// would wait for ever.
void FinishWipe(int32_t active, EffectRecord& record) {
    if (active == 10)
        EndWipedFadeOut(record);
    else
        EndStripeWipe(record, g_WipeKind);
}

void FinishAnimeWait(const EffectRecord& record) {
    const int32_t awaited = record.rate;
    const int32_t slot = Wrap(int64_t(awaited) - kFirstAnimatedRecord);
    if (slot < 0 || slot >= kAnimatedRecordCount) return;
    GetAnimationLastFrame(slot, &g_Effects[awaited]);
}

// The kinds both finishes treat alike; false when the kind is not one of them.
bool FinishCommonKind(EffectRecord& record) {
    const int32_t kind = record.kind;
    if ((kind & kKindFadeIn) != 0) {
        record.level = 255;
        record.kind = kKindShown;
        Done();
        return true;
    }
    if ((kind & kKindFadeOut) != 0) {
        record.level = 0;
        record.kind = 0;
        Done();
        return true;
    }
    return false;
}

void FinishByClick(int32_t active, EffectRecord& record) {
    StateLockGuard hold;
    if (FinishCommonKind(record)) return;
    const int32_t kind = record.kind;
    if ((kind & kKindCrossFade) != 0) {
        CopyLayer(g_BackgroundLayer, g_IncomingLayer);
        record.level = 0;
        record.kind = 0;
        record.height = NowStamp();
        Done();
    } else if ((kind & kKindStripeWipe) != 0) {
        FinishWipe(active, record);
    } else if ((kind & kKindBandWipe) != 0) {
        if (active == 10)
            EndWipedFadeOut(record);
        else
            record.y = 0x0FFFFFF0;
    } else if ((kind & kKindReveal) != 0) {
        record.srcX = 1;
        record.rate = record.height;
        record.kind = kKindShown;
        Done();
    } else if ((kind & kKindCharactersFadeOut) != 0) {
        Done();
        ClearFadedCharacters(active);
    } else if ((kind & kKindCharacterCrossFade) != 0) {
        EndCharacterCrossFade(record);
        Done();
    } else if ((kind & kKindAnimeWait) != 0) {
        // The awaited animation jumps to its end; its end opens the gate.
        FinishAnimeWait(record);
    }
}

void FinishBySkip(int32_t active, EffectRecord& record) {
    StateLockGuard hold;
    if (FinishCommonKind(record)) return;
    const int32_t kind = record.kind;
    if ((kind & kKindCrossFade) != 0) {
        ExchangeBackgroundAndIncoming();
        record.level = 0;
        record.kind = 0;
        record.height = NowStamp();
        Done();
        return;
    }
    if ((kind & kKindStripeWipe) != 0) {
        FinishWipe(active, record);
        return;
    }
    if ((kind & kKindBandWipe) != 0) {
        if (active == 10) EndWipedFadeOut(record);
        return;
    }
    // The reveal goes on while skipping.
    if ((kind & kKindReveal) != 0) return;
    if ((kind & kKindCharactersFadeOut) != 0) {
        Done();
        ClearFadedCharacters(active);
        return;
    }
    if ((kind & kKindCharacterCrossFade) != 0) {
        EndCharacterCrossFade(record);
        Done();
        return;
    }
    // The awaited animation runs to its end by itself.
    if ((kind & kKindAnimeWait) != 0) return;
    if ((kind & (kKindCoverThenFadeOut | kKindCoverAndClear | kKindCoverAndShow)) != 0 && (kind & kKindSetWait) == 0)
        EndEffectAtNextStep();
}

// The values that name no record (and any a bad save left) have nothing to finish.
bool NamesRecord(int32_t active) { return active >= 1 && active < kEffectRecordCount && active != kEffectHold; }

} // namespace

bool FinishActiveEffect() {
    if ((g_Effects[46].kind & kKindFadeIn) != 0) {
        CompleteStagedChange();
        return true;
    }
    const int32_t active = g_ActiveEffect;
    if (active == 0) return false;
    if ((g_Effects[48].kind & kKindFadeIn) != 0) {
        FinishShowAll();
        return true;
    }
    if (g_Effects[27].kind != 0) {
        FinishRuleTransition();
        return true;
    }
    if (NamesRecord(active)) FinishByClick(active, g_Effects[active]);
    return true;
}

bool FinishActiveEffectForSkip() {
    const int32_t active = g_ActiveEffect;
    if (active == 0) return false;
    if ((g_Effects[48].kind & kKindFadeIn) != 0) {
        FinishShowAll();
        return true;
    }
    if ((g_Effects[47].kind & kKindFadeIn) != 0) {
        CompletePartsChange();
        return true;
    }
    if (g_Effects[27].kind != 0) {
        FinishRuleTransition();
        return true;
    }
    if (NamesRecord(active)) FinishBySkip(active, g_Effects[active]);
    return true;
}

bool FinishMessageReveal() {
    EffectRecord& text = g_Effects[6];
    EffectRecord& caption = g_Effects[31];
    if ((text.kind & kKindReveal) != 0) {
        StateLockGuard hold;
        const int32_t active = g_ActiveEffect;
        if (active >= 1 && active < kEffectRecordCount) {
            EffectRecord& revealing = g_Effects[active];
            revealing.srcX = 1;
            revealing.rate = revealing.height;
            revealing.kind = kKindShown;
        }
        g_ActiveEffect = 0;
        OpenGate();
    } else if ((text.kind & kTextCellsFadeIn) != 0) {
        StateLockGuard hold;
        text.rate = text.height;
        text.kind = kKindShown;
        caption.kind = kKindShown;
        OpenGate();
    }
    if ((caption.kind & (kCaptionCellsRemoved | kCaptionTextFades)) != 0) {
        StateLockGuard hold;
        text.level = 0;
        EndCaptionText();
    } else if ((caption.kind & kCaptionCellsHeld) != 0) {
        StateLockGuard hold;
        g_ActiveEffect = 0;
        text.rate = 0;
        EndCaptionText();
    } else if ((caption.kind & kCaptionCellsFadeOut) != 0) {
        StateLockGuard hold;
        text.rate = 0;
        EndCaptionText();
    }
    return true;
}
