/*
 * Turns a layout script into the records that hit testing reads: the command table maps statement
 * names to handlers, which copy a statement's numbers into g_WindowLayout, g_WindowParts or an
 * effect record. Loading clears the old records and allocates the planes before the script runs.
 * Afterwards UpdateSideMenu switches the marked buttons on and off as the pointer enters or leaves
 * the side panel. The record numbers must agree with those in window_button_input.cpp.
 */
#include "screens/window_buttons.h"

#include "common/effect_records.h"
#include "common/state_lock.h"

#include <iterator>

namespace {

using Statement = ScreenScriptStatement;

constexpr int kLayoutWindow = 0;
constexpr int kLayoutSubWindow = 1;
constexpr int kLayoutIcon = 14;
constexpr int kLayoutNamePosition = 16;
constexpr int kLayoutSideMenu = 17;
constexpr int kLayoutSideParts = 18;
constexpr int kLayoutSideLock = 19;
// This number and the next index g_Effects; the kLayout numbers index g_WindowLayout.
constexpr int kNameRecord = 8;
constexpr int kQuickSaveNoticeRecord = 25;
constexpr int32_t kIconCells = 4;

// Reads the script's unsigned number as signed, so 4294967295 means -1.
int32_t Value(uint32_t number) { return int32_t(number); }
// The script counts source rows from 1; row 0 becomes -1, which the clipped blit leaves out.
int32_t RowFromOne(uint32_t number) { return int32_t(uint32_t(uint64_t(int64_t(Value(number)) - 1))); }

// A button with a normal and a highlighted picture, both rows counted from 1.
void Button(int record, const Statement& s, int32_t enabled) {
    WindowButton& b = g_WindowLayout[record];
    PlaceAndSource(b, s);
    // Must follow PlaceAndSource to have the last word on srcY: script row 195 is stored as 194.
    b.srcY = RowFromOne(s.a[5]);
    b.hoverSrcX = Value(s.a[6]);
    b.hoverSrcY = RowFromOne(s.a[7]);
    b.enabled = enabled;
}

// The record number is a template argument, so one body serves many statements under the table's
// handler signature. Pictures are enabled at once; a menu button takes `enabled` from its ninth
// number, and 0 places it without letting it be hit.
template <int Record> void WindowPicture(ScreenScriptRun&, const Statement& s) { Button(Record, s, 1); }
template <int Record> void MenuButton(ScreenScriptRun&, const Statement& s) { Button(Record, s, Value(s.a[8])); }

void SetWindowMenuQSave(ScreenScriptRun& run, const Statement& s) {
    MenuButton<4>(run, s);
    // Record 25's kind is what kNeedsQuickButtons tests, so a ninth number of 0 also fails every
    // row that has that bit.
    g_Effects[kQuickSaveNoticeRecord].kind = Value(s.a[8]);
}

void SetWindowMenuIcon(ScreenScriptRun&, const Statement& s) {
    WindowButton& icon = g_WindowLayout[kLayoutIcon];
    PlaceAndSource(icon, s);
    // The icon has no highlight, so the hover fields hold animation values; record 14 must not be
    // treated as an ordinary button.
    icon.hoverSrcX = Value(s.a[6]); // frames per cell
    icon.hoverSrcY = 0;             // frame counter
    icon.cell = 0;
    icon.countOrState = kIconCells;
    icon.enabled = 1;
}

void SetQSaveMessage(ScreenScriptRun&, const Statement& s) { PlaceAndSource(g_Effects[kQuickSaveNoticeRecord], s); }

void SetFontPositionStatement(ScreenScriptRun&, const Statement& s) { SetFontPosition(Value(s.a[0]), Value(s.a[1])); }

void SetNamePosition(ScreenScriptRun&, const Statement& s) {
    WindowButton& place = g_WindowLayout[kLayoutNamePosition];
    // The layout record and effect record 8 get the same position and must stay in step.
    place.x = g_Effects[kNameRecord].x = Value(s.a[0]);
    place.y = g_Effects[kNameRecord].y = Value(s.a[1]);
    place.enabled = 1;
}

void SetWindowParts(ScreenScriptRun&, const Statement& s) {
    // The index comes from the script; compared unsigned, one test also rejects negative numbers.
    if (s.a[6] >= uint32_t(kWindowPartCount)) return;
    WindowButton& part = g_WindowParts[s.a[6]];
    PlaceAndSource(part, s);
    part.enabled = 1;
}

void CreateSideMenu(ScreenScriptRun&, const Statement& s) {
    WindowButton& side = g_WindowLayout[kLayoutSideMenu];
    PlaceAndSource(side, s);
    side.open = 0;
    side.countOrState = Value(s.a[6]); // the panel is drawn while open
    side.enabled = 1;
}

void CreateSideParts(ScreenScriptRun&, const Statement& s) {
    WindowButton& parts = g_WindowLayout[kLayoutSideParts];
    PlaceAndSource(parts, s);
    parts.enabled = 1;
}

void SetSideMenuLock(ScreenScriptRun&, const Statement& s) {
    WindowButton& lock = g_WindowLayout[kLayoutSideLock];
    PlaceAndSource(lock, s);
    lock.hoverSrcX = Value(s.a[6]);
    lock.hoverSrcY = Value(s.a[7]);
    lock.enabled = 1;
    lock.countOrState = 0;
}

// The button shows only with the side menu; its creator must come first, since creating it enables it again.
template <int Record> void SideMenuButton(ScreenScriptRun&, const Statement&) {
    // UpdateSideMenu looks for this mark and rewrites `enabled` on its calls, so the value given
    // by the creating statement stops counting.
    g_SideMenuMarks[Record] = 1;
    g_WindowLayout[Record].enabled = 0;
}

// A SideMenu_ entry must carry the same record number as the statement that creates its button, as
// SAVE does with 2.
constexpr ScreenScriptCommand kWindowLayoutCommands[] = {
    {"SetWindowPos", WindowPicture<kLayoutWindow>},
    {"SetWindowSub", WindowPicture<kLayoutSubWindow>},
    {"SetWindowMenu_SAVE", MenuButton<2>},
    {"SetWindowMenu_LOAD", MenuButton<3>},
    {"SetWindowMenu_QSAVE", SetWindowMenuQSave},
    {"SetWindowMenu_QLOAD", MenuButton<5>},
    {"SetWindowMenu_OPTION", MenuButton<6>},
    {"SetWindowMenu_ERASE", MenuButton<7>},
    {"SetWindowMenu_EXIT", MenuButton<8>},
    {"SetWindowMenu_VOICE", MenuButton<9>},
    {"SetWindowMenu_AUTO", MenuButton<10>},
    {"SetWindowMenu_SKIP", MenuButton<11>},
    {"SetWindowMenu_LOG", MenuButton<12>},
    {"SetWindowMenu_ICON", SetWindowMenuIcon},
    {"SetQSaveMessage", SetQSaveMessage},
    {"SetFontPosition", SetFontPositionStatement},
    {"SetNamePosition", SetNamePosition},
    {"SetWindowParts", SetWindowParts},
    {"CreateSideMenu", CreateSideMenu},
    {"CreateSideParts", CreateSideParts},
    {"SetSideMenu_Lock", SetSideMenuLock},
    {"SideMenu_SAVE", SideMenuButton<2>},
    {"SideMenu_LOAD", SideMenuButton<3>},
    {"SideMenu_QSAVE", SideMenuButton<4>},
    {"SideMenu_QLOAD", SideMenuButton<5>},
    {"SideMenu_OPTION", SideMenuButton<6>},
    {"SideMenu_ERASE", SideMenuButton<7>},
    {"SideMenu_EXIT", SideMenuButton<8>},
    {"SideMenu_VOICE", SideMenuButton<9>},
    {"SideMenu_AUTO", SideMenuButton<10>},
    {"SideMenu_SKIP", SideMenuButton<11>},
    {"SideMenu_LOG", SideMenuButton<12>},
    {"SideMenu_LOCK", SideMenuButton<kLayoutSideLock>},
};

} // namespace

