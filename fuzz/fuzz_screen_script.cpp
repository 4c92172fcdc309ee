// Fuzz target: the screen scripts and the save fields the menus read. The input is an unscrambled data06.odn
// whose entries each run as a menu script, as a choice-window script (composed, hovered and clicked) and as an
// option script, and it is also the slot file the load labels and the hovered slot's date and thumbnail are read
// from.
#include "archive/file_keys.h"
#include "archive/save_slots.h"
#include "archive/screen_script.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "render/layers.h"
#include "scene/glyph_rasterizer.h"
#include "scene/menu_state.h"
#include "screens/choice_window.h"
#include "screens/menu_script.h"
#include "screens/option_screen.h"
#include "screens/save_menu.h"
#include "served_files.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMostEntries = 32;

bool SetUpOnce() {
    static const bool ready = [] {
        platform::CreateDirectory("data");
        InitTextRenderer(0);
        return AllocateLayers();
    }();
    return ready;
}

void ClearTables() {
    std::memset(g_MenuItems, 0, sizeof g_MenuItems);
    std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
    std::memset(g_ObjectMoves, 0, sizeof g_ObjectMoves);
    std::memset(g_RollRecords, 0, sizeof g_RollRecords);
    std::memset(g_LinkRecords, 0, sizeof g_LinkRecords);
    std::memset(g_TitleAnimes, 0, sizeof g_TitleAnimes);
}

// The bytes as the archive file, scrambled, for the choice window's reader; each entry laid out, drawn and pointed
// at inside and outside its areas.
void RunChoiceWindows(const ScreenScript& script) {
    std::vector<uint8_t> file(script.text);
    for (size_t i = 0; i < file.size(); ++i) file[i] ^= ScriptArchiveKey(uint32_t(i));
    const ServedFiles served({{"data06.odn", file.data(), file.size()}});
    size_t start = 0;
    for (int32_t entry = 0; entry < kMostEntries && FindScreenScriptEntry(script.text, entry, &start); ++entry) {
        LoadSelectWindowScript(entry, 0);
        ComposeSelectScreen();
        for (const int32_t point : {0, 100, 399, 650, -5}) SelectMouseMove(point, 600 - point);
        SelectClick(400, 300);
        ComposeSelectScreen();
    }
}

} // namespace

// The game files made from the input are read from memory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!SetUpOnce()) return 0;
    ClearTables();
    ScreenScript script;
    script.text.assign(data, data + size);
    for (int32_t entry = 0; entry < kMostEntries && FindScreenScriptEntry(script.text, entry, &script.start); ++entry)
        RunMenuScriptText(script, entry % 6);
    RunChoiceWindows(script);
    // The option dialect over the same entries, and its compositor over what they placed.
    for (int32_t entry = 0; entry < kMostEntries && FindScreenScriptEntry(script.text, entry, &script.start); ++entry) {
        RunOptionScriptText(script);
        ComposeOptionScreen();
    }

    // The same bytes as a slot file, cut or padded to the slots' size, which is the only size read.
    std::vector<uint8_t> save(data, data + size);
    save.resize(kSaveSlotFileBytes);
    {
        const ServedFiles served({{"data\\save00.odn", save.data(), save.size()}});
        ScreenScript label;
        const std::string statement = "%SetLoadMenu(10,20,0,3);$";
        label.text.assign(statement.begin(), statement.end());
        RunMenuScriptText(label, 0);
        DrawSaveSlotDate(0, g_GlyphCanvas, GlyphMaskPlane());
    }
    platform::headless::TakeMessageBoxes();
    return 0;
}
