/*
 * Turns a command name from a script into the function that carries it out. One constant table
 * pairs the names with handlers declared in the command headers, and a second array of pointers
 * into it, built on first use, holds the same rows in name order. A lookup goes from the name
 * through the sorted pointers to a row and returns that row's handler, or null when nothing
 * matches. Callers that want the whole set get the table itself, in its written order. Nothing
 * here runs a command or changes after the sorted array is built.
 */
#include "commands/command_table.h"

#include "commands/cmd_background.h"
#include "commands/cmd_character.h"
#include "commands/cmd_choice.h"
#include "commands/cmd_flags.h"
#include "commands/cmd_flow.h"
#include "commands/cmd_menu.h"
#include "commands/cmd_message.h"
#include "commands/cmd_movie.h"
#include "commands/cmd_moviescript.h"
#include "commands/cmd_parts.h"
#include "commands/cmd_save.h"
#include "commands/cmd_sound.h"
#include "commands/cmd_system.h"
#include "commands/cmd_window.h"
#include "commands/view_viewer.h"
#include "commands/name_lookup.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The name is the lookup key, so it has to match the scripts letter for letter, odd spellings such
// as Anime_Srart and StartPatrsEffect included; respelling one would leave scripts that use it
// without a handler. A plus sign cannot stand in a C++ identifier, so SetSelect++ maps to
// Cmd_SetSelectPlusPlus and GetLOmake+ to Cmd_GetLOmakePlus. Names must be unique, because a
// lookup returns a single row and a second one of the same name could be shadowed. The grouping is
// for readers only: lookups use the sorted pointers, so a new row can go into whichever group
// suits it. The Skip_ variants have no rows here.
constexpr AdvCommand kAdvCommandSet[] = {
    // background, screen and fade
    {"SetBackGround", Cmd_SetBackGround},
    {"EraseBackGround", Cmd_EraseBackGround},
    {"ChangeBackGround", Cmd_ChangeBackGround},
    {"EffectBackGround", Cmd_EffectBackGround},
    {"SetBGRandam", Cmd_SetBGRandam},
    {"EffectBGRandam", Cmd_EffectBGRandam},
    {"ScreenBackGround", Cmd_ScreenBackGround},
    {"ScreenMaskBackGround", Cmd_ScreenMaskBackGround},
    {"ScreenMaskBackGroundEx", Cmd_ScreenMaskBackGroundEx},
    {"ScreenBackGroundRnd", Cmd_ScreenBackGroundRnd},
    {"ScreenMaskBackGroundRnd", Cmd_ScreenMaskBackGroundRnd},
    {"StopScreen", Cmd_StopScreen},
    {"EraseScreen", Cmd_EraseScreen},
    {"ScrollBackGround", Cmd_ScrollBackGround},
    {"FadeOUT", Cmd_FadeOUT},
    {"FadeIN", Cmd_FadeIN},
    {"EffectFadeOut", Cmd_EffectFadeOut},
    {"EffectFadeIn", Cmd_EffectFadeIn},
    {"SetEffect", Cmd_SetEffect},
    // characters
    {"SetCharactor", Cmd_SetCharactor},
    {"EraseCharactor", Cmd_EraseCharactor},
    {"EraseCharaAll", Cmd_EraseCharaAll},
    {"ChangeCharactor", Cmd_ChangeCharactor},
    {"SetCharactorLst", Cmd_SetCharactorLst},
    {"ChangeCharactorLst", Cmd_ChangeCharactorLst},
    {"SetCharEffect", Cmd_SetCharEffect},
    {"EraseCharEffect", Cmd_EraseCharEffect},
    {"SetCharactorEx", Cmd_SetCharactorEx},
    {"SetCharaPartsEx", Cmd_SetCharaPartsEx},
    {"ChangeCharactorEx", Cmd_ChangeCharactorEx},
    {"ChangeCharaPartsEx", Cmd_ChangeCharaPartsEx},
    {"ShowCharactor", Cmd_ShowCharactor},
    {"ShowCharactorALL", Cmd_ShowCharactorALL},
    {"ShowCharactorChange", Cmd_ShowCharactorChange},
    {"ShowCharactorParts", Cmd_ShowCharactorParts},
    {"EraseCharactorEx", Cmd_EraseCharactorEx},
    {"EraseCharaAllEx", Cmd_EraseCharaAllEx},
    {"SetCharaMode", Cmd_SetCharaMode},
    // message window and name plate
    {"SetNameWindow", Cmd_SetNameWindow},
    {"EraseNameWindow", Cmd_EraseNameWindow},
    {"LoadNameTemplate", Cmd_LoadNameTemplate},
    {"SetWindow", Cmd_SetWindow},
    {"HideMessageWindow", Cmd_HideMessageWindow},
    {"ShowMessageWindow", Cmd_ShowMessageWindow},
    {"SetWindowParts", Cmd_SetWindowParts},
    {"SetWindowColor", Cmd_SetWindowColor},
    {"SetWindowOption", Cmd_SetWindowOption},
    {"SetWindowEx", Cmd_SetWindowEx},
    {"ChangeWindow", Cmd_ChangeWindow},
    {"EraseWindowOption", Cmd_EraseWindowOption},
    {"EraseWindow", Cmd_EraseWindow},
    {"EraseMessageWindow", Cmd_EraseMessageWindow},
    {"SetFontPosition", Cmd_SetFontPosition},
    {"SetNamePosition", Cmd_SetNamePosition},
    {"SetNameSystem", Cmd_SetNameSystem},
    // message text, captions, log
    {"SetMessage", Cmd_SetMessage},
    {"AddMessage", Cmd_AddMessage},
    {"EraseMessage", Cmd_EraseMessage},
    {"LogReset", Cmd_LogReset},
    {"EraseRoll", Cmd_EraseRoll},
    {"SetTelopMode", Cmd_SetTelopMode},
    {"EndTelopMode", Cmd_EndTelopMode},
    {"SetTelopMessage", Cmd_SetTelopMessage},
    {"EraseTelopMessage", Cmd_EraseTelopMessage},
    {"SetFullLogMode", Cmd_SetFullLogMode},
    {"WriteLogFile", Cmd_WriteLogFile},
    // choices
    {"SetSelect", Cmd_SetSelect},
    {"SetSelect++", Cmd_SetSelectPlusPlus},
    {"SetSelectEx", Cmd_SetSelectEx},
    {"SetSelectExM", Cmd_SetSelectExM},
    {"SetSelectCst", Cmd_SetSelectCst},
    {"SetSelectSingle", Cmd_SetSelectSingle},
    {"SetSelectTM", Cmd_SetSelectTM},
    {"SetSelectEx+", Cmd_SetSelectExPlus},
    // picture parts, objects, animations
    {"SetBuffer", Cmd_SetBuffer},
    {"SetFreeParts", Cmd_SetFreeParts},
    {"EraseFreeParts", Cmd_EraseFreeParts},
    {"SetObjParts", Cmd_SetObjParts},
    {"SetObjPartsLst", Cmd_SetObjPartsLst},
    {"EraseObjParts", Cmd_EraseObjParts},
    {"MoveObjParts", Cmd_MoveObjParts},
    {"LoadAnimeFile", Cmd_LoadAnimeFile},
    {"LoadAnimeBuffer", Cmd_LoadAnimeBuffer},
    {"StartAnime", Cmd_StartAnime},
    {"StopAnime", Cmd_StopAnime},
    {"Anime_Setup", Cmd_Anime_Setup},
    {"Anime_Srart", Cmd_Anime_Srart},
    {"Anime_Wait", Cmd_Anime_Wait},
    {"StartPatrsEffect", Cmd_StartPatrsEffect},
    {"StartObjectAnime", Cmd_StartObjectAnime},
    {"SetSpriteEx", Cmd_SetSpriteEx},
    {"CreateFreeSpace", Cmd_CreateFreeSpace},
    // sound
    {"SetBGM", Cmd_SetBGM},
    {"StopBGM", Cmd_StopBGM},
    {"SetSE", Cmd_SetSE},
    {"StopSE", Cmd_StopSE},
    {"SetRandSE", Cmd_SetRandSE},
    {"SetCV", Cmd_SetCV},
    {"SetCVEx", Cmd_SetCVEx},
    {"SetCVRandam", Cmd_SetCVRandam},
    {"StopCV", Cmd_StopCV},
    {"SetSystemSE", Cmd_SetSystemSE},
    // movies
    {"LoadJpegMovie", Cmd_LoadJpegMovie},
    {"CreateJpegData", Cmd_CreateJpegData},
    {"LoadJpegMovieEx", Cmd_LoadJpegMovieEx},
    {"EndTempMovie", Cmd_EndTempMovie},
    {"ReleaseJpegData", Cmd_ReleaseJpegData},
    {"LoadMovie", Cmd_LoadMovie},
    {"StartMovie", Cmd_StartMovie},
    {"LoadMovieEx", Cmd_LoadMovieEx},
    {"StartMovieEx", Cmd_StartMovieEx},
    {"StopMovie", Cmd_StopMovie},
    {"AltRock", Cmd_AltRock},
    {"EndMovie", Cmd_EndMovie},
    {"SetBackGroundFromTempMovie", Cmd_SetBackGroundFromTempMovie},
    {"SetBackGroundFromTempMovieEx", Cmd_SetBackGroundFromTempMovieEx},
    {"MoveAllEx", Cmd_MoveAllEx},
    {"MoveAllB", Cmd_MoveAllB},
    {"WaitEndFrame", Cmd_WaitEndFrame},
    {"SetBackGroundRandMovie", Cmd_SetBackGroundRandMovie},
    {"CheckRandMovie", Cmd_CheckRandMovie},
    {"StopTempMovie", Cmd_StopTempMovie},
    {"ResumeTempMovie", Cmd_ResumeTempMovie},
    {"ReleaseTempMovie", Cmd_ReleaseTempMovie},
    {"StartTempMovie", Cmd_StartTempMovie},
    // movie scripts
    {"InitializeLine", Cmd_InitializeLine},
    {"InitializeLineEnd", Cmd_InitializeLineEnd},
    {"SetScriptState", Cmd_SetScriptState},
    {"RandScriptState", Cmd_RandScriptState},
    {"MovieScript_SetSound", Cmd_MovieScript_SetSound},
    {"LineStart", Cmd_LineStart},
    {"MovieScript_StopLine", Cmd_MovieScript_StopLine},
    {"MovieScript_StopALL", Cmd_MovieScript_StopALL},
    {"MovieScript_Randmize", Cmd_MovieScript_Randmize},
    {"MovieScript_SetWait", Cmd_MovieScript_SetWait},
    {"MovieScript_Wait", Cmd_MovieScript_Wait},
    {"MovieScript_SelectPlay", Cmd_MovieScript_SelectPlay},
    {"MovieScript_EndLoop", Cmd_MovieScript_EndLoop},
    {"MovieScript_SetReturnFrame", Cmd_MovieScript_SetReturnFrame},
    // flags and counters
    {"GetModeFlag", Cmd_GetModeFlag},
    {"SetFlag", Cmd_SetFlag},
    {"EraseFlag", Cmd_EraseFlag},
    {"SetOmake", Cmd_SetOmake},
    {"EraseOmake", Cmd_EraseOmake},
    {"SetCount", Cmd_SetCount},
    {"AddCount", Cmd_AddCount},
    {"SumCount", Cmd_SumCount},
    {"RandCount", Cmd_RandCount},
    {"SubCount", Cmd_SubCount},
    {"SetLCount", Cmd_SetLCount},
    {"AddLCount", Cmd_AddLCount},
    {"SumLCount", Cmd_SumLCount},
    {"RandLCount", Cmd_RandLCount},
    {"CheckLCount", Cmd_CheckLCount},
    {"SubLCount", Cmd_SubLCount},
    {"GetLAverage", Cmd_GetLAverage},
    {"GetLOmake+", Cmd_GetLOmakePlus},
    {"SubCount+", Cmd_SubCountPlus},
    {"GetAverage", Cmd_GetAverage},
    {"GetOmake+", Cmd_GetOmakePlus},
    {"GetFlag", Cmd_GetFlag},
    {"CheckFlag", Cmd_CheckFlag},
    {"GetOmake", Cmd_GetOmake},
    {"GetCount", Cmd_GetCount},
    {"CheckCount", Cmd_CheckCount},
    {"ComCount", Cmd_ComCount},
    {"GetMultiFlag", Cmd_GetMultiFlag},
    // script flow
    {"SetWait", Cmd_SetWait},
    {"MoveAll", Cmd_MoveAll},
    {"LoadScript", Cmd_LoadScript},
    {"SkipScript", Cmd_SkipScript},
    {"SetScriptPos", Cmd_SetScriptPos},
    {"CallScript", Cmd_CallScript},
    {"ReleaseScript", Cmd_ReleaseScript},
    {"LoadAdvScript", Cmd_LoadAdvScript},
    {"LoadSysScript", Cmd_LoadSysScript},
    {"ReadScript", Cmd_ReadScript},
    {"CP_End", Cmd_CP_End},
    // menus and modes
    {"SetButton", Cmd_SetButton},
    {"EraseButton", Cmd_EraseButton},
    {"SetMode", Cmd_SetMode},
    {"SetModeEx", Cmd_SetModeEx},
    {"SetCstMenuMode", Cmd_SetCstMenuMode},
    {"SetMenu", Cmd_SetMenu},
    {"ResetMenu", Cmd_ResetMenu},
    {"SetRandMenu", Cmd_SetRandMenu},
    {"SetOptionSetup", Cmd_SetOptionSetup},
    {"SetMenubar", Cmd_SetMenubar},
    {"EraseMenubar", Cmd_EraseMenubar},
    {"SetChartMode", Cmd_SetChartMode},
    {"SetOptionSetting", Cmd_SetOptionSetting},
    // system
    {"Reset", Cmd_Reset},
    {"Release", Cmd_Release},
    {"SetInitialize", Cmd_SetInitialize},
    {"OpenFile", Cmd_OpenFile},
    {"SetURL", Cmd_SetURL},
    {"OpenExplore", Cmd_OpenExplore},
    {"System_Skip", Cmd_System_Skip},
    {"System_Lock", Cmd_System_Lock},
    {"System_UnLock", Cmd_System_UnLock},
    {"Game_END", Cmd_Game_END},
    // save
    {"SaveFakePoint", Cmd_SaveFakePoint},
    {"ReleaseFakePoint", Cmd_ReleaseFakePoint},
    {"SetQldDialog", Cmd_SetQldDialog},
    {"SetTitle", Cmd_SetTitle},
    {"SetSaveSysSetup", Cmd_SetSaveSysSetup},
    {"CloseSaveMenu", Cmd_CloseSaveMenu},
    {"OpenSaveMenu", Cmd_OpenSaveMenu},
    {"AutoSave", Cmd_AutoSave},
    // View viewer
    {"ViewMode", Cmd_ViewMode},
    {"View", Cmd_View},
};
// Taken from the array's own size, so it follows the table when rows come or go. It also fixes the
// length of the sorted array at compile time, which keeps the two in step. The division works only
// because kAdvCommandSet is a true array here; on a pointer to its first row it would give a wrong
// number.
constexpr size_t kAdvCommandCount = sizeof kAdvCommandSet / sizeof kAdvCommandSet[0];
// Adding or dropping a row stops the build until this number is changed too: one more command
// makes the count 212 and the check fails. A row lost by accident is therefore noticed at compile
// time, not when a script first asks for it. Swapping one row for another keeps the count and
// passes unnoticed.
static_assert(kAdvCommandCount == 211);

