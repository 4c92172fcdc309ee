/*
 * Moves the one running timed effect forward by turning the time since its start into a level, and
 * stores its final state when the time is up. StepActiveEffect first serves the effects that
 * override the record table or lie outside it, then StepRecord picks a step by the kind bits of
 * the active record. Endings change the shared records under the state lock and clear
 * g_ActiveEffect. Done also opens the script gate, while a timed cross-fade leaves that to a
 * click. Whoever starts an effect must set the clock too, because progress is measured from the
 * single g_EffectStartTime.
 */
#include "scene/effects.h"

#include "archive/image_archive.h"
#include "common/backlog.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/ambient_slots.h"
#include "media/sound_engine.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/layers.h"
#include "scene/effects_internal.h"
#include "scene/menu_state.h"
#include "scene/transitions.h"
#include "scene/window_state.h"

#include <algorithm>
#include <cstring>
#include <utility>

int32_t g_WipeKind;
// Static storage starts with null entries, so HandOff returns false for each until it is filled.
EffectHandOffs g_EffectHandOffs;

namespace {
// Far past either end of a fade the exact progress no longer matters; holding it here keeps 255 - p in range.
constexpr int32_t kProgressHold = 1 << 30;
// 2^30 is exact in single precision, so the limit compared and the integer returned agree.
constexpr float kProgressHoldFloat = float(kProgressHold);
} // namespace

int32_t RateForSpeed(int32_t speed) {
    switch (speed) {
    case 1: return kRateSpeed1;
    case 2: return kRateSpeed2;
    case 3: return kRateSpeed3;
    default: return kRateSpeed4;
    }
}

int32_t EffectProgress(uint32_t elapsedMs, int32_t rate) {
    // Both factors and the product in single precision: the fades end on the frames the games were made for.
    const float perMs = static_cast<float>(rate / 10000.0);
    // At rate 2800 a millisecond is worth 0.28: 914 ms give 255.92, truncated to 255, and 915 ms
    // give 256, the first value past the end of a fade. A rate of 0 stays at progress 0, so such a
    // fade never ends by time.
    const float product = static_cast<float>(elapsedMs) * perMs;
    // Both bounds are tested before the cast, because converting a float outside the int32_t range
    // is undefined.
    if (product >= kProgressHoldFloat) return kProgressHold;
    if (product <= -kProgressHoldFloat) return -kProgressHold;
    return static_cast<int32_t>(product);
}

int32_t ActiveEffectProgress(int32_t rate) { return EffectProgress(platform::TimeGetTime() - g_EffectStartTime, rate); }

void StartEffectClock() { g_EffectStartTime = platform::TimeGetTime(); }

// The clock is set before record 10 becomes active: a step that still measured from an earlier
// effect's start could end the cover at once.
void StartCoverEffect(int32_t kind, int32_t rate) {
    EffectRecord& fade = g_Effects[10];
    fade.kind = kind;
    fade.rate = rate;
    StartEffectClock();
    g_ActiveEffect = 10;
    g_ClickWait = 0;
    g_ScriptRunnable = 0;
}

// The clock starts at 0x10000000, so a start of 0 is always more than three days back.
void EndEffectAtNextStep() { g_EffectStartTime = 0; }

