// Fuzz target: the screen scripts and the save fields the menus read. The input is an unscrambled data06.odn
// whose entries each run as a menu script, as a chart, custom menu and hot-spot menu (each then hovered, clicked and
// composed), as a choice-window script (composed, hovered and clicked), as an option script and as a window layout
// (its side menu pointed at and the window composed), and it is also the slot file the load labels and the hovered
// slot's date and thumbnail are read from.
#include "archive/file_keys.h"
#include "archive/save_slots.h"
#include "archive/screen_script.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "render/layers.h"
#include "scene/adv_compositor.h"
#include "scene/glyph_rasterizer.h"
#include "scene/menu_state.h"
#include "screens/choice_window.h"
#include "screens/custom_menu.h"
#include "screens/flowchart.h"
#include "screens/hotspot_menu.h"
#include "screens/menu_script.h"
#include "screens/option_screen.h"
#include "screens/save_menu.h"
#include "screens/window_buttons.h"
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
        return AllocateLayers() && AllocateWindowPlanes();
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
    std::memset(g_WindowLayout, 0, sizeof g_WindowLayout);
    std::memset(g_WindowParts, 0, sizeof g_WindowParts);
}

// Each entry as the message window's layout, with the window and its buttons shown and the side menu pointed at.
void RunWindowLayouts(ScreenScript& script) {
    for (int32_t entry = 0; entry < kMostEntries && FindScreenScriptEntry(script.text, entry, &script.start); ++entry) {
        RunWindowLayoutScriptText(script);
        g_Effects[5].kind = g_Effects[16].kind = 1;
        g_Effects[16].param = 1;
        for (const int32_t point : {0, 700, 799, -5}) UpdateSideMenu(point, 600 - point);
        ComposeAdvFrame();
    }
    std::memset(g_Effects, 0, sizeof g_Effects);
}

// Points the screens' own tables name (a corner and the middle of their first element), then fixed ones.
void Points(int32_t x, int32_t y, int32_t w, int32_t h, void (*act)(int32_t, int32_t)) {
    const int64_t at[][2] = {{x, y}, {int64_t(x) + w / 2, int64_t(y) + h / 2}, {0, 0}, {400, 300}, {799, 599}};
    for (const auto& p : at) act(int32_t(p[0]), int32_t(p[1]));
}

void RunScreens(const ScreenScript& script) {
    g_ClickWait = 1;
    for (int32_t mode : {kModeChart, kModeChartLinked, kModeChartView}) {
        LoadChartScriptText(script);
        g_GameMode = mode;
        const ChartRecord& node = g_ChartObjects[0];
        Points(node.x, node.y, node.width, node.height, [](int32_t x, int32_t y) {
            if (g_GameMode == kModeChartView) {
                ChartEndMouseMove(x, y);
                ChartEndClick(x, y, 0);
            } else {
                ChartMouseMove(x, y);
                ChartClick(x, y, g_GameMode == kModeChart ? 1 : 0);
            }
        });
        g_GameMode = mode;
        ComposeChartScreen();
    }
    g_Effects[10].kind = 0;
    LoadCustomMenuScriptText(script);
    const CustomMenuArea& area = g_CustomMenuAreas[0];
    Points(area.x, area.y, area.width, area.height, [](int32_t x, int32_t y) {
        CustomMenuMouseMove(x, y);
        CustomMenuClick(x, y);
    });
    ComposeCustomMenu();
    LoadProcessMenuScriptText(script);
    const HotSpotArea& spot = g_HotSpotProcesses[0].areas[0];
    Points(spot.x, spot.y, spot.width, spot.height, [](int32_t x, int32_t y) {
        ProcessMenuMouseMove(x, y);
        ProcessMenuClick(x, y);
    });
    ComposeProcessMenu();
    g_GameMode = 0;
    std::memset(g_Effects, 0, sizeof g_Effects);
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
    for (int32_t entry = 0; entry < kMostEntries && FindScreenScriptEntry(script.text, entry, &script.start); ++entry) {
        RunMenuScriptText(script, entry % 6);
        RunScreens(script);
    }
    RunChoiceWindows(script);
    // The option dialect over the same entries, and its compositor over what they placed.
    for (int32_t entry = 0; entry < kMostEntries && FindScreenScriptEntry(script.text, entry, &script.start); ++entry) {
        RunOptionScriptText(script);
        ComposeOptionScreen();
    }
    RunWindowLayouts(script);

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
