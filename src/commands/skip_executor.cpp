/*
 * Applies script statements for the skip run, one a call, from a table that gives each known name
 * a handler and says whether the row ends the run. ExecuteSkipCommand reads at the shared
 * g_ScriptCursor, finds the row through a sorted index of the table, runs its handler and returns
 * a kSkip code that tells the caller whether to go on. Rows reuse a normal command through Normal
 * or AtOnce, or name a Skip_ handler of their own. The cursor, the statement counter, the trace
 * line and the stop at the text's end are shared with the normal interpreter.
 */
#include "commands/skip_executor.h"

#include "commands/cmd_background.h"
#include "commands/cmd_character.h"
#include "commands/cmd_choice.h"
#include "commands/cmd_flags.h"
#include "commands/cmd_flow.h"
#include "commands/cmd_menu.h"
#include "commands/cmd_message.h"
#include "commands/cmd_movie.h"
#include "commands/cmd_parts.h"
#include "commands/cmd_save.h"
#include "commands/cmd_sound.h"
#include "commands/cmd_system.h"
#include "commands/cmd_window.h"
#include "commands/command_table.h"
#include "commands/interpreter.h"
#include "commands/name_lookup.h"
#include "platform/runner.h"
#include "script/statement.h"

namespace {

// A row whose effect is the normal command's: the normal handler, the row's result.
template <AdvCommandHandler Handler> int32_t Normal(CommandArguments& args) {
    // The handler's own result is dropped because it is a step code of the normal interpreter,
    // which the caller of the skip run does not read; whether the run ends is left to the row's
    // stops field.
    Handler(args);
    return kSkipDone;
}

// A row done as the normal command at speed 0 (its at-once path).
template <AdvCommandHandler Handler, int SpeedSlot, int32_t Result> int32_t AtOnce(CommandArguments& args) {
    // The slot must be the speed's place in that command's arguments, which differs by command: 7
    // for SetFreeParts, 2 for SetWindowEx, 0 for SetWindow. A wrong slot would clear another
    // argument and leave the speed as the script gave it. The write comes before the call and
    // touches only the arguments of this one statement.
    args.a[SpeedSlot] = 0;
    Handler(args);
    return Result;
}

// kStops overrides the handler's result, while kGoesOn leaves the decision to it, so a handler in
// a kGoesOn row can still end the run by returning kSkipStop.
constexpr bool kStops = true;
constexpr bool kGoesOn = false;

// Rows may stand in any order, since the lookup sorts pointers to them, but each name may appear
// only once: with two equal names it would not be settled which row is found. Names are compared
// exactly, case included, so FadeOUT and EffectFadeOut must keep their different spelling. Several
// names may share one handler, as the four background changes do.
constexpr SkipCommand kSkipCommandSet[] = {
    // background, screen and fade
    {"SetBackGround", Skip_SetBackGround, kGoesOn},
    {"ChangeBackGround", Skip_SetBackGround, kGoesOn},
    {"EffectBackGround", Skip_SetBackGround, kGoesOn},
    {"ScrollBackGround", Skip_SetBackGround, kGoesOn},
    {"EraseBackGround", Skip_EraseBackGround, kGoesOn},
    {"SetBGRandam", Skip_SetBGRandam, kGoesOn},
    {"StopScreen", Skip_StopScreen, kGoesOn},
    {"FadeOUT", Skip_FadeOUT, kGoesOn},
    {"FadeIN", Skip_FadeIN, kGoesOn},
    {"EffectFadeOut", Skip_EffectFadeOut, kGoesOn},
    {"EffectFadeIn", Skip_EffectFadeIn, kGoesOn},
    // characters
    {"SetCharactor", Skip_SetCharactor, kGoesOn},
    {"ChangeCharactor", Skip_SetCharactor, kGoesOn},
    {"EraseCharactor", Skip_EraseCharactor, kGoesOn},
    {"EraseCharaAll", Skip_EraseCharaAll, kGoesOn},
    {"SetCharEffect", Skip_SetCharEffect, kGoesOn},
    {"EraseCharEffect", Skip_EraseCharEffect, kGoesOn},
    {"SetCharactorEx", Normal<Cmd_SetCharactorEx>, kGoesOn},
    {"SetCharaPartsEx", Normal<Cmd_SetCharaPartsEx>, kGoesOn},
    {"ChangeCharactorEx", Skip_ChangeCharactorEx, kGoesOn},
    {"ChangeCharaPartsEx", Normal<Cmd_ChangeCharaPartsEx>, kGoesOn},
    {"ShowCharactor", Skip_ShowCharactor, kGoesOn},
    {"ShowCharactorALL", Skip_ShowCharactorALL, kGoesOn},
    {"ShowCharactorChange", Skip_ShowCharactorChange, kGoesOn},
    {"ShowCharactorParts", Skip_ShowCharactorParts, kGoesOn},
    {"EraseCharactorEx", Skip_EraseCharactorEx, kGoesOn},
    {"EraseCharaAllEx", Skip_EraseCharaAllEx, kGoesOn},
    // picture parts
    {"SetBuffer", Normal<Cmd_SetBuffer>, kGoesOn},
    {"SetFreeParts", AtOnce<Cmd_SetFreeParts, 7, kSkipDone>, kGoesOn},
    {"EraseFreeParts", AtOnce<Cmd_EraseFreeParts, 0, kSkipDone>, kGoesOn},
    // message window, name plate, text and captions
    {"SetNameWindow", AtOnce<Cmd_SetNameWindow, 1, kSkipDone>, kGoesOn},
    {"EraseNameWindow", AtOnce<Cmd_EraseNameWindow, 0, kSkipDone>, kGoesOn},
    {"SetWindow", AtOnce<Cmd_SetWindow, 0, kSkipDone>, kGoesOn},
    {"SetWindowEx", AtOnce<Cmd_SetWindowEx, 2, kSkipDone>, kGoesOn},
    {"ChangeWindow", Normal<Cmd_ChangeWindow>, kGoesOn},
    {"EraseWindow", AtOnce<Cmd_EraseWindow, 0, kSkipDone>, kGoesOn},
    {"EraseMessageWindow", AtOnce<Cmd_EraseMessageWindow, 0, kSkipDone>, kGoesOn},
    {"HideMessageWindow", AtOnce<Cmd_HideMessageWindow, 0, kSkipDone>, kGoesOn},
    {"ShowMessageWindow", AtOnce<Cmd_ShowMessageWindow, 0, kSkipDone>, kGoesOn},
    {"SetMessage", Skip_SetMessage, kGoesOn},
    {"AddMessage", Skip_AddMessage, kGoesOn},
    {"SetFontPosition", Normal<Cmd_SetFontPosition>, kGoesOn},
    {"SetNamePosition", Normal<Cmd_SetNamePosition>, kGoesOn},
    {"EraseMessage", Skip_EraseMessage, kGoesOn},
    {"SetTelopMode", Normal<Cmd_SetTelopMode>, kGoesOn},
    {"SetTelopMessage", Skip_SetTelopMessage, kGoesOn},
    {"EraseTelopMode", Skip_EraseTelopMode, kStops},
    // choices: set up for the player as in normal play (entrances and their sounds included); the run ends
    {"SetSelect", Normal<Cmd_SetSelect>, kStops},
    {"SetSelect++", Normal<Cmd_SetSelectPlusPlus>, kStops},
    {"SetSelectEx", Normal<Cmd_SetSelectEx>, kStops},
    {"SetSelectExM", Normal<Cmd_SetSelectExM>, kStops},
    {"SetSelectCst", Normal<Cmd_SetSelectCst>, kStops},
    {"SetSelectSingle", Normal<Cmd_SetSelectSingle>, kStops},
    {"SetSelectEx+", Normal<Cmd_SetSelectExPlus>, kStops},
    {"SetSelectTM", Normal<Cmd_SetSelectTM>, kStops},
    // sound: voices and effects are only recorded
    {"SetBGM", Skip_SetBGM, kGoesOn},
    {"StopBGM", Skip_StopBGM, kGoesOn},
    {"StopSE", Skip_StopSE, kGoesOn},
    {"SetCV", Skip_SetCV, kGoesOn},
    {"SetCVEx", Skip_SetCV, kGoesOn},
    {"SetSE", Skip_SetSE, kGoesOn},
    // flags and counters
    {"SetFlag", Normal<Cmd_SetFlag>, kGoesOn},
    {"EraseFlag", Normal<Cmd_EraseFlag>, kGoesOn},
    {"SetOmake", Normal<Cmd_SetOmake>, kGoesOn},
    {"EraseOmake", Normal<Cmd_EraseOmake>, kGoesOn},
    {"SetCount", Normal<Cmd_SetCount>, kGoesOn},
    {"AddCount", Normal<Cmd_AddCount>, kGoesOn},
    {"SumCount", Normal<Cmd_SumCount>, kGoesOn},
    {"RandCount", Normal<Cmd_RandCount>, kGoesOn},
    {"SubCount", Normal<Cmd_SubCount>, kGoesOn},
    {"SubCount+", Normal<Cmd_SubCountPlus>, kGoesOn},
    {"GetAverage", Normal<Cmd_GetAverage>, kGoesOn},
    {"GetOmake+", Normal<Cmd_GetOmakePlus>, kGoesOn},
    {"SetLCount", Normal<Cmd_SetLCount>, kGoesOn},
    {"AddLCount", Normal<Cmd_AddLCount>, kGoesOn},
    {"SumLCount", Normal<Cmd_SumLCount>, kGoesOn},
    {"RandLCount", Normal<Cmd_RandLCount>, kGoesOn},
    {"SubLCount", Normal<Cmd_SubLCount>, kGoesOn},
    {"GetLAverage", Normal<Cmd_GetLAverage>, kGoesOn},
    {"GetLOmake+", Normal<Cmd_GetLOmakePlus>, kGoesOn},
    {"GetFlag", Normal<Cmd_GetFlag>, kGoesOn},
    {"CheckFlag", Normal<Cmd_CheckFlag>, kGoesOn},
    {"GetOmake", Normal<Cmd_GetOmake>, kGoesOn},
    {"GetCount", Normal<Cmd_GetCount>, kGoesOn},
    {"CheckCount", Normal<Cmd_CheckCount>, kGoesOn},
    {"ComCount", Normal<Cmd_ComCount>, kGoesOn},
    {"CheckLCount", Normal<Cmd_CheckLCount>, kGoesOn},
    {"GetMultiFlag", Normal<Cmd_GetMultiFlag>, kGoesOn},
    {"GetModeFlag", Normal<Cmd_GetModeFlag>, kGoesOn},
    // modes and menus
    {"SetMode", Skip_SetMode, kStops},
    {"SetCstMenuMode", Normal<Cmd_SetCstMenuMode>, kStops},
    {"SetChartMode", Normal<Cmd_SetChartMode>, kStops},
    {"SetMenubar", Normal<Cmd_SetMenubar>, kGoesOn},
    {"EraseMenubar", Normal<Cmd_EraseMenubar>, kGoesOn},
    {"SetOptionSetup", Normal<Cmd_SetOptionSetup>, kGoesOn},
    // script flow
    {"MoveAll", Skip_MoveAll, kStops},
    {"LoadScript", Normal<Cmd_LoadScript>, kGoesOn},
    {"SkipScript", Normal<Cmd_SkipScript>, kGoesOn},
    {"ReleaseScript", Normal<Cmd_ReleaseScript>, kGoesOn},
    {"LoadAdvScript", Skip_LoadAdvScript, kStops},
    {"LoadSysScript", Normal<Cmd_LoadSysScript>, kStops},
    {"CallScript", Normal<Cmd_CallScript>, kGoesOn},
    {"CP_End", Normal<Cmd_CP_End>, kStops},
    // movies
    {"LoadMovieEx", Skip_LoadMovieEx, kStops},
    {"StartMovieEx", Skip_StartMovieEx, kGoesOn},
    // system and saving
    {"System_Lock", Normal<Cmd_System_Lock>, kGoesOn},
    {"System_UnLock", Normal<Cmd_System_UnLock>, kGoesOn},
    {"System_Skip", Normal<Cmd_System_Skip>, kGoesOn},
    {"Game_END", Skip_Game_END, kGoesOn},
    {"Reset", Normal<Cmd_Reset>, kStops},
    {"SetTitle", Normal<Cmd_SetTitle>, kGoesOn},
    {"AutoSave", Normal<Cmd_AutoSave>, kGoesOn},
    {"SaveFakePoint", Normal<Cmd_SaveFakePoint>, kGoesOn},
    {"ReleaseFakePoint", Normal<Cmd_ReleaseFakePoint>, kGoesOn},
    {"CloseSaveMenu", Normal<Cmd_CloseSaveMenu>, kGoesOn},
    {"OpenSaveMenu", Normal<Cmd_OpenSaveMenu>, kGoesOn},
    {"SetSaveSysSetup", Normal<Cmd_SetSaveSysSetup>, kGoesOn},
};
constexpr size_t kSkipCommandCount = sizeof kSkipCommandSet / sizeof kSkipCommandSet[0];
// Adding or removing a row means changing this number too; a row lost or doubled by accident then
// fails to compile.
static_assert(kSkipCommandCount == 117);

// The index is built on the first call and kept. It holds pointers into kSkipCommandSet, which
// lives as long as the program, so the rows it gives out stay valid.
const std::array<const SkipCommand*, kSkipCommandCount>& SortedSkipCommands() {
    static const std::array<const SkipCommand*, kSkipCommandCount> sorted = SortByName(kSkipCommandSet);
    return sorted;
}

} // namespace