namespace effects {

// An index outside the table gets a blank record that is wiped on each such call. Reads see kind
// 0, writes are lost, and two references obtained this way are the same object.
EffectRecord& Record(int32_t index) {
    static EffectRecord outside;
    if (index >= 0 && index < kEffectRecordCount) return g_Effects[index];
    outside = EffectRecord{};
    return outside;
}

int32_t NowStamp() { return int32_t(platform::TimeGetTime()); }

// Progress 255 is still written and counts as running. From 256 on the record is left untouched,
// so the caller has to store the final level itself.
bool Rise(EffectRecord& record) {
    const int32_t p = ActiveEffectProgress(record.rate);
    if (p > 255) return false;
    record.level = p;
    return true;
}

// Mirrors Rise: progress 255 gives level 0 and still counts as running, and 256 ends the fade.
bool Fall(EffectRecord& record) {
    const int32_t level = 255 - ActiveEffectProgress(record.rate);
    if (level < 0) return false;
    record.level = level;
    return true;
}

// Leaves the gate alone, for endings after which the script has to keep waiting.
void EndActive() { g_ActiveEffect = 0; }
void OpenGate() { g_ScriptRunnable = 1; }
void Done() {
    EndActive();
    OpenGate();
}

// A null pointer or a layer copied onto itself is skipped, since memcpy needs valid buffers that
// do not overlap.
void CopyLayer(uint8_t* destination, const uint8_t* source) {
    if (destination != nullptr && source != nullptr && destination != source)
        std::memcpy(destination, source, kFrameBytes);
}

void ClearBytes(uint8_t* destination, size_t bytes) {
    if (destination != nullptr) std::memset(destination, 0, bytes);
}

// The incoming layer holds the old background afterwards, unlike the copy in StepCrossFade, which
// leaves the new picture in both.
void ExchangeBackgroundAndIncoming() { std::swap(g_BackgroundLayer, g_IncomingLayer); }

// A param of 0 marks a slot to leave as it is. Clearing record 48 ends the joint fade; otherwise
// StepActiveEffect would go on calling StepShowAllCharacters.
void ShowAllCharacterLayers() {
    for (int32_t index = 40; index <= 42; ++index) {
        EffectRecord& layer = g_Effects[index];
        if (layer.param == 0) continue;
        layer.level = 255;
        layer.kind = kKindShown;
    }
    g_Effects[48].kind = 0;
}

// The incoming layer carries the new picture's colour and the scratch layer its mask. Param 0 puts
// them into picture 0 with record 3, any other value into picture 1 with record 4. The target is
// shown at 255 before the fade record is cleared.
void EndCharacterCrossFade(EffectRecord& record) {
    if (record.param == 0) {
        CopyLayer(g_CharacterImage0, g_IncomingLayer);
        CopyLayer(g_CharacterMask0, g_ScratchLayer);
        g_Effects[3].kind = kKindShown;
        g_Effects[3].level = 255;
    } else {
        CopyLayer(g_CharacterImage1, g_IncomingLayer);
        CopyLayer(g_CharacterMask1, g_ScratchLayer);
        g_Effects[4].kind = kKindShown;
        g_Effects[4].level = 255;
    }
    record.level = 0;
    record.kind = 0;
}

// 40 stands for the three-slot layers, and records 43 to 45 are reset along with them. Any other
// number clears the pair 3 and 4.
void ClearFadedCharacters(int32_t active) {
    if (active == 40) {
        for (int32_t index = 40; index <= 42; ++index) {
            g_Effects[index].level = 0;
            g_Effects[index].kind = 0;
            g_Effects[index].param = 0;
        }
        for (int32_t index = 43; index <= 45; ++index) {
            g_Effects[index].kind = 0;
            g_Effects[index].param = 0;
        }
        return;
    }
    for (int32_t index = 3; index <= 4; ++index) {
        g_Effects[index].level = 0;
        g_Effects[index].kind = 0;
        g_Effects[index].param = 0;
    }
}

} // namespace effects

