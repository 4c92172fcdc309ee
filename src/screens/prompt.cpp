/*
 * Puts a yes-or-no question over a still copy of the current screen and carries out the answer.
 * OpenConfirmPrompt saves the mode and highlight record 7, paints the panel into the copy and
 * switches g_GameMode; from then on ComposePromptScreen redraws from that copy and the mouse
 * handlers move record 7 between the buttons. A Yes runs the step for the stored kind, which
 * usually starts a fade or a load and then clears the prompt. A No, or a Yes that returns false,
 * goes through ReturnToScreen, which needs the mode and highlight saved at opening.
 */
#include "screens/prompt.h"

#include "archive/save_slots.h"
#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/key_hook_table.h"
#include "common/main_window.h"
#include "common/start_guard_table.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/text_copy.h"
#include "media/ambient_slots.h"
#include "media/movie_state.h"
#include "media/sound_engine.h"
#include "media/texture_movie.h"
#include "media/windowed_movie.h"
#include "platform/clock.h"
#include "platform/runner.h"
#include "platform/window.h"
#include "render/blit.h"
#include "render/layers.h"
#include "render/presenter.h"
#include "render/render_thread.h"
#include "scene/adv_compositor.h"
#include "scene/effects.h"
#include "scene/layer_copies.h"
#include "scene/menu_state.h"
#include "scene/mouse_modes.h"
#include "screens/flowchart.h"
#include "screens/save_menu.h"
#include "screens/save_restore.h"
#include "script/script_text.h"

#include <cstdio>
#include <cstring>

PromptState g_PromptState{0, 0, {}, 0, 0, {}, -1};

