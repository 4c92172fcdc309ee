#include "app/menu_commands.h"

#include "app/backlog_paging.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/ambient_slots.h"
#include "media/sound_engine.h"
#include "screens/save_menu.h"
#include "script/save_state.h"

namespace {

constexpr uint32_t kCommandBacklogBack = 40001;
constexpr uint32_t kCommandBacklogForward = 40002;
constexpr uint32_t kCommandSaveScreen = 40066;
constexpr uint32_t kCommandLoadScreen = 40067;
constexpr uint32_t kScreenChannels = 125;

// The save or load screen over the game: from a page wait, a choice, the temporary-movie menu or the custom
// menu; every other mode ignores it.
bool OpenSaveScreen(bool save) {
    if (g_SaveMenuLocked != 0) return true;
    g_SkipActive = 0;
    const int32_t mode = g_GameMode;
    const bool atWait = mode == kModeMessage && g_ClickWait > 0;
    const bool choice = mode == 9 || mode == 10 || mode == 11 || mode == kModeSingleButton || mode == kModeSelectWindow;
    const bool movieMenu = mode == kModeTempMovieMenu;
    const bool customMenu = mode == kModeCustomMenu;
    if (!atWait && !choice && !movieMenu && !customMenu) return true;
    if (movieMenu && g_Effects[1].kind == kKindShown) return true;
    if (!customMenu) g_AutoActive = 0;
    g_Effects[17].kind = 0;
    StateLockGuard hold;
    if (!movieMenu) StopSoundChannels(kScreenChannels);
    if (!movieMenu || save) StopAllAmbientSlots();
    const int32_t entry = save ? GetSaveMenuScript() : GetLoadMenuScript();
    // Before SetSaveSysSetup there is no screen to open.
    if (!RunSaveMenuScript(entry, mode)) return true;
    g_GameMode = save ? kModeSaveMenu : kModeLoadMenu;
    g_Effects[7].kind = 0;
    return true;
}

} // namespace

// Until the menu-command issue gives every id its row, only the backlog's and the save screens' are routed.
bool HandleMenuCommand(platform::WindowHandle, uint32_t id) {
    switch (id) {
    case kCommandBacklogBack: return PageBacklogBack();
    case kCommandBacklogForward: return PageBacklogForward();
    case kCommandSaveScreen:
    case kCommandLoadScreen: return OpenSaveScreen(id == kCommandSaveScreen);
    default: return true;
    }
}