namespace {

using namespace effects;

// Record 5 fading out with g_ActiveEffect 1: the window, its text and the name plate go together.
int32_t StepWindowFadeOut() {
    // The active number is 1 rather than 5 here, so the rate comes from g_CharEffectParams and not
    // from a record.
    const int32_t level = 255 - ActiveEffectProgress(g_CharEffectParams.windowFadeRate);
    StateLockGuard hold;
    // At rate 2800, 500 ms give progress 140 and level 115: a window at 200 drops to 115, while a
    // text at 90 keeps its 90.
    if (level >= 0) {
        // Each only goes down, so a text or plate already fainter than the window never brightens.
        if (level < g_Effects[5].level)
            for (int32_t index : {5, 6, 8}) g_Effects[index].level = std::min(g_Effects[index].level, level);
        return 1;
    }
    g_SavedWindowGeometry.kind = 0;
    g_Effects[16].kind = 0;
    for (int32_t index : {5, 6, 8}) {
        g_Effects[index].level = 0;
        g_Effects[index].kind = 0;
    }
    g_CharEffectParams.windowFadeRate = 0;
    g_Backlog[0].nameWindow = 0;
    g_Effects[8].param = 0;
    g_WindowPictureRecord.kind = 0;
    Done();
    return 2;
}

// Record 48: the shown character layers fade in together. 2 once they are all in; 0 lets the step go on.
int32_t StepShowAllCharacters(int32_t active) {
    // Record() guards the lookup, because this runs before StepActiveEffect has checked that the
    // active number lies in the table.
    const int32_t p = ActiveEffectProgress(Record(active).rate);
    StateLockGuard hold;
    if (p > 255) {
        ShowAllCharacterLayers();
        Done();
        return 2;
    }
    for (int32_t index = 40; index <= 42; ++index) {
        EffectRecord& layer = g_Effects[index];
        if (layer.param != 0 && layer.kind == kKindFadeIn) layer.level = p;
    }
    return 0;
}

int32_t StepFadeIn(EffectRecord& record) {
    if (Rise(record)) return 1;
    StateLockGuard hold;
    record.level = 255;
    record.kind = kKindShown;
    Done();
    return 2;
}

int32_t StepFadeOut(int32_t active, EffectRecord& record) {
    if (Fall(record)) return 1;
    StateLockGuard hold;
    // Record 5 is the window, so its saved geometry, ornament, picture and layout go with it.
    // Other records leave that state alone.
    if (active == 5) {
        g_SavedWindowGeometry.kind = 0;
        g_Effects[16].kind = 0;
        g_WindowPictureRecord.kind = 0;
        ClearWindowLayout();
    }
    record.level = 0;
    record.kind = 0;
    Done();
    return 2;
}

int32_t StepCrossFade(EffectRecord& record) {
    if (Rise(record)) return 1;
    StateLockGuard hold;
    record.level = 0;
    record.kind = 0;
    // The new picture becomes the background in the same locked section that sets the level to 0,
    // so code holding the lock never finds the fade gone and the old background still there.
    CopyLayer(g_BackgroundLayer, g_IncomingLayer);
    Done();
    return 2;
}

// Returns 1 at the end as well, which lets the rest of the frame go on, where StepCrossFade stops
// it with 2.
int32_t StepCharacterCrossFade(EffectRecord& record) {
    StateLockGuard hold;
    const int32_t p = ActiveEffectProgress(record.rate);
    if (p < 256) {
        record.level = p;
        return 1;
    }
    EndCharacterCrossFade(record);
    Done();
    return 1;
}

int32_t StepCharactersFadeOut(int32_t active, EffectRecord& record) {
    StateLockGuard hold;
    const int32_t level = 255 - ActiveEffectProgress(record.rate);
    if (level >= 0) {
        // Each picture only goes down from where it was.
        if (active == 40) {
            // Slots with param 0 keep their level while the others fade, but ClearFadedCharacters
            // resets them too at the end.
            for (int32_t index = 40; index <= 42; ++index)
                if (g_Effects[index].param != 0) g_Effects[index].level = std::min(g_Effects[index].level, level);
        } else {
            for (int32_t index = 3; index <= 4; ++index)
                g_Effects[index].level = std::min(g_Effects[index].level, level);
        }
        return 1;
    }
    ClearFadedCharacters(active);
    Done();
    return 1;
}

int32_t StepFadeBackAfterLoad(EffectRecord& record) {
    if (Fall(record)) return 1;
    StateLockGuard hold;
    record.level = 0;
    record.kind = 0;
    Done();
    g_GameMode = g_PrevGameMode;
    g_Effects[7].kind = 0;
    // A one-shot sprite run that had ended plays once more.
    for (int32_t index = 3; index <= 4; ++index) {
        // The whole kind word is compared, not a single bit, so a picture with any further bit set
        // is left alone.
        EffectRecord& picture = g_Effects[index];
        if (picture.kind != 0x60000) continue;
        picture.kind = kKindObjectParts;
        picture.rate = 0;
        picture.level = 255;
    }
    const BacklogRecord& shown = g_Backlog[1];
    // Voice number 0 means there is nothing to replay. The sum is formed in 64 bits and then
    // wrapped, so a large character number cannot overflow a signed addition.
    if (shown.voiceNumber != 0) PlaySound(Wrap(int64_t(kSoundCharVoice) + shown.voiceCharacter), shown.voiceNumber);
    return 2;
}

// This step never ends the effect: it returns 1 even when the awaited record is shown. The sleep
// only keeps the wait from spinning.
int32_t StepAnimeWait(const EffectRecord& record) {
    // The awaited record comes from the script: out of the table it reads as never settled.
    if (Record(record.rate).kind != kKindShown) platform::Sleep(1);
    return 1;
}

int32_t StepSlideChange(EffectRecord& record) {
    StateLockGuard hold;
    // Nothing here lowers record 2's level. The change ends on the first step that finds it at 0
    // or below.
    if (g_Effects[2].level > 0) return 1;
    record.kind = kKindShown;
    g_Effects[2].kind = 0;
    CopyLayer(g_BackgroundLayer, g_IncomingLayer);
    Done();
    return 1;
}

int32_t StepAmbientWait(EffectRecord& record) {
    // Position 0 is the signal that the wait is over; any other value keeps it going.
    if (GetAmbientSlotPosition(record.param) != 0) return 1;
    StateLockGuard hold;
    record.kind = 0;
    record.level = 0;
    record.rate = 0;
    Done();
    g_ClickWait = 0;
    ClearAmbientSlotBusy(g_Effects[12].param);
    return 2;
}

// Record 10 covering the screen: with picture 8 read as the background behind it, then by the kind.
int32_t StepCover(EffectRecord& record, int32_t kind) {
    if (Rise(record)) return 1;
    StateLockGuard hold;
    // This kind leaves record 10 opaque and keeps the background and the game mode. The other two
    // replace both.
    if (kind == kKindCoverAndShow) {
        record.level = 255;
        record.kind = kKindShown;
        Done();
    } else {
        // The background is replaced before the record's level can drop to 0 below, so the cover
        // is not removed from the old picture.
        ReadScreenImage(g_BackgroundLayer, 0, 8);
        if (kind == kKindCoverThenFadeOut) {
            // The same record now uncovers the screen by its fade-out; the effect and the gate stay as they are.
            record.level = 255;
            record.kind = kKindFadeOut;
        } else {
            record.level = 0;
            record.kind = 0;
            Done();
        }
        g_GameMode = kModeAfterReset;
    }
    g_Effects[9].kind = 0;
    g_Effects[7].kind = 0;
    return 2;
}

int32_t StepTimedCrossFade(EffectRecord& record) {
    if (Rise(record)) return 1;
    StateLockGuard hold;
    record.level = 0;
    ExchangeBackgroundAndIncoming();
    record.kind = 0;
    EndActive();
    // The click that ends the page wait opens the gate.
    g_ClickWait = 1;
    return 2;
}

int32_t StepScreenEffect(EffectRecord& record) {
    // The start time (level) and duration (y) are clock values: the test is a wrap-safe difference.
    const uint32_t now = platform::TimeGetTime();
    // A start of 0xFFFFFF00 with a duration of 0x200 ends at 0x100 after the wrap. At 0x101 the
    // difference is 1 and the effect ends; at 0x100 it is 0 and still runs.
    if (int32_t(now - uint32_t(record.y) - uint32_t(record.level)) > 0) {
        StateLockGuard hold;
        record.kind = 0;
        EndActive();
        OpenGate();
    }
    // Returned while the effect runs too, so the rest of the frame is stopped throughout.
    return 2;
}

int32_t StepSetWait(EffectRecord& record) {
    const uint32_t now = platform::TimeGetTime();
    // Here the level is the deadline itself, not a start time. The wait ends when the clock
    // reaches it, or at once while Enter is down.
    if (int32_t(uint32_t(record.level) - now) > 0 && !platform::IsKeyDown(platform::Key::Enter)) return 1;
    StateLockGuard hold;
    record.kind = 0;
    record.level = 0;
    EndActive();
    g_GameMode = g_PrevGameMode;
    OpenGate();
    g_ClickWait = 0;
    return 2;
}

// The text record's rate counts its cells; EraseMessage keeps the fade's rate in its param.
int32_t StepMessageFadeOut(EffectRecord& record) {
    const int32_t level = 255 - ActiveEffectProgress(record.param);
    if (level >= 0) {
        record.level = level;
        return 1;
    }
    StateLockGuard hold;
    record.level = 0;
    record.kind = 0;
    Done();
    return 2;
}

// The kind bits of the active record, first bit found decides.
int32_t StepRecord(int32_t active, EffectRecord& record) {
    const int32_t kind = record.kind;
    if ((kind & kKindFadeIn) != 0) return StepFadeIn(record);
    if ((kind & kKindFadeOut) != 0) return StepFadeOut(active, record);
    if ((kind & kKindCrossFade) != 0) return StepCrossFade(record);
    // On record 10 the stripe and band bits select a wiped fade-out. A band bit on any other
    // record falls through to the later tests, while a stripe bit is settled here.
    if ((kind & kKindStripeWipe) != 0) return active == 10 ? StepWipedFadeOut(record, 1) : StepStripeWipe(record);
    if ((kind & kKindBandWipe) != 0 && active == 10) return StepWipedFadeOut(record, 2);
    if ((kind & kKindReveal) != 0) return StepReveal(record);
    if ((kind & kKindCharacterCrossFade) != 0) return StepCharacterCrossFade(record);
    if ((kind & kKindCharactersFadeOut) != 0) return StepCharactersFadeOut(active, record);
    if ((kind & kKindFadeBackAfterLoad) != 0) return StepFadeBackAfterLoad(record);
    if ((kind & kKindMovieBackground) != 0) return StepMovieBackground(record);
    // Only record 24 has a step for this bit. Elsewhere the 1 keeps the effect active and ends the
    // search, so later bits are not looked at.
    if ((kind & kKindObjectParts) != 0) return active == 24 ? StepObjectParts() : 1;
    if ((kind & kKindTitleByScript) != 0) return StepTitleByScript();
    if ((kind & kKindSlideStyle) != 0) return active == 4 ? StepSlideStyle() : 1;
    if ((kind & kKindAnimeWait) != 0) return StepAnimeWait(record);
    if ((kind & kKindSlideChange) != 0) return StepSlideChange(record);
    if ((kind & kKindButtons) != 0) return StepButtons(record);
    if ((kind & kKindAmbientWait) != 0) return StepAmbientWait(record);
    for (int32_t cover : {kKindCoverThenFadeOut, kKindCoverAndClear, kKindCoverAndShow})
        if ((kind & cover) != 0) return StepCover(record, cover);
    if ((kind & kKindTimedCrossFade) != 0) return StepTimedCrossFade(record);
    if ((kind & kKindScreenEffects) != 0) return StepScreenEffect(record);
    if ((kind & kKindSetWait) != 0) return StepSetWait(record);
    if ((kind & kKindMessageFadeOut) != 0) return StepMessageFadeOut(record);
    if ((kind & kKindLoadFade) != 0) return StepLoadFade(active, record);
    if ((kind & kKindTitleFade) != 0) return StepTitleFade(record);
    // No step of its own (kind 1, for one): it stays active until another part ends it.
    return 1;
}

} // namespace