namespace {

// Channel masks that may be combined: 1 | 110 gives 111, the voice and the scene in one call.
constexpr uint32_t kVoiceChannel = 1, kSceneChannels = 110, kQuickLoadChannels = 125;
constexpr int32_t kFadeRate = 4500, kQuickLoadRate = 5000;
constexpr int32_t kTitleBackground = 8;
constexpr int kAmbientSlotCount = 5;
constexpr uint32_t kQuitPauseMs = 100;

// The frame's places, top-down: the panel's band, the strip, the two buttons (both edges inside).
constexpr int32_t kPanelTop = 252, kPanelRows = 96;
constexpr int32_t kStripX = 274, kStripY = 268, kStripWidth = 256, kStripRows = 32;
constexpr int32_t kStripFirstLine = 88, kStripPitch = 32;
// The height is the distance between the edges, 329 - 305 = 24. Since both edges belong to the
// button, 25 rows are drawn.
constexpr int32_t kButtonY = 305, kButtonBottom = 329, kButtonWidth = 128, kButtonHeight = 24, kButtonRows = 25;
constexpr int32_t kYesX = 232, kNoX = 440;
constexpr int32_t kHoverLine = 96;

void Trace(const char* what, int32_t kind) {
    // Leaves before any formatting when tracing is off. A longer text would be cut to the buffer
    // by snprintf.
    if (!platform::TraceEnabled()) return;
    char line[48];
    std::snprintf(line, sizeof line, "prompt %s %d", what, kind);
    platform::TraceLine(line);
}

// Yes covers columns 232 to 360 and No 440 to 568, both on rows 305 to 329. The gap between them
// and everything outside give -1.
int32_t ButtonAt(int32_t x, int32_t y) {
    if (y < kButtonY || y > kButtonBottom) return -1;
    if (x >= kYesX && x <= kYesX + kButtonWidth) return kPromptYes;
    if (x >= kNoX && x <= kNoX + kButtonWidth) return kPromptNo;
    return -1;
}

// Every prompt blit draws the artwork at alpha 255 with the cross-fade kernel.
void DrawArtwork(uint8_t* target, int32_t x, int32_t y, int32_t width, int32_t rows, int32_t srcX, int32_t srcY) {
    // Without the artwork the prompt still opens and answers; only its pictures are missing.
    if (target == nullptr || g_PromptArtwork == nullptr) return;
    BlitRect(FrameTarget(target), LayerSource(g_PromptArtwork, nullptr), x, y, width, rows, srcX, srcY, 255, 0,
             BlitBlend::CrossFade);
}

void FillLayer(uint8_t* layer, uint8_t value, size_t bytes) {
    if (layer != nullptr) std::memset(layer, value, bytes);
}

// Leaves g_GameMode and the saved highlight alone. A step that still needs g_PromptPrevMode must
// read it before this call, which zeroes it.
void Close() {
    g_PromptState.kind = 0;
    g_PromptPrevMode = 0;
}

void ReleaseAmbientSlots() {
    for (int32_t slot = 0; slot < kAmbientSlotCount; ++slot) ReleaseAmbientSlot(slot);
}

// The fade record's start: now, or with effects off already at its end.
void StartFade(EffectRecord& fade, int32_t kind) {
    fade.kind = kind;
    fade.rate = kFadeRate;
    // With effects off the fade is not skipped but placed at its end, and the next step finishes
    // it, so whatever hangs on the fade's end still happens.
    if (g_EffectsOff == 1) {
        fade.level = 255;
        EndEffectAtNextStep();
    } else {
        fade.level = 0;
        StartEffectClock();
    }
}

// The scene's layers before a fade to the title: the incoming layer black, the scratch layer white, the
// background record showing the title picture.
void PrepareTitleLayers() {
    // Overwrites the incoming layer, so a caller that wants its picture must copy it first. Both
    // callers hold the state lock.
    FillLayer(g_IncomingLayer, 0, kFrameBytes);
    FillLayer(g_ScratchLayer, 255, kFrameBytes);
    g_Effects[1].kind = kKindShown;
    g_BackgroundPicture = kTitleBackground;
}

// Kind 1: the screen under the prompt becomes the background the title fade starts from.
void YesTitle() {
    {
        // One hold spans the whole switch, so a thread taking the lock sees either the prompt or
        // the started fade, not a mixture.
        StateLockGuard hold;
        // Read now because Close, further down, sets it to 0.
        const int32_t back = g_PromptPrevMode;
        bool clearScene = true;
        if (back == kModeChart) {
            RedrawChartToScreenCopy();
        } else if (back == kModeCustomMenu) {
            // The item's highlight was moved into savedHighlight at opening, so it is drawn into
            // the background here; otherwise the item would lose its lit look as the fade begins.
            const EffectRecord& h = g_PromptState.savedHighlight;
            if (g_BackgroundLayer != nullptr && g_PartsImage != nullptr && g_PartsMask != nullptr)
                BlitRect(FrameTarget(g_BackgroundLayer), LayerSource(g_PartsImage, g_PartsMask), h.x, h.y, h.width,
                         h.height, h.srcX, h.srcY, 255, 0, BlitBlend::Masked);
        } else if (back > kModeOptionScreen) {
            // Has to come before PrepareTitleLayers, which blackens the incoming layer.
            if (g_BackgroundLayer != nullptr && g_IncomingLayer != nullptr)
                std::memcpy(g_BackgroundLayer, g_IncomingLayer, kFrameBytes);
        } else if (back == kModeMessage) {
            g_Effects[8].kind = 0;
            g_Effects[6].kind = 0;
            clearScene = false;
        } else if (back < kModeOptionScreen) {
            // The modes below the option screen keep their scene records for the fade. The option
            // screen itself matches no branch and has them cleared.
            clearScene = false;
        }
        if (clearScene) {
            // Removes the records of the screen being left, so that they are not drawn over the
            // background during the fade.
            for (int index : {3, 4, 23, 40, 41, 42, 43, 44, 45, 8, 6}) g_Effects[index].kind = 0;
            g_Effects[5].kind = 0;
            g_Effects[5].level = 0;
        }
        StopSoundChannels(kVoiceChannel);
        ClearBacklog();
        g_GameMode = kModeAfterSwitch;
        g_ActiveEffect = 10;
        g_CommandCounter = 0;
        Close();
        g_ClickWait = 0;
        g_RandomSe.enable = 0;
        PrepareTitleLayers();
        g_ScriptRunnable = 0;
        g_Effects[19] = EffectRecord{};
        // Has an effect only when the scene was kept; after the clearing above both kinds are
        // already 0.
        for (int index : {3, 4})
            if (g_Effects[index].kind != 0) g_Effects[index].kind = kKindShown;
        g_BacklogCursor = 0;
        // Started last under the lock, when the layers and records it fades between are ready.
        StartFade(g_Effects[10], kKindTitleFade);
    }
    ReleaseAmbientSlots();
    StopSoundChannels(kSceneChannels);
    g_TempMovieState = TempMovieState{};
}

// Kinds 5 and 7: the fade's end jumps to the script the menu bar named.
void YesTitleByScript() {
    // Does not look at the mode below the prompt, unlike YesTitle: the same records are cleared
    // whichever screen it covers.
    StateLockGuard hold;
    g_GameMode = kModeAfterSwitch;
    g_ActiveEffect = 10;
    g_CommandCounter = 0;
    g_ClickWait = 0;
    PrepareTitleLayers();
    g_Effects[5].level = 0;
    for (int index : {5, 8, 6, 4, 3, 7, 9, 23, 43, 44, 45}) g_Effects[index].kind = 0;
    for (int index : {3, 4, 40, 41, 42}) g_Effects[index].param = 0;
    for (int index : {40, 41, 42}) g_Effects[index].kind = 0;
    StartFade(g_Effects[10], kKindTitleByScript);
    g_BacklogCursor = 0;
    g_RandomSe.enable = 0;
    g_ScriptRunnable = 0;
    // The script is left for good, so the mark of being inside a called one must not outlast it.
    g_InCalledScript = 0;
    ReleaseAmbientSlots();
    StopSoundChannels(kVoiceChannel | kSceneChannels);
    ClearBacklog();
    g_TempMovieState = TempMovieState{};
    Close();
}

// A slot file the save check refuses (or an entry outside the table) loads nothing: the answer counts as No.
bool SlotRefused(int32_t save) {
    // Checked before a path is built from the number. Only a Refused result stops the load; the
    // other results of the check let it go on.
    if (save < 0 || save >= kSaveSlotLimit) return true;
    char path[32];
    FormatSaveSlotPath(save, path, sizeof path);
    return CheckSaveFile(path, SaveFormat::Slot) == SaveCheck::Refused;
}

// Kind 4: the title-type menu's slot item fades into the load of its save.
bool YesLoadMenuItem(int32_t item) {
    // The item is range-checked before it indexes g_MenuItems. All refusals come before the first
    // change, so ReturnToScreen can still restore everything.
    if (item < 0 || item >= kMenuItemCount || SlotRefused(g_MenuItems[item].target)) return false;
    StateLockGuard hold;
    g_RenderActive = 1;
    // The old mode and its highlight are put back just for the next compose, so that the
    // background shows the menu without the prompt. The mode is changed again a few lines down.
    g_GameMode = g_PromptPrevMode;
    g_Effects[7] = g_PromptState.savedHighlight;
    ComposeFrameIntoBackground();
    g_PromptState.savedHighlight = EffectRecord{};
    // The save is only named here; the load belongs to the fade, which is why this returns before
    // any game state is read.
    g_PendingLoadSlot = g_MenuItems[item].target;
    g_Effects[9].kind = 0;
    g_Effects[26].kind = 0;
    g_GameMode = kModeAfterSwitch;
    g_ActiveEffect = 10;
    g_ClickWait = 0;
    FillLayer(g_IncomingLayer, 0, kFrameBytes);
    // Unlike the title fades, which whiten one frame's worth of this layer, the load fade blackens
    // all of it.
    FillLayer(g_ScratchLayer, 0, kScratchLayerBytes);
    EffectRecord& fade = g_Effects[10];
    fade.kind = kKindLoadFade;
    fade.level = 0;
    fade.rate = kFadeRate;
    StartEffectClock();
    Close();
    ClearBacklog();
    return true;
}

void YesSaveSlot(int32_t entry) {
    StateLockGuard hold;
    // Saved while the prompt's state is still in place; Close and the hiding of record 7 come
    // after.
    SaveGameToSlot(entry);
    Close();
    g_Effects[7].kind = 0;
}

bool YesLoadSlot(int32_t entry) {
    // `entry` is a save menu button, and its `value` is the save number that gets checked. The
    // range test comes first because it guards the index into g_SaveMenuButtons.
    if (entry < kSaveMenuFirstSlot || entry >= kSaveMenuFirstSlot + kSaveMenuSlots ||
        SlotRefused(g_SaveMenuButtons[entry].value))
        return false;
    StateLockGuard hold;
    StopSoundChannels(kVoiceChannel | kSceneChannels);
    ResetBacklogCursor();
    g_Effects[26].kind = 0;
    // The menu's highlight is back in record 7 while the load runs, and is hidden once the load is
    // done.
    g_Effects[7] = g_PromptState.savedHighlight;
    LoadGameFromSlot(entry);
    g_PromptState.savedHighlight = EffectRecord{};
    Close();
    g_Effects[7].kind = 0;
    for (int index = 40; index <= 45; ++index) g_Effects[index].kind = 0;
    return true;
}

bool YesQuickLoad() {
    // Tested before any sound is stopped, so a refused quick save leaves the game as it was under
    // the prompt.
    if (CheckSaveFile(kQuickSavePath, SaveFormat::Quick) == SaveCheck::Refused) return false;
    StopSoundChannels(kVoiceChannel);
    {
        StateLockGuard hold;
        StopSoundChannels(kQuickLoadChannels);
        StopAllAmbientSlots();
        ResetBacklogCursor();
        for (int index : {9, 7, 26}) g_Effects[index].kind = 0;
        // The prompt's mode is left here and not by Close, which does not touch g_GameMode.
        g_GameMode = kModeAfterSwitch;
        g_ActiveEffect = 25;
        g_ClickWait = 0;
        FillLayer(g_IncomingLayer, 0, kFrameBytes);
        FillLayer(g_ScratchLayer, 0, kScratchLayerBytes);
        g_Effects[25].kind = kKindLoadFade;
        g_Effects[10].level = 0;
        g_Effects[10].rate = kQuickLoadRate;
        StartEffectClock();
    }
    ReleaseAmbientSlots();
    // Keeps the current script from running on while the fade leads to the load.
    g_ScriptRunnable = 0;
    Close();
    return true;
}

bool YesRetryDisc() {
    // When the folder still cannot be opened the prompt stays up, because nothing is closed and
    // true does not count as No. The player can try again.
    if (!OpenExploreOnDiscThroughTable(g_PromptState.folderPath)) return true;
    // Copied first: after Close the previous mode reads 0, and that would become the game mode.
    const int32_t back = g_PromptPrevMode;
    Close();
    g_GameMode = back;
    return true;
}

// Back to the screen the prompt was opened over, its highlight as it was.
void ReturnToScreen() {
    StateLockGuard hold;
    g_PromptState.kind = 0;
    // Must precede the next line, which clears the saved mode.
    g_GameMode = g_PromptPrevMode;
    g_PromptPrevMode = 0;
    // Only a prompt that stopped a movie sets the lock again. The movie itself is not restarted
    // here.
    if (g_PromptState.movieStopped != 0 && g_KeyHookTable.setAltLock != nullptr) g_KeyHookTable.setAltLock(1);
    g_Effects[7] = g_PromptState.savedHighlight;
    g_PromptState.savedHighlight = EffectRecord{};
}

bool AnswerNo() {
    // Traced before ReturnToScreen resets the kind to 0.
    Trace("no", g_PromptState.kind);
    StateLockGuard hold;
    PlaySound(kSystemSoundDecide, 9);
    ReturnToScreen();
    return true;
}

// False when the answer cannot be carried out and counts as No.
bool AnswerYes() {
    // Local copies, since the steps below reset the stored kind through Close.
    const int32_t kind = g_PromptState.kind, argument = g_PromptState.argument;
    Trace("yes", kind);
    if (kind != kPromptQuit) PlaySound(kSystemSoundDecide, 9);
    switch (kind) {
    case kPromptTitle: YesTitle(); return true;
    case kPromptQuit:
        // Only asks for the exit and then waits 100 ms; the prompt stays open meanwhile.
        g_ExitRequested = 1;
        platform::Sleep(kQuitPauseMs);
        return true;
    case kPromptLoadMenuItem: return YesLoadMenuItem(argument);
    case kPromptTitleByScript:
    case kPromptTitleByScriptAlt: YesTitleByScript(); return true;
    case kPromptRetryDisc: return YesRetryDisc();
    case kPromptSaveSlot: YesSaveSlot(argument); return true;
    case kPromptLoadSlot: return YesLoadSlot(argument);
    case kPromptQuickLoad:
    case kPromptQuickLoadAlt: return YesQuickLoad();
    // A kind without a case does nothing and leaves the prompt open, as true does not lead to
    // ReturnToScreen.
    default: return true;
    }
}

void PromptHover(int32_t x, int32_t y) { OnPromptMouseMove(x, y); }
void PromptClick(int32_t x, int32_t y) { OnPromptClick(x, y); }
// A right click anywhere answers No: it is passed on as a click at 441, 306, just inside the No
// button.
void PromptRightClick(int32_t, int32_t) { OnPromptClick(kNoX + 1, kButtonY + 1); }

} // namespace

