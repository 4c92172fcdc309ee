/*
 * Passes menu commands and the voice replay to handlers in a shared table, answering false while a
 * handler is null.
 */
#include "screens/menu_actions.h"

MenuActions g_MenuActions;

bool RunMenuCommand(platform::WindowHandle window, uint32_t id) {
    return g_MenuActions.handleMenuCommand != nullptr && g_MenuActions.handleMenuCommand(window, id);
}

bool RunReplayCurrentVoice() {
    return g_MenuActions.replayCurrentVoice != nullptr && g_MenuActions.replayCurrentVoice();
}
