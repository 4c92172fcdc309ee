// Fuzz target: a scenario text from any bytes run through the interpreter, up to 2,000 statements, on the headless
// backend with no archives; the movie-script commands nest runs, scan for markers and index slots and lists.
#include "commands/interpreter.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/ambient_slots.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMostStatements = 2000;

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_moviescript: %s\n", what);
    std::abort();
}

void ClearState() {
    std::memset(g_Effects, 0, sizeof g_Effects);
    std::memset(g_Flags, 0, sizeof g_Flags);
    std::memset(g_Counters, 0, sizeof g_Counters);
    for (int32_t slot = 0; slot < kAmbientSlotTotal; ++slot) ReleaseAmbientSlot(slot);
    std::memset(g_AmbientSlots, 0, sizeof g_AmbientSlots);
    g_TempMovieState = TempMovieState{};
    g_SelectPlayState = SelectPlayState{};
    g_TempMovieReturnSet = 0;
    CloseJpegMovie();
    g_ActiveEffect = 0;
    g_ScriptRunnable = 1;
    g_ClickWait = 0;
    g_GameMode = kModeMessage;
    g_ExitRequested = 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::headless::ResetBackend();
    DetectCpuFeatures();
    if (!AllocateLayers()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearState();
    // Exactly the input's size: a read past the end lands in ASan's red zone.
    g_SysScriptText.bytes = std::vector<uint8_t>(data, data + size);
    g_AdvScriptText.bytes = std::vector<uint8_t>(data, data + size);
    SelectScriptText(size > 0 && (data[0] & 1) != 0 ? kAdvText : kSysText);
    for (int run = 0; run < kMostStatements; ++run) {
        // Waits and screens would hold the script: each statement runs as if they had ended.
        g_ScriptRunnable = 1;
        if (g_GameMode >= kModeOptionScreen) g_GameMode = kModeMessage;
        ExecuteAdvCommand();
        {
            StateLockGuard hold;
            StepActiveEffect();
        }
        Require(g_ScriptCursor.offset <= ScriptTextOf(g_ScriptCursor.text).bytes.size(),
                "the cursor lies past the end of its text");
        if (ScriptByteAt(g_ScriptCursor) < 0) break;
    }
    platform::headless::TakeMessageBoxes();
    return 0;
}