bool OpenConfirmPrompt(int32_t kind, int32_t argument) {
    const int32_t mode = g_GameMode;
    // A second opening would make the prompt its own return screen.
    if (mode == kModeFullScreenMovie || mode == kModePrompt) return true;
    StateLockGuard hold;
    PromptState& prompt = g_PromptState;
    // Saved before the level is zeroed, so that ReturnToScreen brings back the highlight with its
    // old level.
    prompt.savedHighlight = g_Effects[7];
    g_Effects[7].level = 0;
    prompt.movieStopped = 0;
    if (mode == kModeWindowedMovie && g_MovieFlags != 0) {
        // Either player may hold mode 25's movie; both are let go.
        ReleaseTextureMovie();
        ReleaseWindowedMovie();
        prompt.movieStopped = 1;
        g_MovieFlags = 0;
    }
    // For this kind record 7 is hidden before the frame below is composed, so the copy under the
    // panel carries no highlight.
    if (kind == kPromptRetryDisc) g_Effects[7].kind = 0;
    // Decided before the strip is chosen, as the strip depends on the final kind.
    if (kind == kPromptTitleByScript && prompt.altTitle != 0) kind = kPromptTitleByScriptAlt;
    HandleMouseMove();
    // Composed for the old mode, while g_GameMode still names it; this picture becomes the still
    // copy under the panel.
    ComposeModeFrame(mode);
    if (g_PromptScreenCopy != nullptr && g_FrameBuffer != nullptr)
        std::memcpy(g_PromptScreenCopy, g_FrameBuffer, kFrameBytes);
    DrawArtwork(g_PromptScreenCopy, 0, kPanelTop, kFrameWidth, kPanelRows, 0, 0);
    DrawArtwork(g_PromptScreenCopy, kStripX, kStripY, kStripWidth, kStripRows, 0,
                kStripFirstLine + kStripPitch * (((kind % 10) + 10) % 10));
    prompt.kind = kind;
    prompt.argument = argument;
    g_PromptPrevMode = mode;
    // No button counts as hovered yet, so the first one reached plays the cursor sound.
    prompt.hovered = -1;
    // Switched only after the copy is painted and the answer's fields are set, since composing and
    // mouse handling go by this mode.
    g_GameMode = kModePrompt;
    g_Effects[7].level = 0;
    Trace("open", kind);
    PlaySound(kSystemSoundOpen, 4);
    // Repeated now that the mode is the prompt's, so a pointer already resting on a button is
    // taken into account.
    HandleMouseMove();
    return true;
}

