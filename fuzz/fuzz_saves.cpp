// Fuzz target: the save files. The input, padded or cut to each format's size, is restored as a slot file and as
// the quick file in a small game of its own, and runs as a SaveMenuScript over the save screens.
#include "archive/save_slots.h"
#include "archive/screen_script.h"
#include "common/state.h"
#include "platform/files.h"
#include "render/layers.h"
#include "scene/glyph_rasterizer.h"
#include "screens/game_reset.h"
#include "screens/save_menu.h"
#include "screens/save_restore.h"
#include "script/script_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A scenario text of two scenes, as held in memory, so the restore has scenes to resume in.
void LoadScenario() {
    static const char kText[] = "0000000000000000"
                                "0000000100000010"
                                "00000000ffffffff"
                                "%Nop(0);%Nop(1);%SetNameWindow(2);%SetMessage(\"ab\",1,2,3);%SetCVEx(4,5,6);%Nop(3);";
    g_AdvScriptText.bytes.assign(kText, kText + sizeof kText - 1);
    SelectScriptText(kAdvText);
}

bool SetUpOnce() {
    static const bool ready = [] {
        platform::CreateDirectory("data");
        InitTextRenderer(0);
        return AllocateLayers() && InitSaveSystem(0, 1);
    }();
    return ready;
}

void WriteSized(const char* path, const uint8_t* data, size_t size, uint64_t bytes) {
    std::vector<uint8_t> file(size_t(bytes), 0);
    std::memcpy(file.data(), data, std::min<size_t>(size, file.size()));
    platform::WriteFileReplacing(path, file.data(), file.size());
}

} // namespace

// The files are written into the current folder, which scripts/fuzz.sh makes the target's own run folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!SetUpOnce()) return 0;
    LoadScenario();
    ResetGameState();
    WriteSized("data\\save03.odn", data, size, kSaveSlotFileBytes);
    RestoreGameFromSlot(3);
    ResetGameState();
    WriteSized(kQuickSavePath, data, size, kQuickSaveFileBytes);
    RestoreGameFromFile(kQuickSavePath);
    ScreenScript script;
    script.text.assign(data, data + size);
    RunSaveMenuScriptText(script, kModeMessage);
    g_ExitRequested = 0;
    return 0;
}
