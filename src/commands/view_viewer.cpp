// The View viewer: the opening scan, the stops and the steps forward and back.
#include "commands/view_viewer.h"

#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "script/statement.h"

#include <cstring>

ViewModeState g_ViewModeState;

namespace {

bool IsStop(int32_t k) { return k >= 0 && k < kViewStopCount; }

} // namespace

bool ParseViewModeScript(int32_t) {
    ViewModeState& v = g_ViewModeState;
    // Cleared first, so no stop or count of an earlier section survives.
    v = ViewModeState{};
    v.active = 1;
    ScriptCursor at = g_ScriptCursor;
    CommandArguments args;
    while (ReadStatement(at, kCheckpointReader, &args)) {
        if (std::strcmp(args.name, "ViewMode") == 0) break;
        if (std::strcmp(args.name, "GetOmake") == 0) {
            const bool holds = OmakeTestHolds(args, args.a[1] > 0 ? &v.unlocked : nullptr);
            // Leaves the scan on the one branch the test selects, so stops on the other are not
            // recorded.
            SkipCursorPast(at, '#', holds ? 1 : 2);
        } else if (std::strcmp(args.name, "View") == 0 && IsStop(args.a[0])) {
            // The cursor already stands behind the View statement; a repeated index keeps its last
            // position.
            v.position[args.a[0]] = at;
            v.present[args.a[0]] = 1;
        }
    }
    return true;
}

void ResetViewMode() { g_ViewModeState = ViewModeState{}; }

void SetViewModeIndex(int32_t k) {
    if (IsStop(k)) g_ViewModeState.current = k;
}

bool ViewModeStepForward() {
    ViewModeState& v = g_ViewModeState;
    // Widened so that the sum cannot overflow; with 3 unlocked, a step from 2 passes and one from
    // 3 is refused.
    if (int64_t(v.steps) + 1 > v.unlocked) return false;
    ++v.steps;
    return true;
}

bool ViewModeStepBack() {
    ViewModeState& v = g_ViewModeState;
    if (v.active == 0 || g_ClickWait <= 0 || g_ActiveEffect != 0 || v.steps <= 0) return false;
    // With current at 5 and stop 4 absent, the search goes on to 3. It writes nothing before a
    // stop is found, so a refusal changes no state.
    int32_t k = v.current - 1;
    while (k >= 0 && v.present[k] == 0) --k;
    if (k < 0) return false;
    StateLockGuard hold;
    SetScriptCursor(v.position[k]);
    v.current = k;
    --v.steps;
    // Opens the gate and ends the click wait, so the script runs again from the restored position.
    g_ScriptRunnable = 1;
    g_ClickWait = 0;
    return true;
}

int32_t Cmd_ViewMode(CommandArguments& args) {
    if (args.a[1] != 0)
        ParseViewModeScript(args.a[0]);
    else
        ResetViewMode();
    return kCommandStop;
}

int32_t Cmd_View(CommandArguments& args) {
    SetViewModeIndex(args.a[0]);
    return kCommandStop;
}