bool ComposePromptScreen() {
    if (g_PromptScreenCopy == nullptr || g_FrameBuffer == nullptr) return true;
    // Starting from the untouched copy each time removes the light of a button the pointer has
    // left.
    std::memcpy(g_FrameBuffer, g_PromptScreenCopy, kFrameBytes);
    const EffectRecord& highlight = g_Effects[7];
    if (highlight.kind != 0)
        DrawArtwork(g_FrameBuffer, highlight.x, highlight.y, kButtonWidth, kButtonRows, highlight.srcX, highlight.srcY);
    return true;
}

bool OnPromptMouseMove(int32_t x, int32_t y) {
    StateLockGuard hold;
    PromptState& prompt = g_PromptState;
    EffectRecord& highlight = g_Effects[7];
    const int32_t button = ButtonAt(x, y);
    if (button < 0) {
        // Forgetting the button means that coming back to the same one sounds again.
        prompt.hovered = -1;
        highlight.kind = 0;
        return true;
    }
    const bool yes = button == kPromptYes;
    SetPlace(highlight, yes ? kYesX : kNoX, kButtonY, yes ? 0 : kButtonWidth, kHoverLine, kButtonWidth, kButtonHeight);
    highlight.kind = kKindShown;
    // Moves within one button keep the light but stay silent.
    if (prompt.hovered != button) {
        PlaySound(kSystemSoundCursor, 7);
        prompt.hovered = button;
    }
    return true;
}

