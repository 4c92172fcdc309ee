// The system and scenario script texts, the script cursor and the routines that move it.
#pragma once
#include "common/types.h"

#include <cstdint>
#include <vector>

// One script archive held whole: the unscrambled index, then every script's text back to back.
struct ScriptText {
    std::vector<uint8_t> bytes;
};

constexpr uint8_t kSysText = 0;
constexpr uint8_t kAdvText = 1;

// A read position: which text and the offset in it. The cursor may lie in a text other than the selected one.
struct ScriptCursor {
    uint8_t text;
    uint32_t offset;
};

struct SavedScriptCursor {
    bool valid; // false: none saved
    ScriptCursor cursor;
};

extern ScriptText g_SysScriptText;
extern ScriptText g_AdvScriptText;
extern uint8_t g_AdvScriptSelected;
extern ScriptCursor g_ScriptCursor;
extern SavedScriptCursor g_SavedScriptCursor;
extern int32_t g_SceneNumber;
extern int32_t g_CommandCounter;
extern int32_t g_MessageIndex;

// The position a call returns to (the cursor itself is g_SavedScriptCursor).
struct CallReturnState {
    int32_t sceneNumber;
    int32_t commandCounter;
    int32_t messageIndex;
};
extern CallReturnState g_CallReturnState;
// 1 while a call is open.
extern uint8_t g_InCalledScript;
// The statement count a MoveAllB wait goes back to once its click comes; 0 while none waits.
extern int32_t g_MoveAllBRewind;

const ScriptText& ScriptTextOf(uint8_t which);
// The byte at a position, or -1 at and past the end of its text.
int ScriptByteAt(const ScriptCursor& cursor);

bool LoadScriptTexts();
bool SelectScriptText(uint8_t which);
uint8_t IsAdvScriptSelected();
bool FreeScriptTexts();

// Script n is in the index of that text.
bool ScriptExists(uint8_t which, int32_t n);
// The cursor movers report false when they refused and left the cursor where it was.
bool JumpToScript(int32_t n);
bool SkipScriptCommands(int32_t n);
bool SetScriptCursor(const ScriptCursor& position);
bool SkipToNthChar(uint8_t ch, int32_t n);
int32_t FindCheckpoint(int32_t k);
bool RestoreScriptCursor();
// Runs forward over the next EndSkip; false when the text ends, or kStatementRunBound statements pass, before one.
constexpr int kFastForwardStatementLimit = kStatementRunBound;
bool FastForwardToEndSkip();
// The flag-list test of GetFlag (and GetMultiFlag from a2): holds when every slot from `first` up to the first
// one <= 0 names a flag that is 1, so an empty list holds.
bool FlagTestHolds(const CommandArguments& args, int first = 0);
// The unlock test of GetOmake: a1 = 0 tests column 0 of row a0; otherwise every column from a1 up to the first slot
// <= 0 must be 1. `set` (when given) gains the columns found set.
bool OmakeTestHolds(const CommandArguments& args, int32_t* set = nullptr);
// Moves `at` just past the n-th byte `ch` from it on, within its text; false leaves it.
bool SkipCursorPast(ScriptCursor& at, uint8_t ch, int32_t n);
// A restored game's voice: the arguments of the last SetCVEx before the cursor into history record 1 (voice number,
// character, argument); nothing when there is none.
void RestoreVoiceFromScript();
