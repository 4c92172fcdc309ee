// Fuzz target: the input as the scenario text, run by the skip executor frame by frame until a run ends with the
// text's end or a frame's budget is spent, over a game folder with no archives.
#include "commands/interpreter.h"
#include "commands/skip_executor.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/layers.h"
#include "script/flags.h"
#include "script/save_state.h"
#include "script/script_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_skip_run: %s\n", what);
    std::abort();
}

// Two frames, each a run to its stop. A tenth of the frame budget: a looping input that reads a missing archive at
// every statement would pass the time one input may take under the sanitizers (the whole budget is tested apart).
constexpr int kFrames = 2;
constexpr int kFrameStatements = kSkipRunStatementLimit / 10;

void CheckState() {
    Require(g_ScriptCursor.text == kSysText || g_ScriptCursor.text == kAdvText, "the cursor names no text");
    Require(g_ScriptCursor.offset <= ScriptTextOf(g_ScriptCursor.text).bytes.size(),
            "the cursor lies past the end of its text");
    Require(std::memchr(g_SaveTitle, 0, sizeof g_SaveTitle) != nullptr, "g_SaveTitle is not terminated");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The tiny game folder: empty, so every archive is missing and what the commands write stays in it.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "advengine-fuzz-skip-run";
    std::filesystem::create_directories(folder / "data");
    std::filesystem::current_path(folder);
    platform::headless::SetProgramFolder(folder.string());
    DetectCpuFeatures();
    if (!AllocateLayers()) std::abort();
    CreateStateLock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input starts from the same state, so a finding replays from its file alone.
    std::memset(g_Effects, 0, sizeof g_Effects);
    std::memset(g_Flags, 0, sizeof g_Flags);
    std::memset(g_SaveTitle, 0, sizeof g_SaveTitle);
    g_GameMode = kModeMessage;
    g_ScriptRunnable = 1;
    g_ExitRequested = 0;
    g_InCalledScript = 0;
    g_SavedScriptCursor = SavedScriptCursor{};
    // Fresh vectors of exactly the input's size: a read past the end lands in ASan's red zone, not in capacity.
    g_SysScriptText.bytes = std::vector<uint8_t>(data, data + size);
    g_AdvScriptText.bytes = std::vector<uint8_t>(data, data + size);
    SelectScriptText(kAdvText);
    g_ScriptCursor = ScriptCursor{kAdvText, 0};

    for (int frame = 0; frame < kFrames; ++frame) {
        StateLockGuard hold;
        g_SkipActive = 0;
        for (int run = 0; run < kFrameStatements; ++run) {
            if (ExecuteSkipCommand() == kSkipStop) break;
            CheckState();
        }
        CheckState();
    }
    platform::headless::TakeMessageBoxes();
    return 0;
}
