/*
 * Handles the script's system statements: resets, window title and labels, openings through the
 * shell, the skip and menu switches, and quitting. g_ExitRequested is a shared gate: once it is
 * set, the URL, explorer and end-of-game handlers do nothing. The handlers that open something set
 * g_ScriptRunnable after the call.
 */
#include "commands/cmd_system.h"

#include "archive/system_ini.h"
#include "archive/system_files.h"
#include "common/main_window.h"
#include "common/start_guard_table.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/text_copy.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "render/presenter.h"
#include "scene/menu_state.h"
#include "screens/game_reset.h"
#include "screens/prompt.h"

int32_t Cmd_Reset(CommandArguments&) {
    ResetGameState();
    return kCommandContinue;
}

int32_t Cmd_Release(CommandArguments&) {
    ResetSceneState();
    return kCommandContinue;
}

int32_t Cmd_SetInitialize(CommandArguments& args) {
    CopyText100(g_WindowTitle, args.s[0]);
    // Label 0 comes from s[1], since s[0] is the title, so four strings are read in all.
    for (int label = 0; label < 3; ++label) CopyTextBounded(g_SoundChannelLabels[label], 256, args.s[label + 1]);
    g_ScriptRunnable = 1;
    return kCommandContinue;
}

namespace {
constexpr uint32_t kUrlPauseMs = 100;
} // namespace

int32_t Cmd_OpenFile(CommandArguments& args) {
    platform::ShellOpen(GetMainWindow(), platform::ShellRequest::OpenFile, args.s[0]);
    g_ScriptRunnable = 1;
    return kCommandContinue;
}

// The browser comes up over a game that has left full screen and is minimised.
int32_t Cmd_SetURL(CommandArguments& args) {
    if (g_ExitRequested != 0) return kCommandContinue;
    if (g_FullScreen != 0) {
        // Held only for the mode change: its scope ends before the shell call and the pause.
        StateLockGuard hold;
        LeaveFullScreenMinimised(GetMainWindow());
    }
    platform::ShellOpen(GetMainWindow(), platform::ShellRequest::OpenUrl, args.s[0]);
    platform::Sleep(kUrlPauseMs);
    g_ScriptRunnable = 1;
    return kCommandContinue;
}

int32_t Cmd_OpenExplore(CommandArguments& args) {
    if (g_ExitRequested != 0) return kCommandContinue;
    OpenExploreOnDiscThroughTable(args.s[0]);
    g_ScriptRunnable = 1;
    return kCommandContinue;
}

int32_t Cmd_System_Skip(CommandArguments& args) {
    if (args.a[0] == 0) {
        g_SkipDisabled = 1;
        g_AutoActive = 0;
        g_SkipActive = 0;
    } else {
        // Only lifts the ban; auto and skip modes cleared by an earlier 0 are not turned back on.
        g_SkipDisabled = 0;
    }
    return kCommandContinue;
}

int32_t Cmd_System_Lock(CommandArguments&) {
    g_SystemLocked = 1;
    return kCommandStop;
}

int32_t Cmd_System_UnLock(CommandArguments&) {
    g_SystemLocked = 0;
    return kCommandStop;
}

// A non-zero argument requests the exit without asking; zero opens the quit question, unless a
// prompt is already up or the window is minimised.
int32_t Cmd_Game_END(CommandArguments& args) {
    if (g_ExitRequested != 0) return kCommandContinue;
    if (args.a[0] != 0) {
        g_ExitRequested = 1;
    } else if (g_GameMode != kModePrompt && !platform::IsMinimised(GetMainWindow())) {
        OpenConfirmPrompt(kPromptQuit, 0);
    }
    return kCommandContinue;
}

// Under skip the end of the game stops the run only when it asks or ends; passed over, the run goes on.
int32_t Skip_Game_END(CommandArguments& args) {
    // Worked out before Cmd_Game_END runs, because that call can set g_ExitRequested. With
    // argument 1 and no exit pending this is false and the result is 16; read afterwards, it would
    // be true and give 1.
    const bool passedOver = g_ExitRequested != 0 ||
                            (args.a[0] == 0 && (g_GameMode == kModePrompt || platform::IsMinimised(GetMainWindow())));
    Cmd_Game_END(args);
    return passedOver ? 1 : 16;
}