int32_t StepActiveEffect() {
    // Read once, so that all tests below judge the same number.
    const int32_t active = g_ActiveEffect;
    if (active == 0) return 0;
    if (active == kEffectPictureMotion) {
        // Summed in 64 bits so that large states cannot overflow. A sum below 1 skips the step and
        // the lock but leaves the effect active.
        int64_t states = 0;
        for (const PictureLayerMotion& motion : g_PictureMotions) states += motion.state;
        if (states < 1) return 1;
        StateLockGuard hold;
        StepPictureLayerMotion();
        return 1;
    }
    if (active == kEffectHold) return 1;
    // Without a fading record 5, number 1 goes on below as an ordinary record.
    if (active == 1 && (g_Effects[5].kind & kKindFadeOut) != 0) return StepWindowFadeOut();
    if (active == 27) {
        StateLockGuard hold;
        StepRuleTransition();
        return 1;
    }
    // A running mask fade takes the place of the active record's own step, whatever that record's
    // kind says.
    if (g_MaskFade.flags != 0) {
        StateLockGuard hold;
        StepMaskFadeEffect();
        return 1;
    }
    // Until the joint fade ends it returns 0, and the active record's own step follows in the same
    // frame.
    if ((g_Effects[48].kind & kKindFadeIn) != 0 && StepShowAllCharacters(active) == 2) return 2;
    // The free-parts fade (100) and values from a bad save name no record.
    if (active < 1 || active >= kEffectRecordCount) return 1;
    return StepRecord(active, g_Effects[active]);
}
