#include "commands/cmd_menu.h"

#include "archive/image_archive.h"
#include "archive/system_files.h"
#include "common/main_window.h"
#include "common/rand15.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "render/layers.h"
#include "scene/choice_state.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "scene/window_state.h"
#include "screens/flowchart.h"
#include "screens/hotspot_menu.h"
#include "screens/menu_actions.h"
#include "screens/menu_script.h"
#include "screens/option_screen.h"
#include "screens/prompt.h"
#include "script/save_state.h"

#include <cstring>

namespace {

void HoverHighlightOff() { g_Effects[7].kind = 0; }

void ClearMenuTables() {
    std::memset(g_MenuItems, 0, sizeof g_MenuItems);
    std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
}

// The menu entry runs with the tables as the mode leaves them; records 9 and 11 keep `rerun`, the entry a
// restored game runs again.
void OpenMenu(int32_t entry, int32_t rerun) {
    StateLockGuard hold;
    if (g_GameMode == kModeTempMovieMenu) {
        // The movie menu keeps its first item and object (the movie's own frame and button).
        std::memset(&g_MenuItems[1], 0, sizeof g_MenuItems - sizeof g_MenuItems[0]);
        std::memset(&g_MenuObjects[1], 0, sizeof g_MenuObjects - sizeof g_MenuObjects[0]);
    } else {
        HoverHighlightOff();
    }
    g_Effects[9].param = rerun;
    g_Effects[11].param = rerun;
    RunMenuScript(entry, 0);
}

constexpr int32_t kViewerFadeRate = 4500;
constexpr int32_t kChartFadeRate = 4500;
constexpr int32_t kCustomMenuCoverRate = 2800;
constexpr uint32_t kCommandOptionScreen = 40062;
// ＳＰＥＣＩＡＬ: the menu bar's label that asks the alternative title prompt.
constexpr const char* kAltTitleLabel = "\x82\x72\x82\x6f\x82\x64\x82\x62\x82\x68\x82\x60\x82\x6b";

} // namespace

