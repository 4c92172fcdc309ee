#include "screens/menu_script.h"

#include "scene/animations.h"
#include "screens/menu_script_internal.h"
#include "script/flags.h"

#include <cstring>
#include <vector>

namespace menu_script {

namespace {

int32_t g_Slot = 0;

// Where the statements of an open If block are read from.
size_t g_MenuBlockCursor = 0;

bool Named(const Statement& s, const char* name) { return std::strcmp(s.name, name) == 0; }

// The tests of the If openers; an index outside its table makes the test false.
bool CounterTest(int64_t counter, uint32_t value, uint32_t test) {
    switch (test) {
    case 0: return counter < int64_t(value);
    case 1: return counter == int64_t(value);
    case 2: return counter > int64_t(value);
    case 3: return counter >= int64_t(value) && counter != 20;
    default: return false;
    }
}

bool SetTest(uint8_t flag, uint32_t test) { return (test == 0 && flag == 1) || (test == 1 && flag == 0); }

bool IfCounterHolds(const Statement& s) {
    return InTable(s.a[0], kFlagCount) && CounterTest(g_Counters[s.a[0]], s.a[1], s.a[2]);
}
bool IfLCounterHolds(const Statement& s) {
    return InTable(s.a[0], kLongCounterCount) && CounterTest(g_LongCounters[s.a[0]], s.a[1], s.a[2]);
}
bool IfFlagHolds(const Statement& s) { return InTable(s.a[0], kFlagCount) && SetTest(g_Flags[s.a[0]], s.a[1]); }
bool IfOmakeHolds(const Statement& s) {
    return InTable(s.a[0], kUnlockRows) && InTable(s.a[1], kUnlockColumns) &&
           SetTest(g_UnlockFlags[s.a[0]][s.a[1]], s.a[2]);
}

// The openers a block counts while it skips, with their tests; IfLCounter opens blocks only at the top level.
struct Opener {
    const char* name;
    bool (*holds)(const Statement&);
};
constexpr Opener kNestedOpeners[] = {{"IfCounter", IfCounterHolds}, {"IfFlag", IfFlagHolds}, {"IfOmake", IfOmakeHolds}};

const Opener* NestedOpener(const Statement& s) {
    for (const Opener& opener : kNestedOpeners)
        if (Named(s, opener.name)) return &opener;
    return nullptr;
}

// Inside a block only these run; every other name is ignored there.
constexpr const char* kBlockCommands[] = {
    "SetMenu",     "SetMenu_Flg", "SetMenu_Cnt",  "SetValue",       "SetLoadMenu", "SetExtraMenu",
    "SetFrame",    "SetFile",     "SetRbutton",   "SetSkip",        "SetObject",   "SetObjectEx",
    "WriteObject", "LineSprite",  "LineSpriteEx", "SetAnimeObject",
};

void IfCounter(ScreenScriptRun& run, const Statement& s);
void IfLCounter(ScreenScriptRun& run, const Statement& s);
void IfFlag(ScreenScriptRun& run, const Statement& s);
void IfOmake(ScreenScriptRun& run, const Statement& s);
void BlockMark(ScreenScriptRun&, const Statement&) {}

// The dialect's names in the order they are compared.
constexpr ScreenScriptCommand kMenuCommands[] = {
    {"LoadFile", LoadFile},
    {"SetMenu", SetMenu},
    {"SetMenu_Flg", SetMenuFlg},
    {"SetMenu_Cnt", SetMenuCnt},
    {"QuickLoadMenu", QuickLoadMenu},
    {"SetValue", SetValue},
    {"SetLoadMenu", SetLoadMenu},
    {"SetPageButton", SetPageButton},
    {"SetExtraMenu", SetExtraMenu},
    {"Anime_SetFrame", AnimeSetFrame},
    {"SetFrame", SetFrame},
    {"SetFile", SetFile},
    {"RollAnime", RollAnime},
    {"RollLink", RollLink},
    {"LinkExtraMenu", LinkExtraMenu},
    {"LinkPopUp", LinkPopUp},
    {"SelectAnime", SelectAnime},
    {"SetAnimeParts", SetAnimeParts},
    {"SetRbutton", SetRbutton},
    {"SetSkip", SetSkip},
    {"IfCounter", IfCounter},
    {"IfLCounter", IfLCounter},
    {"IfFlag", IfFlag},
    {"IfOmake", IfOmake},
    {"SetObject", SetObject},
    {"SetObjectEx", SetObjectEx},
    {"WriteObject", WriteObject},
    {"LineSprite", LineSprite},
    {"LineSpriteEx", LineSpriteEx},
    {"SetAnimeObject", SetAnimeObject},
    {"SetTitleAnime", SetTitleAnime},
    {"ObjectFrame", ObjectFrame},
    {"SetMovieModeMenu", SetMovieModeMenu},
    {"SetSymtemMenu", SetSymtemMenu},
    {"SetMovieModeAutoMatic", SetMovieModeAutoMatic},
    {"else", BlockMark},
    {"endif", BlockMark},
};
static_assert(sizeof kMenuCommands / sizeof kMenuCommands[0] == 37);

// The next block statement from the block cursor: its name ends at "(" or ";".
bool ParseMenuCommand(ScreenScriptRun& run, Statement* s) {
    return ReadScreenScriptStatement(*run.text, &g_MenuBlockCursor, run.slots, NameEnd::ParenthesisOrSemicolon, s);
}

void RunBlockStatement(ScreenScriptRun& run, const Statement& s) {
    bool allowed = false;
    for (const char* name : kBlockCommands) allowed = allowed || Named(s, name);
    if (!allowed) return;
    for (const ScreenScriptCommand& command : kMenuCommands)
        if (Named(s, command.name)) command.handler(run, s);
}

// A block and the blocks nested in it, to the endif that closes it. Each open block is either running its
// statements or skipping them; a skipping block counts the openers it passes so that only an else or endif of its
// own level ends the skip. The open blocks are kept on a list, not on the machine stack.
enum class Branch : uint8_t { Run, SkipToElse, SkipToEndif };

void RunBlock(ScreenScriptRun& run, bool holds) {
    std::vector<Branch> open{holds ? Branch::Run : Branch::SkipToElse};
    int64_t depth = 0;
    g_MenuBlockCursor = run.cursor;
    Statement s;
    while (!open.empty() && !run.ended) {
        if (!ParseMenuCommand(run, &s)) {
            run.ended = true;
            break;
        }
        Branch& branch = open.back();
        const Opener* opener = NestedOpener(s);
        if (branch != Branch::Run) {
            if (opener != nullptr) {
                ++depth;
            } else if (Named(s, "endif")) {
                if (depth > 0)
                    --depth;
                else
                    open.pop_back();
            } else if (Named(s, "else") && depth == 0 && branch == Branch::SkipToElse) {
                branch = Branch::Run;
            }
            continue;
        }
        if (Named(s, "else")) {
            branch = Branch::SkipToEndif;
        } else if (Named(s, "endif")) {
            open.pop_back();
        } else if (opener != nullptr) {
            open.push_back(opener->holds(s) ? Branch::Run : Branch::SkipToElse);
        } else {
            RunBlockStatement(run, s);
        }
    }
    run.cursor = g_MenuBlockCursor;
}

void IfCounter(ScreenScriptRun& run, const Statement& s) { RunBlock(run, IfCounterHolds(s)); }
void IfLCounter(ScreenScriptRun& run, const Statement& s) { RunBlock(run, IfLCounterHolds(s)); }
void IfFlag(ScreenScriptRun& run, const Statement& s) { RunBlock(run, IfFlagHolds(s)); }
void IfOmake(ScreenScriptRun& run, const Statement& s) { RunBlock(run, IfOmakeHolds(s)); }

} // namespace

int32_t CurrentSlot() { return g_Slot; }

} // namespace menu_script

bool RunMenuScriptText(const ScreenScript& script, int32_t slot) {
    using namespace menu_script;
    const int32_t outer = g_Slot;
    g_Slot = slot;
    RunScreenScript(script, kScreenScriptSlots, kMenuCommands, sizeof kMenuCommands / sizeof kMenuCommands[0]);
    g_Slot = outer;
    return true;
}

bool RunMenuScript(int32_t entry, int32_t slot) {
    ScreenScript script;
    if (!OpenScreenScript(entry, &script)) return false;
    return RunMenuScriptText(script, slot);
}

bool SetupAnimation(int32_t slot, int32_t entry) {
    if (slot < 0 || slot >= kSpriteAnimationCount) return false;
    RunMenuScript(entry, slot);
    g_AnimationBlits[slot].scriptEntry = entry;
    return true;
}
