#include "scene/menu_state.h"

MenuItemRecord g_MenuItems[kMenuItemCount];
PartRecord g_MenuObjects[kMenuObjectCount];
ObjectMoveRecord g_ObjectMoves[kMenuObjectCount];
RollRecord g_RollRecords[kRollRecordCount];
LinkRecord g_LinkRecords[kLinkRecordCount];
TitleAnimeRecord g_TitleAnimes[kTitleAnimeCount];
ButtonEntry g_Buttons[kButtonCount];
int32_t g_PrevGameMode;
int32_t g_TargetScript;
int32_t g_PendingLoadSlot;
int32_t g_PromptPrevMode;
int32_t g_ChartReturnMode;
CstMenuMode g_CstMenuMode;
uint8_t g_FullLogScreenReady;
uint8_t g_SkipDisabled;
uint8_t g_SystemLocked;

bool HasFullLogScreen() { return g_FullLogScreenReady != 0; }

// The game shows no menu bar, so the text names nothing visible; only the script number matters.
bool SetTitleMenuItemText(const char*, int32_t script) {
    g_TargetScript = script;
    return true;
}
