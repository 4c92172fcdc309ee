/*
 * Moves the script between pages, waits, positions and whole scripts. The place in the script is
 * shared state: the cursor, the scene number, the message index and the command counter, which
 * have to change together. Page waits and timed waits close the g_ScriptRunnable gate, while loads
 * and calls select a text and jump in it. A call saves the whole place in one slot, and CP_End
 * restores it. The Skip_ handlers do the same work with less waiting.
 */
#include "commands/cmd_flow.h"

#include "archive/system_files.h"
#include "archive/system_ini.h"
#include "commands/cmd_menu.h"
#include "commands/interpreter.h"
#include "common/backlog.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/volumes.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <cstring>

namespace {

bool Skipping() { return g_SkipActive != 0 || platform::IsCtrlDown(); }

// The read flag is keyed by scene and message index, so this has to run before EnterScript
// overwrites both.
void MarkCurrentMessageRead() { SetReadFlag(g_SceneNumber, g_MessageIndex, 1); }

// The page-wait marker (record 7) starts its blink now.
void StartPageMarker() {
    EffectRecord& marker = g_Effects[7];
    marker.height = GetScreenWidth() == 640 ? 24 : 32;
    marker.param = int32_t(platform::TimeGetTime());
    marker.kind = kKindShown;
}

void EnterScript(int32_t number) {
    g_CommandCounter = 0;
    g_MessageIndex = 0;
    g_SceneNumber = number;
    JumpToScript(number);
}

// The current message's voice plays out before auto mode goes on, when its character's voice is heard.
bool MessageWaitsForItsVoice() {
    const BacklogRecord& current = g_Backlog[0];
    if (current.voiceNumber == 0 || g_AutoWaitVoice == 0) return false;
    const int32_t character = current.voiceCharacter;
    const int32_t switches = int32_t(sizeof g_SoundSettings.voiceOn);
    // A character outside the switch table counts as not heard, so the page gets a delay from its
    // text length. The bound is a byte count and equals the number of switches only while each is
    // one byte.
    return character >= 0 && character < switches && g_SoundSettings.voiceOn[character] != 0;
}

// Without skipping, a page always ends normally. Under skip, modes above kModeMessageAll stop the
// run, and an unread message in message mode leaves the skip when g_SkipReadOnly is 1.
int32_t PageEndResult() {
    if (!Skipping()) return kCommandPageEnd;
    if (g_GameMode > kModeMessageAll) return kCommandStop;
    if (g_GameMode == kModeMessage && !IsCurrentMessageRead() && g_SkipReadOnly == 1) return kCommandLeaveSkip;
    return kCommandPageEnd;
}

} // namespace

// Each speed has a floor up to 22 cells, and its formula meets that floor at 22: for speed 1, 22 *
// 75 - 50 = 1600, and 23 cells give 1675. Change floor and slope together, or the delay jumps
// there.
int32_t AutoDelayForCells(int32_t cells, int32_t autoSpeed) {
    switch (autoSpeed) {
    case 1: return cells <= 22 ? 1600 : cells * 75 - 50;
    case 2: return cells <= 22 ? 2400 : cells * 125 - 350;
    default: return cells <= 22 ? 800 : (cells + 10) * 25;
    }
}

void StartPageAutoDelay() {
    g_SoundSettings.autoDelay = 0;
    if (!MessageWaitsForItsVoice()) g_SoundSettings.autoDelay = AutoDelayForCells(g_Effects[6].height, g_AutoSpeed);
    // A start time of 0 means no timer is running; one already running keeps its start.
    if (g_SoundSettings.autoTimerStart == 0) g_SoundSettings.autoTimerStart = platform::TimeGetTime();
}

int32_t Cmd_MoveAll(CommandArguments& args) {
    const int32_t clicks = args.a[0];
    g_ClickWait = clicks;
    const int32_t mode = g_GameMode;
    if (mode == 0 || mode == 1 || mode == 12 || mode == 13) {
        // A menu-state hook ran here too; it did nothing.
        StartPageMarker();
    }
    StartPageAutoDelay();
    g_ScriptRunnable = 0;
    // Without clicks to wait for, the gate closed just above is opened again, so the script runs
    // on.
    if (clicks == 0) {
        g_ScriptRunnable = 1;
        g_ClickWait = 0;
    }
    return PageEndResult();
}

int32_t Cmd_SetWait(CommandArguments& args) {
    if (Skipping()) return kCommandContinue;
    EffectRecord& wait = g_Effects[12];
    wait.kind = kKindSetWait;
    // Stores the deadline, not the duration: at clock 10,000 an argument of 500 gives 10,500. The
    // unsigned sum wraps along with the clock.
    wait.level = int32_t(platform::TimeGetTime() + uint32_t(args.a[0]));
    g_ActiveEffect = 12;
    // Must be saved before g_GameMode becomes kModeTimedWait below.
    g_PrevGameMode = g_GameMode;
    g_ScriptRunnable = 0;
    // An argument of 0 leaves the current click wait as it is.
    if (args.a[1] != 0) g_ClickWait = args.a[1];
    g_GameMode = kModeTimedWait;
    return kCommandContinue;
}

int32_t Cmd_LoadScript(CommandArguments& args) {
    if (IsAdvScriptSelected() == kAdvText && g_GameMode == kModeMessage) MarkCurrentMessageRead();
    EnterScript(args.a[0]);
    return kCommandStop;
}

int32_t Cmd_SkipScript(CommandArguments& args) {
    SkipToNthChar('%', args.a[0]);
    // Each '%' opens a statement, so the counter advances by as many as the cursor passes.
    g_CommandCounter += args.a[0];
    return kCommandStop;
}

