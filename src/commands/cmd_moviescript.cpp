#include "commands/cmd_moviescript.h"

#include "archive/system_files.h"
#include "commands/interpreter.h"
#include "common/effect_records.h"
#include "common/rand15.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/ambient_slots.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "platform/clock.h"
#include "render/layers.h"
#include "script/script_text.h"
#include "script/statement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kWaitRecord = 12;

// How deep the nested runs are now, and the statements they may still run in this logic frame: a script that
// starts its own group again cannot overflow the stack or multiply its work.
int g_NestDepth = 0;
int g_NestBudget = kMovieScriptStatementLimit;

class NestedRun {
public:
    NestedRun() : allowed_(g_NestDepth < kMovieScriptNestLimit) {
        if (allowed_) ++g_NestDepth;
    }
    ~NestedRun() {
        if (allowed_) --g_NestDepth;
    }
    NestedRun(const NestedRun&) = delete;
    NestedRun& operator=(const NestedRun&) = delete;
    bool allowed() const { return allowed_; }
    // One more statement of the run; false once the budget is spent.
    static bool Step() {
        if (g_NestBudget <= 0) return false;
        --g_NestBudget;
        return true;
    }

private:
    bool allowed_;
};

bool AtTextEnd() { return ScriptByteAt(g_ScriptCursor) < 0; }

// A statement count from two script values, for the cursor movers (which refuse what the text does not hold).
int32_t Statements(int32_t blocks, int32_t length) {
    return int32_t(std::min<int64_t>(int64_t(blocks) * int64_t(length), INT32_MAX));
}

// trunc(r x count / 32,767) reduced into 0..count - 1.
int32_t ScaledPick(int32_t count) { return int32_t(int64_t(Rand15()) * count / kRand15Max % count); }

// A pass limit below 0 is never met by the wrap count: it ends after the first pass, as the tick already reads it.
void StartPassLoop(int32_t passLimit, int32_t ticksPerPass, int32_t wrapLimit) {
    TempMovieState& t = g_TempMovieState;
    t.passLimit = passLimit < 0 ? 1 : passLimit;
    t.passes = 0;
    t.ticks = 0;
    t.ticksPerPass = ticksPerPass;
    t.wrapCount = -1;
    t.wrapLimit = wrapLimit;
    t.returnCursor = int32_t(g_ScriptCursor.offset);
    t.returnFrame = 0;
    t.active = 1;
    g_TempMovieReturn = g_ScriptCursor;
    g_TempMovieReturnSet = 1;
}

// From the loop start (the cursor is there): past v + 1 markers to variant v + 1, never the one before it again.
void PickNextVariant() {
    SelectPlayState& loop = g_SelectPlayState;
    const int32_t count = std::max(loop.variantCount, 1);
    int32_t pick = ScaledPick(count);
    if (pick == g_SelectPlayLastPick) pick = (pick + 1) % count;
    g_SelectPlayLastPick = pick;
    SkipToNthChar('#', pick + 1);
    g_Effects[1].kind = kKindShown;
}

// The loop is done: on after its MovieScript_EndPlay, with the movie's last frame as the background. Without the
// marker the script goes on at the end of its text, that is, it stops.
int32_t EndVariantLoop() {
    SelectPlayState& loop = g_SelectPlayState;
    loop.loopLimit = 0;
    loop.variantCount = 0;
    ScriptCursor at = g_ScriptCursor;
    CommandArguments args;
    bool found = false;
    while (!found && ReadStatement(at, kAdvReader, &args)) found = std::strcmp(args.name, "MovieScript_EndPlay") == 0;
    if (!found) at.offset = uint32_t(ScriptTextOf(at.text).bytes.size());
    if (g_BackgroundLayer != nullptr) DecodeJpegMovieFrame(g_BackgroundLayer, GetJpegMovieLastFrame());
    loop.active = 0;
    g_Effects[1].kind = kKindShown;
    SetScriptCursor(at);
    return kCommandContinue;
}

// Record 12 waits for an ambient slot to stop; the effect engine ends it.
void StartAmbientWait() {
    EffectRecord& wait = g_Effects[kWaitRecord];
    wait.kind = kKindAmbientWait;
    g_ActiveEffect = kWaitRecord;
    g_ScriptRunnable = 0;
}

} // namespace

void ResetMovieScriptBudget() { g_NestBudget = kMovieScriptStatementLimit; }

int32_t Cmd_InitializeLine(CommandArguments&) {
    ResetAmbientSlots();
    NestedRun nest;
    if (!nest.allowed()) return kCommandStop;
    while (NestedRun::Step())
        if (ExecuteAdvCommand() == kCommandStop) break;
    return kCommandStop;
}

int32_t Cmd_InitializeLineEnd(CommandArguments&) { return kCommandStop; }

