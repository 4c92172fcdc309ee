// Character commands: the classic slots (records 3 and 4) and the character layer slots with their staged changes.
#pragma once
#include "common/types.h"

#include <cstdint>

// Declares the script commands that set, change, show and erase characters, in two groups: the
// Cmd_ handlers for normal running and the Skip_ handlers for the skip executor. Both groups share
// one signature, taking the command's parsed arguments by reference and returning an integer
// result. Twelve of the nineteen commands have a handler in each group, so a change to one of
// those usually has to be weighed in both.
int32_t Cmd_SetCharactor(CommandArguments& args);
int32_t Cmd_EraseCharactor(CommandArguments& args);
int32_t Cmd_EraseCharaAll(CommandArguments& args);
int32_t Cmd_ChangeCharactor(CommandArguments& args);
int32_t Cmd_SetCharactorLst(CommandArguments& args);
int32_t Cmd_ChangeCharactorLst(CommandArguments& args);
int32_t Cmd_SetCharEffect(CommandArguments& args);
int32_t Cmd_EraseCharEffect(CommandArguments& args);
int32_t Cmd_SetCharactorEx(CommandArguments& args);
int32_t Cmd_SetCharaPartsEx(CommandArguments& args);
int32_t Cmd_ChangeCharactorEx(CommandArguments& args);
int32_t Cmd_ChangeCharaPartsEx(CommandArguments& args);
int32_t Cmd_ShowCharactor(CommandArguments& args);
int32_t Cmd_ShowCharactorALL(CommandArguments& args);
int32_t Cmd_ShowCharactorChange(CommandArguments& args);
int32_t Cmd_ShowCharactorParts(CommandArguments& args);
int32_t Cmd_EraseCharactorEx(CommandArguments& args);
int32_t Cmd_EraseCharaAllEx(CommandArguments& args);
int32_t Cmd_SetCharaMode(CommandArguments& args);

// Under skip (results of the skip executor).
int32_t Skip_SetCharactor(CommandArguments& args);
// Seven commands have no skip handler here: ChangeCharactor, SetCharactorLst, ChangeCharactorLst,
// SetCharactorEx, SetCharaPartsEx, ChangeCharaPartsEx and SetCharaMode.
int32_t Skip_EraseCharactor(CommandArguments& args);
int32_t Skip_EraseCharaAll(CommandArguments& args);
int32_t Skip_SetCharEffect(CommandArguments& args);
int32_t Skip_EraseCharEffect(CommandArguments& args);
int32_t Skip_ChangeCharactorEx(CommandArguments& args);
int32_t Skip_ShowCharactor(CommandArguments& args);
int32_t Skip_ShowCharactorALL(CommandArguments& args);
int32_t Skip_ShowCharactorChange(CommandArguments& args);
int32_t Skip_ShowCharactorParts(CommandArguments& args);
int32_t Skip_EraseCharactorEx(CommandArguments& args);
int32_t Skip_EraseCharaAllEx(CommandArguments& args);