bool OnPromptClick(int32_t x, int32_t y) {
    const int32_t button = ButtonAt(x, y);
    // A click outside both buttons matches neither test and leaves the prompt open.
    if (button == kPromptNo) return AnswerNo();
    // A Yes that cannot be carried out closes the prompt as No does (its sound has played).
    if (button == kPromptYes && !AnswerYes()) ReturnToScreen();
    return true;
}

// Gives 295, 320 for Yes and 503, 320 for No, both well inside the areas ButtonAt accepts.
void PromptButtonCentre(int32_t button, int32_t* x, int32_t* y) {
    *x = (button == kPromptYes ? kYesX : kNoX) + 63;
    *y = 320;
}

bool MoveCursorToPromptButton(int32_t button) {
    int32_t x = 0, y = 0;
    // Every number other than kPromptYes is taken as No.
    PromptButtonCentre(button == kPromptYes ? kPromptYes : kPromptNo, &x, &y);
    // The button's place is in game coordinates while the cursor is set in the window's client
    // area, so the point is converted first.
    GameToWindowPoint(&x, &y);
    platform::SetCursorClientPos(GetMainWindow(), x, y);
    return true;
}

// Read only when a kPromptTitleByScript prompt opens; a prompt already on screen keeps its kind.
void SetPromptAltQuit(bool on) { g_PromptState.altTitle = on ? 1 : 0; }

void SetPromptFolderPath(const char* path) {
    // Null is stored as an empty path, and a long one is held to the buffer's size.
    CopyTextBounded(g_PromptState.folderPath, kPromptFolderBytes, path != nullptr ? path : "");
}

void RegisterPromptMouseMode() {
    // The handlers take the lock where the prompt's own steps do, so the table does not hold it.
    RegisterMouseMode(kModePrompt, MouseModeHandlers{PromptHover, PromptClick, PromptRightClick, false});
}