int32_t Cmd_SetScriptState(CommandArguments& args) {
    StateLockGuard hold;
    StartPassLoop(args.a[0], args.a[1], args.a[2]);
    g_ScriptRunnable = 0;
    return kCommandStop;
}

int32_t Cmd_RandScriptState(CommandArguments& args) {
    const double span = double(Rand15()) * double(args.a[1]) / double(kRand15Max);
    const double limit = std::trunc(double(args.a[0]) + span);
    StateLockGuard hold;
    StartPassLoop(int32_t(std::clamp(limit, double(INT32_MIN), double(INT32_MAX))), args.a[2], args.a[3]);
    return kCommandStop;
}

int32_t Cmd_MovieScript_SetSound(CommandArguments& args) {
    AddAmbientCandidate(args.a[0], args.a[1], args.a[2], args.a[4], args.s[0], args.a[3]);
    return kCommandContinue;
}

int32_t Cmd_LineStart(CommandArguments& args) {
    PlayAmbientSlot(args.a[0]);
    return kCommandContinue;
}

int32_t Cmd_MovieScript_StopLine(CommandArguments& args) {
    ReleaseAmbientSlot(args.a[0]);
    return kCommandStop;
}

int32_t Cmd_MovieScript_StopALL(CommandArguments&) {
    for (int32_t slot = 0; slot < kAmbientSlotTotal; ++slot) ReleaseAmbientSlot(slot);
    return kCommandStop;
}

int32_t Cmd_MovieScript_Randmize(CommandArguments& args) {
    const int32_t count = args.a[0];
    const int32_t length = args.a[1];
    const int32_t memory = args.a[2];
    if (count <= 0 || length < 0) return kCommandStop;
    int32_t pick = ScaledPick(count);
    const bool kept = memory >= 0 && memory < kRandomPickSlots;
    if (pick == (kept ? g_RandomPickMemory[memory] : 0)) pick = (pick + 1) % count;
    if (kept) g_RandomPickMemory[memory] = pick;
    const ScriptCursor after = g_ScriptCursor;
    {
        NestedRun nest;
        if (nest.allowed()) {
            SkipScriptCommands(Statements(pick, length));
            for (int32_t run = 0; run < length && !AtTextEnd() && NestedRun::Step(); ++run) ExecuteAdvCommand();
        }
    }
    SetScriptCursor(after);
    SkipScriptCommands(Statements(count, length));
    return kCommandStop;
}

int32_t Cmd_MovieScript_SetWait(CommandArguments& args) {
    const int32_t slot = args.a[0];
    // A looping sound never stops by itself: waiting for it would hold the script for ever.
    if (slot >= 0 && slot < kAmbientSlotTotal) {
        const AmbientSlot& s = g_AmbientSlots[slot];
        if (s.buffer != nullptr && s.source != 0 && s.playOnce == 0) return kCommandStop;
    }
    StateLockGuard hold;
    EffectRecord& wait = g_Effects[kWaitRecord];
    wait.param = slot;
    wait.level = 1;
    StartAmbientWait();
    if (args.a[1] != 0) g_ClickWait = args.a[1];
    return kCommandStop;
}

int32_t Cmd_MovieScript_Wait(CommandArguments& args) {
    StateLockGuard hold;
    EffectRecord& wait = g_Effects[kWaitRecord];
    // The time is kept but not read: the wait ends with the slot an earlier MovieScript_SetWait named.
    wait.level = int32_t(platform::TimeGetTime() + uint32_t(args.a[0]));
    wait.rate = 0;
    StartAmbientWait();
    return kCommandStop;
}

int32_t Cmd_MovieScript_SelectPlay(CommandArguments& args) {
    const int32_t count = args.a[1];
    if (count <= 0) return kCommandStop;
    StateLockGuard hold;
    SelectPlayState& loop = g_SelectPlayState;
    loop.active = 1;
    loop.loopStart = g_ScriptCursor;
    loop.iteration = 0;
    loop.loopLimit = args.a[0];
    loop.variantCount = count;
    SkipToNthChar('#', int32_t(int64_t(Rand15()) * 10 % count) + 1);
    return kCommandStop;
}

int32_t Cmd_MovieScript_EndLoop(CommandArguments&) {
    StateLockGuard hold;
    SelectPlayState& loop = g_SelectPlayState;
    if (loop.active == 0) return kCommandStop;
    loop.iteration = loop.iteration < INT32_MAX ? loop.iteration + 1 : INT32_MAX;
    SetScriptCursor(loop.loopStart);
    if (g_MovieLoopFlag != 0)
        loop.iteration = 0;
    else if (loop.iteration >= loop.loopLimit)
        return EndVariantLoop();
    PickNextVariant();
    return kCommandStop;
}

int32_t Cmd_MovieScript_SetReturnFrame(CommandArguments& args) {
    StateLockGuard hold;
    g_TempMovieState.returnFrame = args.a[0];
    return kCommandStop;
}