void RunWindowLayoutScriptText(const ScreenScript& script) {
    RunScreenScript(script, kScreenScriptSlots, kWindowLayoutCommands, std::size(kWindowLayoutCommands));
}

bool LoadWindowLayoutScript(int32_t entry) {
    // Clearing before the script is opened means a failed load leaves no buttons of the previous
    // layout behind.
    ClearWindowLayout();
    // The planes come first, so a later picture has somewhere to go even when the script is missing.
    AllocateWindowPlanes();
    ScreenScript script;
    if (!OpenScreenScript(entry, &script)) return false;
    RunWindowLayoutScriptText(script);
    return true;
}

bool UpdateSideMenu(int32_t x, int32_t y) {
    // Taken here, whereas the loader relies on its caller; the buttons and the panel's open state
    // change together under it.
    StateLockGuard hold;
    WindowButton& side = g_WindowLayout[kLayoutSideMenu];
    if (side.enabled == 0) return false;
    const bool over = x >= side.x && int64_t(x) <= int64_t(side.x) + side.width && y >= side.y &&
                      int64_t(y) <= int64_t(side.y) + side.height;
    // The condition covers both tests: a lock state of 1 gives 1 even with the pointer outside the
    // panel.
    const int32_t open = over || g_WindowLayout[kLayoutSideLock].countOrState != 0 ? 1 : 0;
    for (int i = 0; i < kWindowLayoutCount; ++i)
        if (g_SideMenuMarks[i] == 1) g_WindowLayout[i].enabled = open;
    side.open = open;
    return true;
}
