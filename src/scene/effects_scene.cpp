// The fades that change the whole scene: the movie background's end, the loads and the returns to the title.
#include "archive/save_slots.h"
#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/movie_state.h"
#include "media/ogg_decoder.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "render/layers.h"
#include "scene/effects_internal.h"
#include "scene/free_parts.h"
#include "scene/menu_state.h"
#include "scene/post_effects.h"
#include "scene/transitions.h"
#include "scene/window_color.h"
#include "scene/window_state.h"
#include "script/flags.h"
#include "script/save_state.h"
#include "script/script_text.h"

#include <cstring>

namespace effects {

namespace {

// タイトルへ戻る(&T)
constexpr const char* kReturnToTitleItem = "\x83^\x83"
                                           "C\x83g\x83\x8b\x82\xd6\x96\xdf\x82\xe9(&T)";

void ClearBacklog() {
    for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
}

// What every restored game needs before it is shown: no slide left running, the movie background restarted.
void RestoreTail() {
    // Only the slide bit is cleared, so the other kind bits of records 3 and 4 survive; the kind
    // of record 1 is replaced whole.
    g_Effects[3].kind &= ~kKindSlideStyle;
    g_Effects[4].kind &= ~kKindSlideStyle;
    if (g_JpegBackground.kind == 1) g_Effects[1].kind = 0x800;
    if (g_JpegBackground.kind == 2) g_Effects[1].kind = 0x2000;
}

void StopMusicAndVoices() {
    StopBgm();
    BgmDecoderClose();
    StopSoundChannels(3);
}

int32_t QuickLoad() {
    StopMusicAndVoices();
    ClearBacklog();
    g_SoundSettings.bgmFadeState = 0;
    StartEffectClock();
    // The quick load is started by effect 25, but the fade back runs in record 10, so the active
    // effect is switched before the restore. LoadFromSlot instead reuses the record that rose.
    g_ActiveEffect = 10;
    EffectRecord& fade = g_Effects[10];
    fade.level = 255;
    fade.kind = kKindFadeBackAfterLoad;
    fade.rate = kRateAfterLoad;
    g_Effects[25].kind = kKindShown;
    g_Effects[26].kind = 0;
    g_Effects[17].kind = 0;
    HandOff(g_EffectHandOffs.restoreGameFromFile, kQuickSavePath);
    // Cleared after the restore, so that auto and skip are off whatever the restored game held.
    g_AutoActive = 0;
    g_SkipActive = 0;
    g_Effects[8].kind = kKindShown;
    g_Effects[8].level = 255;
    if (g_PrevGameMode == 30) {
        g_GameMode = 30;
        g_ClickWait = 0;
    } else if (g_PrevGameMode == 0) {
        g_Effects[6].kind = 0;
    }
    RestoreTail();
    ApplyWindowColor();
    return 1;
}

int32_t LoadFromSlot(EffectRecord& fade) {
    StopMusicAndVoices();
    ClearBacklog();
    StartEffectClock();
    ClearBytes(g_BackgroundLayer, sizeof(uint32_t));
    fade.level = 255;
    ClearBytes(g_GlyphMask, kGlyphPlaneBytes);
    fade.kind = kKindFadeBackAfterLoad;
    fade.rate = kRateAfterLoad;
    // This holds for ordinary loads; the g_PrevGameMode branches after the hand-off replace it.
    g_GameMode = kModeAfterSwitch;
    HandOff(g_EffectHandOffs.restoreGameFromSlot, g_PendingLoadSlot);
    g_AutoActive = 0;
    g_SkipActive = 0;
    g_Effects[8].kind = kKindShown;
    g_Effects[8].level = 255;
    if (g_PrevGameMode == 30) {
        g_GameMode = 30;
        g_ClickWait = 0;
    }
    if (g_PrevGameMode == kModeCustomMenu) {
        // Loaded from the custom menu: the menu opens again instead of the scene.
        fade.kind = 0;
        // The fade prepared above is taken back, and record 10 fades out in its place. This branch
        // returns before RestoreTail and ApplyWindowColor, so neither runs here.
        fade.rate = 0;
        StartEffectClock();
        EndActive();
        g_GameMode = kModeAfterReset;
        EffectRecord& cover = g_Effects[10];
        cover.level = 255;
        cover.rate = kRateSpeed2;
        cover.kind = kKindFadeOut;
        g_Effects[8].kind = 0;
        g_Effects[6].kind = 0;
        // Set first: a menu that could never be left ends its own opening.
        g_CstMenuMode.fadeState = 4;
        HandOff(g_EffectHandOffs.loadCustomMenuScript, g_WindowPictureRecord.param);
        ClearBytes(g_IncomingLayer, kFrameBytes);
        return 2;
    }
    RestoreTail();
    if (g_PrevGameMode == 55) {
        // Loaded from the chart: the chart fades in again, held until its own fade ends.
        fade.kind = 0;
        fade.rate = kRateAfterLoad;
        ClearBytes(g_MenuPartsMask, kFrameBytes);
        // kEffectHold names no record, so NamesRecord keeps a click or skip from finishing record
        // 10 early.
        g_ActiveEffect = kEffectHold;
        g_GameMode = 54;
        EffectRecord& cover = g_Effects[10];
        cover.level = 255;
        cover.kind = kKindFadeOut;
        cover.rate = kRateSpeed3;
        // With effects off the fade starts almost over, at level 15, and is told to end at the
        // next step. Otherwise the clock is restarted, so the time the restore took does not count
        // as progress.
        if (g_EffectsOff != 0) {
            EndEffectAtNextStep();
            cover.level = 15;
        } else {
            StartEffectClock();
        }
        g_ScriptRunnable = 0;
        g_ClickWait = 1;
    }
    ApplyWindowColor();
    return 2;
}

} // namespace

int32_t StepMovieBackground(EffectRecord& record) {
    // The level rises over many calls; what follows runs once, in the call where the rise is over.
    if (Rise(record)) return 1;
    StateLockGuard hold;
    // The flag must be set before the index moves: scene 120 at message 7 marks 7 as read and goes
    // on to 8. Scenes up to 99 do neither.
    if (g_SceneNumber > 99) {
        SetReadFlag(g_SceneNumber, g_MessageIndex, 1);
        g_MessageIndex = Wrap(int64_t(g_MessageIndex) + 1);
    }
    // Copied from the end down, or entry 0 would be repeated through the whole list. The array
    // needs at least 65 entries; the oldest drops out and entry 0 is blanked.
    for (int32_t index = 63; index >= 0; --index) g_Backlog[index + 1] = g_Backlog[index];
    g_Backlog[0] = BacklogRecord{};
    EffectRecord& background = g_Effects[1];
    background.param = 8;
    background.kind = 0;
    background.level = 255;
    ClearBytes(g_BackgroundLayer, sizeof(uint32_t));
    ResetFrameBufferTag();
    record.level = 0;
    record.kind = 0;
    for (int32_t index = 3; index <= 4; ++index) {
        g_Effects[index].kind = 0;
        g_Effects[index].param = 0;
    }
    for (int32_t index : {5, 6, 8}) g_Effects[index].kind = 0;
    FastForwardToEndSkip();
    Done();
    g_GameMode = g_PrevGameMode;
    return 1;
}

int32_t StepTitleByScript() {
    // No fade is waited for: the first step makes the whole change.
    StateLockGuard hold;
    SelectScriptText(kSysText);
    JumpToScript(g_TargetScript);
    g_CommandCounter = 0;
    g_SceneNumber = g_TargetScript;
    EndActive();
    if (g_SaveMenuLocked != 0) {
        g_SaveMenuLocked = 0;
        SetTitleMenuItemText(kReturnToTitleItem, 1);
    }
    OpenGate();
    return 1;
}

int32_t StepLoadFade(int32_t active, EffectRecord& record) {
    if (Rise(record)) return 1;
    // The lock is taken here for both loads, which take none themselves and so must not be called
    // without it.
    StateLockGuard hold;
    return active == 25 ? QuickLoad() : LoadFromSlot(record);
}

int32_t StepTitleFade(EffectRecord& record) {
    if (Rise(record)) return 1;
    StateLockGuard hold;
    SelectScriptText(kSysText);
    JumpToScript(1);
    StopSoundChannels(3);
    g_CommandCounter = 0;
    g_SceneNumber = 1;
    // The quick-save notice survives when there is a quick save to load.
    const bool keepNotice = g_Effects[25].param != 0;
    // A copy, not a reference: the memset below wipes record 25, and also the table record this
    // function was given, so its old values are gone after that.
    const EffectRecord notice = g_Effects[25];
    std::memset(g_Effects, 0, sizeof g_Effects);
    // State kept outside g_Effects is not reached by the memset and is reset piece by piece.
    g_CharEffectParams = CharEffectParams{};
    g_FreeParts = FreePartsRecord{};
    g_MaskFade = MaskFadeState{};
    g_WindowPictureRecord = EffectRecord{};
    for (PictureLayerMotion& motion : g_PictureMotions) motion = PictureLayerMotion{};
    g_CstMenuMode = CstMenuMode{};
    OpenGate();
    HandOff(g_EffectHandOffs.resetGameState);
    EndActive();
    CopyLayer(g_BackgroundLayer, g_IncomingLayer);
    // These positions are written after the memset, which has just zeroed them.
    g_Effects[5].height = 166;
    g_Effects[6].x = 85;
    g_Effects[6].y = 88;
    if (keepNotice) {
        g_Effects[25] = notice;
        // The notice keeps its param but stays hidden until something sets its kind again.
        g_Effects[25].kind = 0;
    }
    return 2;
}

} // namespace effects
