/*
 * Connects the lower layers to functions they cannot call by name. One call registers the mouse
 * handlers of each group of modes, assigns a compositor to ranges of game modes and fills four
 * tables of function pointers. Everything is plain assignment or registration with fixed values,
 * and the game state itself is not touched here.
 */
#include "app/engine_tables.h"

#include "app/backlog_paging.h"
#include "app/choice_input.h"
#include "app/key_hook.h"
#include "app/menu_commands.h"
#include "app/menu_input.h"
#include "app/mouse_input.h"
#include "app/start_guard.h"
#include "common/key_hook_table.h"
#include "common/start_guard_table.h"
#include "common/state.h"
#include "render/render_thread.h"
#include "scene/adv_compositor.h"
#include "scene/effects.h"
#include "screens/choice_window.h"
#include "screens/custom_menu.h"
#include "screens/flowchart.h"
#include "screens/full_log.h"
#include "screens/game_reset.h"
#include "screens/hotspot_menu.h"
#include "screens/menu_actions.h"
#include "screens/option_input.h"
#include "screens/option_screen.h"
#include "screens/prompt.h"
#include "screens/save_menu.h"
#include "screens/save_restore.h"

void FillEngineTables() {
    RegisterMessageMouseModes();
    RegisterMenuMouseModes();
    RegisterFullLogMouseMode();
    RegisterSaveMenuMouseModes();
    RegisterChartMouseModes();
    RegisterCustomMenuMouseMode();
    RegisterProcessMenuMouseMode();
    RegisterPromptMouseMode();
    RegisterChoiceMouseModes();
    RegisterOptionMouseMode();

    // Every mode below the option screen is the adventure scene; the save menu draws the modes nobody else does.
    SetModeCompositor(kModeMessage, kModeOptionScreen - 1, &ComposeAdvFrame);
    // Both ends of a range are included, so a single mode is named twice and the scene's range
    // stops one below this one.
    SetModeCompositor(kModeOptionScreen, kModeOptionScreen, &ComposeOptionScreen);
    // The chart owns two separate ranges of modes, both drawn by the same compositor.
    SetModeCompositor(kModeChartFadeIn, kModeChartLinked, &ComposeChartScreen);
    SetModeCompositor(kModeChartFade, kModeChartView, &ComposeChartScreen);
    SetModeCompositor(kModeFullLog, kModeFullLog, &ComposeFullLogScreen);
    SetModeCompositor(kModeProcessMenu, kModeProcessDisplay, &ComposeProcessMenu);
    SetModeCompositor(kModeSelectWindow, kModeSelectWindow, &ComposeSelectScreen);
    SetModeCompositor(kModeCustomMenu, kModeCustomMenu, &ComposeCustomMenu);
    SetModeCompositor(kModePrompt, kModePrompt, &ComposePromptScreen);
    SetFallbackCompositor(&DrawSaveMenu);

    // These tables are filled by position: the order must follow the fields of the struct, as
    // swapping two functions of the same signature would still compile.
    g_EffectHandOffs = EffectHandOffs{&ResetGameState, &RestoreGameFromSlot, &RestoreGameFromFile,
                                      &LoadCustomMenuScript, &LoadChartScript};
    // The first entry is the dispatcher for all numbered menu commands, so screens can trigger a
    // command by its id.
    g_MenuActions = MenuActions{&HandleMenuCommand, &ReplayCurrentVoice};
    g_KeyHookTable = KeyHookTable{&InstallKeyboardHook, &SetAltLock};
    g_StartGuardTable = StartGuardTable{&OpenExploreOnDisc};
}
