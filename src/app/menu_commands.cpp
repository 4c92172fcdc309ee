/*
 * Carries out the numbered commands of menus, window buttons and shortcuts. HandleMenuCommand
 * finds the row whose id range holds the command and runs its handler, which checks for itself
 * whether the current mode allows it. The handlers share the game mode, the skip and auto flags
 * and the highlight in effect record 17. Screens opened over the game stop its sounds before
 * switching the mode, while loading a slot only prepares a fade and leaves the slot number for
 * later.
 */
#include "app/menu_commands.h"

#include "app/backlog_paging.h"
#include "archive/save_slots.h"
#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/main_window.h"
#include "common/message_box.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/ambient_slots.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "media/windowed_movie.h"
#include "platform/shell.h"
#include "render/desktop.h"
#include "render/display_mode.h"
#include "render/layers.h"
#include "render/presenter.h"
#include "scene/adv_compositor.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "scene/mouse_modes.h"
#include "screens/option_screen.h"
#include "screens/prompt.h"
#include "screens/save_menu.h"
#include "screens/save_restore.h"
#include "screens/sound_dialogs.h"
#include "script/flags.h"
#include "script/save_state.h"

#include <cstring>

namespace {

constexpr uint32_t kScreenChannels = 125;
constexpr int32_t kLoadFadeRate = 4500;
constexpr const char* kHelpFile = "readme.txt";
constexpr const char* kConfirmCaption = "\x8a\x6d\x94\x46"; // 確認
constexpr const char* kSaveQuestion =
    "\x83\x5a\x81\x5b\x83\x75\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48"; // セーブしますか？
constexpr const char* kLoadQuestion =
    "\x83\x8d\x81\x5b\x83\x68\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48"; // ロードしますか？

bool MessageMode(int32_t mode) { return mode == kModeMessage || mode == kModeMessageAll; }
// The skip mark uses this same record, so clearing its kind removes the mark as well.
EffectRecord& ButtonHighlight() { return g_Effects[17]; }
bool WindowButtonsActive() { return g_Effects[16].kind != 0; }

void Focus(platform::WindowHandle window) { platform::SetFocus(window); }

void SkipOff() {
    g_SkipActive = 0;
    ButtonHighlight().kind = 0;
}

// Mode 25's movie is let go before the screen it plays on is left.
void ReleaseSceneMovie() {
    ReleaseWindowedMovie();
    // The per-frame movie wait runs as long as the flags are nonzero, so they must not outlast the
    // movie.
    g_MovieFlags = 0;
}

// An OK/Cancel question with the render thread paused, so that it does not draw over the box. Asked while the lock
// is held a box would be queued and answer OK by itself: the command then asks nothing and does nothing.
bool Confirm(const char* question) {
    if (StateLockHeldHere()) return false;
    // The old value is put back instead of 1, so a render thread that was already paused stays
    // paused after the box.
    const uint8_t rendering = g_RenderActive;
    g_RenderActive = 0;
    const int32_t answer = ShowMessageBox(question, kConfirmCaption, kMbOkCancel);
    g_RenderActive = rendering;
    return answer == kIdOk;
}

// The save or load screen over the game: from a page wait, a choice, the temporary-movie menu or the custom
// menu; every other mode ignores it.
bool OpenSaveScreen(platform::WindowHandle, uint32_t id) {
    const bool save = id == kCommandSave;
    if (g_SaveMenuLocked != 0) return true;
    // Skip mode ends here even if the mode tests below turn the command down.
    g_SkipActive = 0;
    const int32_t mode = g_GameMode;
    // In the message mode a click must be outstanding, which means the page is complete and
    // waiting.
    const bool atWait = mode == kModeMessage && g_ClickWait > 0;
    const bool choice = mode == 9 || mode == 10 || mode == 11 || mode == kModeSingleButton || mode == kModeSelectWindow;
    const bool movieMenu = mode == kModeTempMovieMenu;
    const bool customMenu = mode == kModeCustomMenu;
    if (!atWait && !choice && !movieMenu && !customMenu) return true;
    if (movieMenu && g_Effects[1].kind == kKindShown) return true;
    if (!customMenu) g_AutoActive = 0;
    ButtonHighlight().kind = 0;
    StateLockGuard hold;
    // Coming from the temporary-movie menu the sound channels keep playing, and the ambient slots
    // stop only for saving; from the other modes both are stopped.
    if (!movieMenu) StopSoundChannels(kScreenChannels);
    if (!movieMenu || save) StopAllAmbientSlots();
    const int32_t entry = save ? GetSaveMenuScript() : GetLoadMenuScript();
    // Before SetSaveSysSetup there is no screen to open.
    if (!RunSaveMenuScript(entry, mode)) return true;
    // The mode changes only once the script has set the screen up; if it is refused, the game
    // stays in its old mode.
    g_GameMode = save ? kModeSaveMenu : kModeLoadMenu;
    g_Effects[7].kind = 0;
    return true;
}

bool PageBack(platform::WindowHandle, uint32_t) { return PageBacklogBack(); }
bool PageForward(platform::WindowHandle, uint32_t) { return PageBacklogForward(); }

bool SoundSettings(platform::WindowHandle window, uint32_t) {
    SkipOff();
    OpenSoundSettingsDialog(window);
    Focus(window);
    return true;
}

bool HideOrShowWindow(platform::WindowHandle window, uint32_t) {
    // Without an outstanding click the window can be neither hidden nor brought back.
    if (g_ClickWait == 0) return true;
    const int32_t mode = g_GameMode;
    if (mode == kModeWindowHidden) {
        // Returns to exactly the mode that was hidden, be it a message mode or a choice hidden by
        // a right click.
        g_GameMode = g_PrevGameMode;
    } else if (MessageMode(mode)) {
        SkipOff();
        g_PrevGameMode = mode;
        g_GameMode = kModeWindowHidden;
    }
    Focus(window);
    return true;
}

bool ToggleAuto(platform::WindowHandle window, uint32_t) {
    const int32_t mode = g_GameMode;
    if (!MessageMode(mode)) return true;
    g_AutoActive = g_AutoActive != 0 ? 0 : 1;
    // Auto and skip exclude each other; ToggleSkip clears the auto flag in the same way.
    g_SkipActive = 0;
    Focus(window);
    if (mode == kModeMessage) ButtonHighlight().kind = 0;
    return true;
}

bool BackToTitle(platform::WindowHandle, uint32_t) {
    const int32_t mode = g_GameMode;
    if (mode == kModeTempMovieMenu) return true;
    // A running effect holds the question back, except in the save and load menus.
    if (mode != kModeSaveMenu && mode != kModeLoadMenu && g_ActiveEffect != 0) return true;
    // A locked save menu selects the other title prompt.
    OpenConfirmPrompt(g_SaveMenuLocked != 0 ? kPromptTitleByScript : kPromptTitle, 0);
    return true;
}

bool Quit(platform::WindowHandle, uint32_t) { return OpenConfirmPrompt(kPromptQuit, 0); }

bool Help(platform::WindowHandle window, uint32_t) {
    const int32_t mode = g_GameMode;
    if (mode == kModeAfterSwitch || mode == kModeWindowedMovie) return true;
    // On the option screen the game mode no longer tells what lies beneath, so the stored return
    // mode gets the same test.
    if (mode == kModeOptionScreen && g_OptionReturnState.gameMode == kModeWindowedMovie) return true;
    g_SkipActive = 0;
    g_AutoActive = 0;
    // Full screen is left and the window minimised first, so that the opened file is not covered
    // by the game.
    if (g_FullScreen != 0) {
        LeaveFullScreenDisplay(window);
        EndFullScreenDesktop();
        platform::ShowMainWindow(window, platform::ShowKind::Minimise);
    }
    platform::ShellOpen(window, platform::ShellRequest::OpenFile, kHelpFile);
    return true;
}

bool OptionScreen(platform::WindowHandle window, uint32_t) {
    // Until a script sets the screen up there is none to enter.
    if (!HasOptionScreen()) return true;
    const int32_t mode = g_GameMode;
    if (mode == kModeClickWait || mode == kModeOptionScreen || mode == kModeSaveMenu || mode == kModeLoadMenu)
        return true;
    if (mode == kModeWindowedMovie) {
        // In the movie mode the screen opens only while a movie flag is set.
        if (g_MovieFlags == 0) return true;
        ReleaseSceneMovie();
    }
    {
        // The inner block releases the lock before the focus is set.
        StateLockGuard hold;
        StopSoundChannels(kScreenChannels);
        StopAllAmbientSlots();
        // Composed while mode, gate and active effect are still those of the scene.
        ComposeAdvFrame();
        // Must come before the assignments below, which overwrite the gate, the effect and the
        // mode kept here for the way back.
        g_OptionReturnState = OptionReturnState{g_ScriptRunnable, GetBacklogCursor(), mode, g_ActiveEffect};
        g_ScriptRunnable = 0;
        OpenOptionScreen();
        g_ActiveEffect = 0;
        g_GameMode = kModeOptionScreen;
    }
    Focus(window);
    return true;
}

// The skip mark beside the window buttons: x 552 + 136 with the quick-save buttons, + 114 without.
void ShowSkipMark() {
    EffectRecord& mark = ButtonHighlight();
    const int32_t d = g_Effects[25].kind != 0 ? 136 : 114;
    // The source row follows the window's own, so the mark matches the look the window has at the
    // time.
    SetPlace(mark, 552 + d, 455, 136, g_Effects[16].srcY, 24, 24);
    mark.level = 255;
    mark.kind = kKindShown;
}

bool ToggleSkip(platform::WindowHandle window, uint32_t) {
    const int32_t mode = g_GameMode;
    if (!MessageMode(mode)) return true;
    // When only read text may be skipped, an unread message turns the command down before any flag
    // changes.
    if (g_SkipReadOnly == 1 && !IsCurrentMessageRead()) return true;
    g_SkipActive = g_SkipActive != 0 ? 0 : 1;
    g_AutoActive = 0;
    Focus(window);
    // The wide picture has no point at (-1, -1): the page turns by the click the SKIP button gives.
    if (g_ClickWait != 0) SkipClick();
    if (WindowButtonsActive()) {
        // With the window buttons hidden the mark is left alone; otherwise it follows the new
        // state of the flag.
        if (g_SkipActive != 0)
            ShowSkipMark();
        else
            ButtonHighlight().kind = 0;
    }
    return true;
}

bool LeaveSkip(platform::WindowHandle, uint32_t) {
    SkipOff();
    return true;
}

bool SaveIntoSlot(platform::WindowHandle window, uint32_t id) {
    if (!Confirm(kSaveQuestion)) return true;
    // The ids run on from the first one: the first gives slot 0, the fourteenth slot 13.
    WriteSaveSlotFile(int32_t(id - kCommandSaveSlotFirst));
    Focus(window);
    return true;
}

// Checks the file, asks, and then sets up the fade to the load; the state of the slot is not
// restored here.
bool LoadSlot(platform::WindowHandle window, uint32_t id) {
    const int32_t slot = int32_t(id - kCommandLoadSlotFirst);
    char path[32];
    FormatSaveSlotPath(slot, path, sizeof path);
    // A missing file, or one the save check refuses, asks nothing.
    if (CheckSaveFile(path, SaveFormat::Slot) != SaveCheck::Good) return true;
    if (!Confirm(kLoadQuestion)) {
        Focus(window);
        return true;
    }
    // Taken only after the question, because Confirm refuses to ask while this thread holds the
    // lock.
    StateLockGuard hold;
    if (g_GameMode == kModePictureViewer) {
        // Leaving the picture viewer, the background is blanked and record 1 shown again, so that
        // the fade starts from black instead of the viewed picture.
        if (g_BackgroundLayer != nullptr) std::memset(g_BackgroundLayer, 0, kFrameBytes);
        g_Effects[1].kind = kKindShown;
    }
    g_GameMode = kModeAfterSwitch;
    g_ActiveEffect = 10;
    // The slot number waits here while effect 10 runs its fade.
    g_PendingLoadSlot = slot;
    g_ClickWait = 0;
    g_Effects[2].kind = 0;
    g_TargetScript = 0;
    // Each layer is cleared only if it exists, so nothing of the old scene remains in it.
    if (g_IncomingLayer != nullptr) std::memset(g_IncomingLayer, 0, kFrameBytes);
    if (g_ScratchLayer != nullptr) std::memset(g_ScratchLayer, 0, kScratchLayerBytes);
    EffectRecord& fade = g_Effects[10];
    fade.kind = kKindLoadFade;
    fade.level = 0;
    // The clock starts with the level at 0, so the fade runs from its beginning.
    StartEffectClock();
    fade.rate = kLoadFadeRate;
    g_SoundSettings.bgmFadeState = kBgmStopNextFrame;
    Focus(window);
    return true;
}

// Both ends of the id range are included. A row may cover several commands, and the handler then
// tells them apart by the id, as saving and loading do.
struct MenuCommandRow {
    uint32_t first, last;
    bool (*run)(platform::WindowHandle window, uint32_t id);
};

// Each row's conditions are its handler's first lines.
constexpr MenuCommandRow kMenuCommands[] = {
    {kCommandBacklogBack, kCommandBacklogBack, PageBack},
    {kCommandBacklogForward, kCommandBacklogForward, PageForward},
    {kCommandSoundSettings, kCommandSoundSettings, SoundSettings},
    {kCommandSaveSlotFirst, kCommandSaveSlotFirst + 13, SaveIntoSlot},
    {kCommandLoadSlotFirst, kCommandLoadSlotFirst + 13, LoadSlot},
    {kCommandHideWindow, kCommandHideWindow, HideOrShowWindow},
    {kCommandAuto, kCommandAuto, ToggleAuto},
    {kCommandTitle, kCommandTitle, BackToTitle},
    {kCommandQuit, kCommandQuit, Quit},
    {kCommandHelp, kCommandHelp, Help},
    {kCommandOptions, kCommandOptions, OptionScreen},
    {kCommandSave, kCommandLoad, OpenSaveScreen},
    {kCommandSkip, kCommandSkip, ToggleSkip},
    {kCommandSkipOff, kCommandSkipOff, LeaveSkip},
};

} // namespace

// The first matching row decides the result. An id that no row covers returns true, the same as a
// command whose handler declined to act.
bool HandleMenuCommand(platform::WindowHandle window, uint32_t id) {
    for (const MenuCommandRow& row : kMenuCommands)
        if (id >= row.first && id <= row.last) return row.run(window, id);
    return true;
}
