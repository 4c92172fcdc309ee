// Fuzz target: a script text from any bytes, read by every statement reader and walked by the cursor movers (the
// View scan and steps among them); its picture-part and animation statements run on their fuzzed arguments, each
// followed by an animation and effect step, and a frame is composed from what they leave.
#include "commands/command_table.h"
#include "commands/view_viewer.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/types.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/layers.h"
#include "render/part_planes.h"
#include "scene/adv_compositor.h"
#include "scene/animations.h"
#include "scene/effects.h"
#include "scene/free_parts.h"
#include "scene/layer_copies.h"
#include "script/flags.h"
#include "script/save_state.h"
#include "script/script_text.h"
#include "script/statement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_statement: %s\n", what);
    std::abort();
}

// Operands for the movers, taken from the input's last bytes backwards: the head, where an index lives, is
// left to the text.
class Operands {
public:
    Operands(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return size_ == 0 ? uint8_t(0) : data_[size_ - 1 - next_++ % size_]; }
    int32_t Small() { return int8_t(Byte()); }
    int32_t Any() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return int32_t(v);
    }
    // Mostly small and negative counts, now and then any 32-bit one.
    int32_t Count() { return (Byte() & 7) == 0 ? Any() : Small(); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t next_ = 0;
};

void CheckArguments(const CommandArguments& args, const StatementRules& rules) {
    Require(std::memchr(args.name, 0, rules.nameLimit + 1) != nullptr, "the name runs past the reader's limit");
    for (int i = 0; i < kArgStringSlots; ++i) {
        Require(std::memchr(args.s[i], 0, kArgStringSize) != nullptr, "a string is not terminated within its slot");
        if (i >= rules.stringSlots) Require(args.s[i][0] == 0, "a string slot the reader does not use was filled");
    }
}

// Every statement of the text from its start, by one reader's rules.
void ReadEveryStatement(const StatementRules& rules) {
    const size_t size = ScriptTextOf(kSysText).bytes.size();
    ScriptCursor at{kSysText, 0};
    CommandArguments args;
    for (size_t n = 0; n <= size; ++n) {
        // A NUL left from the last statement must not stand in for one the reader forgot.
        std::memset(&args, 0xA5, sizeof args);
        const ScriptCursor before = at;
        if (!ReadStatement(at, rules, &args)) {
            Require(at.text == before.text && at.offset == before.offset, "a failed read moved the cursor");
            return;
        }
        Require(at.offset < size && ScriptByteAt(at) == ';', "a read did not stop on its semicolon");
        // Else the interpreter would read the same statement for ever.
        Require(at.offset > before.offset, "a read did not move the cursor forward");
        CheckArguments(args, rules);
    }
}

void CheckCursor() {
    Require(g_ScriptCursor.text == kSysText || g_ScriptCursor.text == kAdvText, "the cursor names no text");
    Require(g_ScriptCursor.offset <= ScriptTextOf(g_ScriptCursor.text).bytes.size(),
            "the cursor lies past the end of its text");
    Require(std::memchr(g_SaveTitle, 0, sizeof g_SaveTitle) != nullptr, "g_SaveTitle is not terminated");
}

void RequireUnmoved(const ScriptCursor& before, const char* what) {
    Require(g_ScriptCursor.text == before.text && g_ScriptCursor.offset == before.offset, what);
}

// The View scan leaves the cursor; a back step may only move it to a stop the scan recorded.
void ScanAndStepTheViewer(Operands& ops) {
    const ScriptCursor before = g_ScriptCursor;
    ParseViewModeScript(0);
    RequireUnmoved(before, "the View scan moved the cursor");
    SetViewModeIndex(ops.Small());
    g_ClickWait = 1;
    g_ActiveEffect = 0;
    for (int i = 0; i < (ops.Byte() & 3); ++i) ViewModeStepForward();
    ViewModeStepBack();
    ResetViewMode();
    g_ClickWait = 0;
}

