#include "commands/cmd_menu.h"

#include "common/state.h"
#include "common/state_lock.h"
#include "scene/choice_state.h"
#include "scene/effects.h"
#include "screens/menu_script.h"

#include <cstring>

namespace {

void HoverHighlightOff() { g_Effects[7].kind = 0; }

void ClearMenuTables() {
    std::memset(g_MenuItems, 0, sizeof g_MenuItems);
    std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
}

} // namespace

int32_t Cmd_SetMode(CommandArguments& args) {
    const int32_t mode = args.a[0];
    StateLockGuard hold;
    const int32_t before = g_GameMode;
    g_GameMode = mode;
    EffectRecord& viewerButton = g_Effects[13];
    viewerButton.kind = 0;
    switch (mode) {
    case 0:
    case 25: HoverHighlightOff(); break;
    case 1:
    case 22: g_SkipActive = 0; return kCommandStop;
    case 2:
    case 3:
    case 14:
    case 15:
    case 16:
    case 32:
    case 53: g_ScriptRunnable = 0; break;
    case 4:
        g_Effects[7].param = -1;
        g_KeyboardChoice = -1;
        g_ScriptRunnable = 0;
        g_Effects[9].kind = 1;
        break;
    case 12: viewerButton = EffectRecord{30, 30, 0, 200, 120, 30, 255, before, 1, viewerButton.rate}; break;
    case 20: g_Effects[9].kind = 1; break;
    case 30:
        g_AutoActive = 0;
        g_SkipActive = 0;
        g_ScriptRunnable = 0;
        break;
    case 31: ClearMenuTables(); break;
    default: break;
    }
    return kCommandContinue;
}

int32_t Cmd_ResetMenu(CommandArguments&) {
    StateLockGuard hold;
    HoverHighlightOff();
    ClearMenuTables();
    return kCommandContinue;
}
