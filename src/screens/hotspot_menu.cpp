// The ProcessMenuScript dialect of the hot-spot menu.
#include "screens/hotspot_menu.h"

#include "script/flags.h"

#include <cstring>

// The loader clears these tables and the highlights, and the script handlers below fill them.
// Hover, click and the compositor in the input code then read them.
HotSpotProcess g_HotSpotProcesses[kHotSpotProcessCount];
HotSpotSprite g_HotSpotSprites[kHotSpotSpriteCount];
HotSpotHighlight g_HotSpotHover;
HotSpotHighlight g_HotSpotAct;
// Minus one matches no process, so the first process hovered after a load counts as a change and
// gets its roll picture read.
int32_t g_HotSpotHovered = -1;
int32_t g_HotSpotCurrentTrack = -1;

namespace {

using Statement = ScreenScriptStatement;

int32_t Value(uint32_t number) { return int32_t(number); }

// Takes six arguments in a row starting at `first`, in the field order of HotSpotCell. The caller
// must leave room for `first + 5`.
HotSpotCell CellAt(const Statement& s, int first) {
    return HotSpotCell{Value(s.a[first]),     Value(s.a[first + 1]), Value(s.a[first + 2]),
                       Value(s.a[first + 3]), Value(s.a[first + 4]), Value(s.a[first + 5])};
}

// The index is compared unsigned, so a negative number from a script turns into a huge one and
// gives null too. Handlers drop a statement whose process is null.
HotSpotProcess* Process(uint32_t index) {
    return index < uint32_t(kHotSpotProcessCount) ? &g_HotSpotProcesses[index] : nullptr;
}

// Sets the type back to a script, so SetSoundMode, SetPageMove and SetFlagMode must come after it
// for the same process. Mouse areas, act and roll cells are not touched.
void CreateProcess(ScreenScriptRun&, const Statement& s) {
    if (HotSpotProcess* p = Process(s.a[0])) {
        p->type = kHotSpotScript;
        p->target = Value(s.a[1]);
        p->highlight = CellAt(s, 2);
    }
}

// Fills the first unused of the process's 16 areas, so repeated statements add rectangles. With
// all 16 in use, a further one is dropped.
void SetMouseArea(ScreenScriptRun&, const Statement& s) {
    HotSpotProcess* p = Process(s.a[4]);
    if (p == nullptr) return;
    for (HotSpotArea& area : p->areas) {
        if (area.used != 0) continue;
        area = HotSpotArea{1, Value(s.a[0]), Value(s.a[1]), Value(s.a[2]), Value(s.a[3])};
        return;
    }
}

void SetSoundMode(ScreenScriptRun&, const Statement& s) {
    if (HotSpotProcess* p = Process(s.a[0])) {
        p->type = kHotSpotTrack;
        p->target = Value(s.a[1]);
    }
}

// Only the type changes. The script to run is still the target that CreateProcess stored.
void SetPageMove(ScreenScriptRun&, const Statement& s) {
    if (HotSpotProcess* p = Process(s.a[0])) p->type = kHotSpotPage;
}

// Other kinds, like an unset flag, switch the process off.
void SetFlagMode(ScreenScriptRun&, const Statement& s) {
    // The flag is tested when the statement runs, not at the click, so the script has to be run
    // again to take in a later change. Type 0 makes the hit test pass over the process.
    if (HotSpotProcess* p = Process(s.a[0])) p->type = FlagOrUnlockSet(s.a[1], s.a[2]) ? kHotSpotGatedExit : 0;
}

void SetSelectAct(ScreenScriptRun&, const Statement& s) {
    if (HotSpotProcess* p = Process(s.a[6])) {
        p->act = CellAt(s, 0);
        p->actUsed = 1;
    }
}

void SetSelectRollBuff(ScreenScriptRun&, const Statement& s) {
    if (HotSpotProcess* p = Process(s.a[6])) p->roll = HotSpotRoll{1, CellAt(s, 0)};
}

// The picture number comes first, which moves the cell to arguments 1 to 6 and the process index
// to 7, one later than in SetSelectRollBuff.
void SetSelectRollFile(ScreenScriptRun&, const Statement& s) {
    if (HotSpotProcess* p = Process(s.a[7])) {
        p->roll = HotSpotRoll{16, CellAt(s, 1)};
        p->rollPicture = Value(s.a[0]);
    }
}

// Sprites take free entries in script order, and the compositor draws them in that order, so a
// later sprite covers an earlier one where they overlap.
void SetSpriteParts(ScreenScriptRun&, const Statement& s) {
    for (HotSpotSprite& sprite : g_HotSpotSprites) {
        if (sprite.used != 0) continue;
        sprite = HotSpotSprite{CellAt(s, 0), 1};
        return;
    }
}

constexpr ScreenScriptCommand kProcessMenuCommands[] = {
    {"CreateProcess", CreateProcess},
    {"SetMouseArea", SetMouseArea},
    {"SetSoundMode", SetSoundMode},
    {"SetPageMove", SetPageMove},
    {"SetFlagMode", SetFlagMode},
    {"SetSelectAct", SetSelectAct},
    {"SetSelectRoll_Buff", SetSelectRollBuff},
    {"SetSelectRoll_File", SetSelectRollFile},
    {"SetSpriteParts", SetSpriteParts},
};

} // namespace

bool LoadProcessMenuScriptText(const ScreenScript& script) {
    // Clearing must come before the run: SetMouseArea and SetSpriteParts look for unused entries,
    // and leftovers from the last menu would stay active and use them up.
    std::memset(g_HotSpotProcesses, 0, sizeof g_HotSpotProcesses);
    std::memset(g_HotSpotSprites, 0, sizeof g_HotSpotSprites);
    g_HotSpotHover = HotSpotHighlight{};
    g_HotSpotAct = HotSpotHighlight{};
    g_HotSpotHovered = -1;
    g_HotSpotCurrentTrack = -1;
    RunScreenScript(script, kScreenScriptSlots, kProcessMenuCommands,
                    sizeof kProcessMenuCommands / sizeof kProcessMenuCommands[0]);
    return true;
}

bool LoadProcessMenuScript(int32_t entry) {
    ScreenScript script;
    // The archive is opened before anything is cleared, so a failure leaves the previous menu as
    // it was.
    if (!OpenScreenScript(entry, &script)) return false;
    return LoadProcessMenuScriptText(script);
}