int32_t Cmd_SetScriptPos(CommandArguments& args) {
    const int32_t wanted = args.a[0];
    JumpToScript(g_SceneNumber);
    g_CommandCounter = 0;
    // Positions count from 1; 0 or less means the start of the script, where the cursor already
    // is.
    if (wanted <= 0) return kCommandContinue;
    // Statement by statement, names only, to the wanted SetScriptPos; the cursor then rests on its "(".
    const ScriptCursor start = g_ScriptCursor;
    const std::vector<uint8_t>& bytes = ScriptTextOf(start.text).bytes;
    static const char kName[] = "SetScriptPos";
    const size_t nameLength = sizeof kName - 1;
    size_t at = start.offset;
    int32_t found = 0, counted = 0;
    while (true) {
        while (at < bytes.size() && bytes[at] != '%') ++at;
        // Running out of text, here or while looking for "(", ends the search with the cursor
        // still at the start.
        if (at >= bytes.size()) break;
        size_t name = ++at;
        while (at < bytes.size() && bytes[at] != '(') ++at;
        if (at >= bytes.size()) break;
        ++counted;
        // The length check comes first, so the comparison stays inside the text, and found grows
        // only on a full match. In "%A()%SetScriptPos(1)" position 1 is found with counted at 2,
        // as the target counts too.
        if (at - name == nameLength && std::memcmp(&bytes[name], kName, nameLength) == 0 && ++found == wanted) {
            g_ScriptCursor.offset = uint32_t(at);
            g_CommandCounter = counted;
            return kCommandContinue;
        }
    }
    // Fewer than wanted: the script starts again from its beginning.
    return kCommandContinue;
}

int32_t Cmd_CallScript(CommandArguments& args) {
    // Cursor and counters are saved before anything below overwrites them. There is one slot, so a
    // second call before CP_End replaces the first return place.
    g_SavedScriptCursor = SavedScriptCursor{true, g_ScriptCursor};
    g_CallReturnState = CallReturnState{g_SceneNumber, g_CommandCounter, g_MessageIndex};
    g_MessageIndex = 0;
    g_InCalledScript = 1;
    SelectScriptText(kAdvText);
    JumpToScript(args.a[0]);
    FindCheckpoint(args.a[1]);
    g_SceneNumber = args.a[0];
    g_CommandCounter = 0;
    return kCommandContinue;
}

int32_t Cmd_CP_End(CommandArguments&) {
    // Outside a called script, or in another mode, nothing is restored and the saved place stays.
    if (g_GameMode != kModeMessageAll || g_InCalledScript == 0) return kCommandStop;
    // The system text becomes current, and the cursor goes back where the call was made, in its own text.
    SelectScriptText(kSysText);
    if (g_SavedScriptCursor.valid) g_ScriptCursor = g_SavedScriptCursor.cursor;
    g_InCalledScript = 0;
    g_SavedScriptCursor = SavedScriptCursor{};
    g_SceneNumber = g_CallReturnState.sceneNumber;
    g_CommandCounter = g_CallReturnState.commandCounter;
    g_MessageIndex = g_CallReturnState.messageIndex;
    return kCommandStop;
}

int32_t Cmd_ReleaseScript(CommandArguments&) {
    // Only the flag is cleared: the running script goes on, and CP_End no longer returns to the
    // caller.
    g_InCalledScript = 0;
    return kCommandStop;
}

int32_t Cmd_LoadAdvScript(CommandArguments& args) {
    std::memset(g_Backlog, 0, sizeof g_Backlog);
    SelectScriptText(kAdvText);
    EnterScript(args.a[0]);
    return kCommandStop;
}

int32_t Cmd_LoadSysScript(CommandArguments& args) {
    // The test reads the mode and the selected text, both changed below, so it has to come first.
    if (g_GameMode == kModeMessage && IsAdvScriptSelected() == kAdvText) MarkCurrentMessageRead();
    SelectScriptText(kSysText);
    g_GameMode = kModeAfterSwitch;
    EnterScript(args.a[0]);
    return kCommandContinue;
}

int32_t Cmd_ReadScript(CommandArguments& args) {
    StateLockGuard hold;
    // A count of 0 or less runs nothing; a large one is cut to kReadScriptLimit.
    const int32_t count = args.a[0] < kReadScriptLimit ? args.a[0] : kReadScriptLimit;
    for (int32_t i = 0; i < count; ++i) ExecuteAdvCommand();
    // Closes the gate whatever the commands just run left in it.
    g_ScriptRunnable = 0;
    return kCommandStop;
}

// Under skip the page wait is set but no auto-advance delay is timed; the run stops here.
int32_t Skip_MoveAll(CommandArguments& args) {
    const int32_t clicks = args.a[0];
    g_ClickWait = clicks;
    g_ScriptRunnable = 0;
    // The marker is left out only when g_SkipReadOnly is set and the message has been read.
    if (g_SkipReadOnly == 0 || !IsCurrentMessageRead()) StartPageMarker();
    // No click awaited: the gate opens, else the next frame would find nothing to click through.
    if (clicks == 0) g_ScriptRunnable = 1;
    return 16;
}

// The history stays: a skip through a script load keeps the log of what was skipped.
int32_t Skip_LoadAdvScript(CommandArguments& args) {
    // As in Cmd_LoadAdvScript, the message being left is not marked read.
    SelectScriptText(kAdvText);
    EnterScript(args.a[0]);
    return 16;
}
