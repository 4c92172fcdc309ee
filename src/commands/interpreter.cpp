/*
 * Runs the script one statement a tick in normal play and in a bounded loop while skipping.
 * RunScriptTick tests mode and gate, then calls ExecuteAdvCommand, which reads at g_ScriptCursor,
 * finds the handler by name and returns its step result; in a skip run that result decides whether
 * the loop goes on. g_ScriptRunnable is the gate: a tick that starts with it at 0 reads nothing.
 */
#include "commands/interpreter.h"

#include "archive/system_files.h"
#include "commands/cmd_moviescript.h"
#include "commands/command_table.h"
#include "common/state.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "platform/runner.h"
#include "platform/window.h"
#include "scene/effects.h"
#include "scene/mouse_modes.h"
#include "script/flags.h"
#include "script/statement.h"

#include <cstdio>
#include <string>

void TraceStatement(uint8_t text, const CommandArguments& args) {
    std::string line = text == kAdvText ? "adv " : "sys ";
    line += args.name;
    // The longest value, " -2147483648", takes 12 characters and the terminator, so 16 is enough.
    char number[16];
    for (int i = 0; i < kArgIntSlots; ++i) {
        std::snprintf(number, sizeof number, " %d", args.a[i]);
        line += number;
    }
    for (int i = 0; i < kArgStringSlots; ++i) {
        line += " \"";
        line += args.s[i];
        line += '"';
    }
    platform::TraceLine(line.c_str());
}

void StopAtTextEnd() {
    g_ScriptCursor.offset = uint32_t(ScriptTextOf(g_ScriptCursor.text).bytes.size());
    g_ScriptRunnable = 0;
}

namespace {

bool IsScreenWithoutScript(int32_t mode) {
    return mode == kModeOptionScreen || mode == kModeSaveMenu || mode == kModeLoadMenu;
}

} // namespace

int32_t ExecuteAdvCommand() {
    if (IsScreenWithoutScript(g_GameMode)) return kCommandContinue;
    CommandArguments args;
    if (!ReadStatement(g_ScriptCursor, kAdvReader, &args)) {
        StopAtTextEnd();
        return kCommandStop;
    }
    ++g_CommandCounter;
    if (platform::TraceEnabled()) TraceStatement(g_ScriptCursor.text, args);
    AdvCommandHandler handler = FindAdvCommand(args.name);
    // An unknown name ends a skip run for this frame, but its statement is already read, so the
    // next tick goes on behind it.
    return handler != nullptr ? handler(args) : kCommandStop;
}

bool RunScriptTick() {
    ResetMovieScriptBudget();
    int32_t mode = g_GameMode;
    if (mode == kModeOptionScreen || mode == kModePrompt || g_ScriptRunnable == 0) return true;
    if (g_TempMovieState.active != 0 && (g_Effects[1].kind & (0x800 | 0x1000)) != 0) TickJpegMovieCounters();
    bool ctrl = platform::IsCtrlDown();
    bool skipping = g_SkipActive != 0 || ctrl;
    if (!skipping || g_GameMode > kModeMessageAll) {
        ExecuteAdvCommand();
        return true;
    }
    // Ctrl alone must not run past an unread message that waits for a click when only read text
    // may be skipped.
    if (!IsCurrentMessageRead() && g_SkipReadOnly == 1 && ctrl && g_ClickWait != 0) return true;
    for (int run = 0; run < kSkipRunStatementLimit; ++run) {
        switch (ExecuteAdvCommand()) {
        case kCommandContinue:
            // The loop does not test the gate again, so after Continue the next statement is read
            // in any case.
            if (g_ScriptRunnable == 0) FinishActiveEffectForSkip();
            break;
        case kCommandStop:
            if (g_ScriptRunnable == 0) FinishActiveEffectForSkip();
            return true;
        case kCommandLeaveSkip:
            // A menu-state hook ran here too; it did nothing.
            g_SkipActive = 0;
            return true;
        case kCommandPageEnd: HandleLeftClick(SkipClickX(), 0); return true;
        default: break;
        }
    }
    return true;
}
