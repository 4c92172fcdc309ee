/*
 * Carries out the script's save statements by writing shared state or calling the save and prompt
 * code, then returns kCommandContinue or kCommandStop. The save menu's lock is one global that two
 * handlers set and clear. The automatic save borrows the live command counter for the length of
 * one write.
 */
#include "commands/cmd_save.h"

#include "archive/save_slots.h"
#include "common/state.h"
#include "common/text_copy.h"
#include "media/movie_state.h"
#include "screens/prompt.h"
#include "screens/save_menu.h"
#include "screens/save_restore.h"
#include "script/save_state.h"
#include "script/script_text.h"

int32_t Cmd_SetTitle(CommandArguments& args) {
    // Cut at a character boundary, so a save never holds half a two-byte character.
    CopySjisBounded(g_SaveTitle, sizeof g_SaveTitle, args.s[0]);
    return kCommandContinue;
}

int32_t Cmd_SetQldDialog(CommandArguments&) {
    OpenConfirmPrompt(kPromptQuickLoad, 0);
    return kCommandStop;
}

int32_t Cmd_SetSaveSysSetup(CommandArguments& args) {
    InitSaveSystem(args.a[0], args.a[1]);
    return kCommandStop;
}

int32_t Cmd_CloseSaveMenu(CommandArguments&) {
    g_SaveMenuLocked = 1;
    return kCommandStop;
}

int32_t Cmd_OpenSaveMenu(CommandArguments&) {
    g_SaveMenuLocked = 0;
    return kCommandStop;
}

int32_t Cmd_AutoSave(CommandArguments&) {
    // The save records the statement before this one; the running counter is unchanged.
    const int32_t counter = g_CommandCounter;
    g_CommandCounter = counter - 1;
    WriteQuickSaveFile(kAutoSavePath);
    // WriteQuickSaveFile gets no counter argument, so the global has to be put back once it
    // returns.
    g_CommandCounter = counter;
    return kCommandStop;
}

int32_t Cmd_SaveFakePoint(CommandArguments&) {
    // Widened to 64 bits so that adding one cannot overflow; at counter 41 the point holds 42.
    g_FakePoint = FakePoint{int32_t(int64_t(g_CommandCounter) + 1), 1, g_JpegBackground.openMovie};
    return kCommandStop;
}

int32_t Cmd_ReleaseFakePoint(CommandArguments&) {
    g_FakePoint = FakePoint{};
    return kCommandStop;
}
