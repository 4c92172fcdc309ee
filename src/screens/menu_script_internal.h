// What the files of the menu-script dialect share: the handlers of its commands and the reading of numbers.
#pragma once
#include "archive/screen_script.h"
#include "common/types.h"

#include <cstdint>

namespace menu_script {

// The animation slot the running script writes its frames into.
int32_t CurrentSlot();

// A table index as the statement wrote it: compared unsigned, so a wrapped number never passes as negative.
inline bool InTable(uint32_t index, int count) { return index < uint32_t(count); }
inline int32_t Value(uint32_t number) { return int32_t(number); }

using Statement = ScreenScriptStatement;

using ::PlaceAndSource;

// The commands' handlers, by the dialect's names.
void LoadFile(ScreenScriptRun&, const Statement& s);
void SetMenu(ScreenScriptRun&, const Statement& s);
void SetMenuFlg(ScreenScriptRun&, const Statement& s);
void SetMenuCnt(ScreenScriptRun&, const Statement& s);
void QuickLoadMenu(ScreenScriptRun&, const Statement& s);
void SetValue(ScreenScriptRun&, const Statement& s);
void SetLoadMenu(ScreenScriptRun&, const Statement& s);
void SetPageButton(ScreenScriptRun&, const Statement& s);
void SetExtraMenu(ScreenScriptRun&, const Statement& s);
void AnimeSetFrame(ScreenScriptRun&, const Statement& s);
void SetFrame(ScreenScriptRun&, const Statement& s);
void SetFile(ScreenScriptRun&, const Statement& s);
void RollAnime(ScreenScriptRun&, const Statement& s);
void RollLink(ScreenScriptRun&, const Statement& s);
void LinkExtraMenu(ScreenScriptRun&, const Statement& s);
void LinkPopUp(ScreenScriptRun&, const Statement& s);
void SelectAnime(ScreenScriptRun&, const Statement& s);
void SetAnimeParts(ScreenScriptRun&, const Statement& s);
void SetRbutton(ScreenScriptRun&, const Statement& s);
void SetSkip(ScreenScriptRun&, const Statement& s);
void SetObject(ScreenScriptRun&, const Statement& s);
void SetObjectEx(ScreenScriptRun&, const Statement& s);
void WriteObject(ScreenScriptRun&, const Statement& s);
void LineSprite(ScreenScriptRun&, const Statement& s);
void LineSpriteEx(ScreenScriptRun&, const Statement& s);
void SetAnimeObject(ScreenScriptRun&, const Statement& s);
void SetTitleAnime(ScreenScriptRun&, const Statement& s);
void ObjectFrame(ScreenScriptRun&, const Statement& s);
void SetMovieModeMenu(ScreenScriptRun&, const Statement& s);
void SetSymtemMenu(ScreenScriptRun&, const Statement& s);
void SetMovieModeAutoMatic(ScreenScriptRun&, const Statement& s);

} // namespace menu_script