// Gives the rows in name order without moving them. The elements point into kAdvCommandSet, which
// lives as long as the program, so neither they nor the returned reference can dangle. Handlers
// are not copied, so an edit to a row of the table is seen through both orders.
const std::array<const AdvCommand*, kAdvCommandCount>& SortedCommands() {
    // A static local is initialised once, on the first call, and C++ makes other threads wait
    // while that happens. Later calls skip the sort and only return the reference. Being built on
    // demand, it is also ready if a lookup is made while another source file's globals are still
    // being constructed.
    static const std::array<const AdvCommand*, kAdvCommandCount> sorted = SortByName(kAdvCommandSet);
    return sorted;
}

} // namespace

// Hands out the table in its written order, not sorted by name, so a caller must not run a binary
// search over it. The pointer is stored without a null check, so commands has to point to a real
// variable. The rows are constant and stay owned by this module; the caller frees nothing.
size_t GetAdvCommandSet(const AdvCommand** commands) {
    *commands = kAdvCommandSet;
    // The count belongs with the pointer just stored: the table has no end marker, so valid
    // indexes run from 0 to 210 and the caller has to stop there.
    return kAdvCommandCount;
}

// Returns null for a name that has no row, so the caller must test the result before calling it.
// For example, SetBGM yields Cmd_SetBGM, while Skip_SetBGM yields null because the table does not
// list it.
AdvCommandHandler FindAdvCommand(const char* name) {
    // The search is given the sorted pointers because the table itself is not in name order:
    // SetBackGround stands before EraseBackGround. The first lookup also pays for building that
    // order.
    const AdvCommand* command = FindByName(SortedCommands(), name);
    // A miss comes back as a null row, which has to be caught before handler is read from it.
    return command != nullptr ? command->handler : nullptr;
}

// Has the same signature as the other handlers, so it fits a table row. It reads no arguments,
// changes no state and gives kCommandStop every time.
int32_t CommandNotYetBuilt(CommandArguments&) { return kCommandStop; }