void MoveTheCursor(Operands& ops) {
    SelectScriptText(ops.Byte() & 1);
    for (int step = 0; step < 8; ++step) {
        const ScriptCursor before = g_ScriptCursor;
        switch (ops.Byte() % 7) {
        case 0:
            if (!JumpToScript(ops.Count())) RequireUnmoved(before, "a refused JumpToScript moved the cursor");
            break;
        case 1:
            if (!SkipScriptCommands(ops.Count()))
                RequireUnmoved(before, "a refused SkipScriptCommands moved the cursor");
            break;
        case 2: {
            const uint8_t ch = ops.Byte();
            if (!SkipToNthChar(ch, ops.Count())) RequireUnmoved(before, "a refused SkipToNthChar moved the cursor");
            break;
        }
        case 3: FindCheckpoint(ops.Small()); break;
        case 4: FastForwardToEndSkip(); break;
        case 5: SelectScriptText(ops.Byte() & 1); break;
        case 6: ScanAndStepTheViewer(ops); break;
        }
        CheckCursor();
    }
}

// The commands of the picture parts and animations; each works on records and planes the compositor reads.
constexpr const char* kPartCommands[] = {
    "SetBuffer",        "CreateFreeSpace",  "SetFreeParts", "EraseFreeParts", "SetObjParts",
    "SetObjPartsLst",   "EraseObjParts",    "MoveObjParts", "StartAnime",     "StopAnime",
    "LoadAnimeFile",    "LoadAnimeBuffer",  "Anime_Setup",  "Anime_Srart",    "Anime_Wait",
    "StartPatrsEffect", "StartObjectAnime", "SetSpriteEx",  "SetEffect",
};
// Enough to combine a few commands; each composed frame blends whole layers.
constexpr int kMostPartCommands = 16;

bool IsPartCommand(const char* name) {
    for (const char* part : kPartCommands)
        if (std::strcmp(name, part) == 0) return true;
    return false;
}

void ClearScene() {
    std::memset(g_Effects, 0, sizeof g_Effects);
    std::memset(g_AnimationSlots, 0, sizeof g_AnimationSlots);
    std::memset(g_AnimationRecords, 0, sizeof g_AnimationRecords);
    std::memset(g_AnimationBlits, 0, sizeof g_AnimationBlits);
    g_FreeParts = FreePartsRecord{};
    FreePlanePair(g_FreeSpace);
    FreePlanePair(g_ObjParts);
    g_ActiveEffect = 0;
    g_ScriptRunnable = 1;
    g_GameMode = 0;
}

// The game folder holds no archives: the readers refuse, and the records and planes the commands set are what
// the frame is composed from.
void RunPartCommands() {
    ClearScene();
    const size_t size = ScriptTextOf(kSysText).bytes.size();
    ScriptCursor at{kSysText, 0};
    CommandArguments args;
    int ran = 0;
    for (size_t n = 0; n <= size && ran < kMostPartCommands; ++n) {
        if (!ReadStatement(at, kAdvReader, &args)) break;
        if (!IsPartCommand(args.name)) continue;
        FindAdvCommand(args.name)(args);
        ++ran;
        StateLockGuard hold;
        UpdateAnimationSlots();
        StepActiveEffect();
    }
    // One composed frame of what the commands left: each blends whole layers, which would otherwise take most of
    // an input's time; a state a later command undoes is still reached by the inputs that end on it.
    {
        StateLockGuard hold;
        ComposeAdvFrame();
        ComposeSnapshotFrame();
    }
    platform::headless::TakeMessageBoxes();
    g_ExitRequested = 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DetectCpuFeatures();
    if (!AllocateLayers()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input starts from the same state, so a finding replays from its file alone.
    std::memset(g_Flags, 0, sizeof g_Flags);
    std::memset(g_SaveTitle, 0, sizeof g_SaveTitle);
    g_SavedScriptCursor = SavedScriptCursor{};
    // Fresh vectors of exactly the input's size: a read past the end lands in ASan's red zone, not in capacity.
    g_SysScriptText.bytes = std::vector<uint8_t>(data, data + size);
    g_AdvScriptText.bytes = std::vector<uint8_t>(data, data + size);

    for (const StatementRules* rules : {&kAdvReader, &kSkipReader, &kCheckpointReader, &kFastForwardReader})
        ReadEveryStatement(*rules);

    RunPartCommands();
    Operands ops(data, size);
    MoveTheCursor(ops);
    return 0;
}