// Hands out the table itself in its written order, family by family; the sorted index serves only
// FindSkipCommand. The caller gets static storage and must not free it.
size_t GetSkipCommandSet(const SkipCommand** commands) {
    *commands = kSkipCommandSet;
    return kSkipCommandCount;
}

// The search in halves finds the first name not below the key, and a last comparison demands
// equality. The key "SetBG" lands on the row "SetBGM", fails that comparison and gives nullptr.
const SkipCommand* FindSkipCommand(const char* name) { return FindByName(SortedSkipCommands(), name); }

int32_t ExecuteSkipCommand() {
    CommandArguments args;
    if (!ReadStatement(g_ScriptCursor, kSkipReader, &args)) {
        // The text has no end mark: at its end the run stops, as the normal interpreter stops there.
        StopAtTextEnd();
        // StopAtTextEnd has also shut g_ScriptRunnable, so a following RunScriptTick reads nothing
        // until the gate is opened again.
        return kSkipStop;
    }
    // Counted before the lookup, so a name without a row counts as well, just as in
    // ExecuteAdvCommand.
    ++g_CommandCounter;
    // Traced before the handler runs, so the line shows the script's own values; an AtOnce row
    // later overwrites its speed argument.
    if (platform::TraceEnabled()) TraceStatement(g_ScriptCursor.text, args);
    const SkipCommand* command = FindSkipCommand(args.name);
    // The cursor is already behind the statement, so an unknown name is passed over. Its result is
    // not kSkipStop, whereas the normal interpreter answers an unknown name with a stop.
    if (command == nullptr) return kSkipNone;
    const int32_t result = command->handler(args);
    // The handler has to run even when the row stops, because its effect is still wanted. For
    // SetSelect, Normal gives 1 and the caller receives 16; for SetFlag the same 1 goes through
    // unchanged.
    return command->stops ? kSkipStop : result;
}