namespace {

// The switch of SetMode, true for the message modes 1 and 22. Under skip those open the gate (the run stops there
// and the next frame goes on); the chart's mode 53 keeps it.
bool SwitchMode(int32_t mode, bool skipping) {
    const int32_t before = g_GameMode;
    g_GameMode = mode;
    EffectRecord& viewerButton = g_Effects[13];
    viewerButton.kind = 0;
    switch (mode) {
    case 0:
    case 25: HoverHighlightOff(); break;
    case 1:
    case 22:
        g_SkipActive = 0;
        if (skipping) g_ScriptRunnable = 1;
        return true;
    case 53:
        if (!skipping) g_ScriptRunnable = 0;
        break;
    case 2:
    case 3:
    case 14:
    case 15:
    case 16:
    case 32: g_ScriptRunnable = 0; break;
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
    return false;
}

} // namespace

int32_t Cmd_SetMode(CommandArguments& args) {
    StateLockGuard hold;
    return SwitchMode(args.a[0], false) ? kCommandStop : kCommandContinue;
}

int32_t Cmd_ResetMenu(CommandArguments&) {
    StateLockGuard hold;
    HoverHighlightOff();
    ClearMenuTables();
    return kCommandContinue;
}

int32_t Cmd_SetMenu(CommandArguments& args) {
    OpenMenu(args.a[0], args.a[0]);
    return kCommandStop;
}

int32_t Cmd_SetRandMenu(CommandArguments& args) {
    const int64_t first = args.a[0], last = args.a[1];
    // The last entry comes out only when the generator gives its largest value.
    const int64_t entry = first + int64_t(Rand15()) * (last - first) / kRand15Max;
    OpenMenu(Saturate32(entry), args.a[0]);
    return kCommandStop;
}

int32_t Cmd_SetButton(CommandArguments& args) {
    std::memset(g_Buttons, 0, sizeof g_Buttons);
    for (int i = 0; i < kButtonCount && i < kArgIntSlots && args.a[i] != 0; ++i) g_Buttons[i].picture = args.a[i];
    g_TargetScript = 0;
    return kCommandContinue;
}

int32_t Cmd_EraseButton(CommandArguments&) {
    StateLockGuard hold;
    std::memset(g_Buttons, 0, sizeof g_Buttons);
    EffectRecord& viewerButton = g_Effects[13];
    g_GameMode = viewerButton.param;
    viewerButton.kind = 0;
    if (g_TargetScript != 0) {
        // A picture of the list is up: back to the scene's background by the viewer's own cross-fade.
        ReadScreenImage(g_IncomingLayer, 0, g_BackgroundPicture);
        EffectRecord& change = g_Effects[2];
        change.kind = kKindTimedCrossFade;
        change.level = 0;
        change.rate = kViewerFadeRate;
        StartEffectClock();
        g_ActiveEffect = 2;
        g_TargetScript = 0;
    }
    return kCommandContinue;
}

int32_t Cmd_SetModeEx(CommandArguments& args) {
    const int32_t kind = args.a[0], entry = args.a[1];
    if (kind != 0 && kind != 1) return kCommandContinue;
    StateLockGuard hold;
    if (entry != 0) LoadProcessMenuScript(entry);
    // The display form lets the script run on while it shows; so does a menu no click could ever leave.
    const bool waits = kind == 0 && ProcessMenuCanBeLeft();
    g_GameMode = waits ? kModeProcessMenu : kModeProcessDisplay;
    if (waits) g_ScriptRunnable = 0;
    return kCommandContinue;
}

int32_t Cmd_SetCstMenuMode(CommandArguments& args) {
    const int32_t entry = args.a[0];
    StateLockGuard hold;
    g_CstMenuMode = CstMenuMode{entry, 2};
    g_WindowPictureRecord.param = entry;
    EffectRecord& cover = g_Effects[10];
    cover.kind = kKindShown;
    cover.level = 255;
    cover.rate = kCustomMenuCoverRate;
    // Started long ago: the covering is complete at the next frame.
    g_EffectStartTime = 0;
    g_Effects[26].level = 0;
    g_ClickWait = 0;
    g_ScriptRunnable = 0;
    g_SkipActive = 0;
    g_AutoActive = 0;
    return kCommandStop;
}

int32_t Cmd_SetChartMode(CommandArguments& args) {
    const int32_t entry = args.a[0], variant = args.a[1];
    EffectRecord& fade = g_Effects[10];
    fade.param = entry;
    fade.height = variant;
    // The window record keeps both for the save files.
    g_Effects[5].width = entry;
    g_Effects[5].srcY = variant;
    {
        StateLockGuard hold;
        if (g_MenuPartsMask != nullptr) std::memset(g_MenuPartsMask, 0, kFrameBytes);
        g_ActiveEffect = kEffectHold;
        g_GameMode = kModeChartFadeIn;
        fade.kind = kKindFadeOut;
        fade.rate = kChartFadeRate;
        if (g_EffectsOff != 0) {
            fade.level = 15;
            EndEffectAtNextStep();
        } else {
            fade.level = 255;
            StartEffectClock();
        }
        g_ScriptRunnable = 0;
        g_ClickWait = 1;
    }
    LoadChartScript(entry);
    return kCommandStop;
}

int32_t Cmd_SetOptionSetup(CommandArguments& args) {
    if (args.a[1] != 0) SetupOptionScreen(args.a[0]);
    return kCommandStop;
}

int32_t Cmd_SetOptionSetting(CommandArguments&) {
    RunMenuCommand(GetMainWindow(), kCommandOptionScreen);
    return kCommandContinue;
}

int32_t Cmd_SetMenubar(CommandArguments& args) {
    g_TargetScript = args.a[0];
    g_SaveMenuLocked = 1;
    SetPromptAltQuit(std::strcmp(args.s[0], kAltTitleLabel) == 0);
    return kCommandContinue;
}

int32_t Cmd_EraseMenubar(CommandArguments&) {
    g_SaveMenuLocked = 0;
    g_TargetScript = 1;
    SetPromptAltQuit(false);
    return kCommandContinue;
}

// Under skip the mode switch ends the run; the caller already holds the lock.
int32_t Skip_SetMode(CommandArguments& args) {
    SwitchMode(args.a[0], true);
    return 16;
}
