// The message window's records: its button layout and parts, its picture, its geometry and its text origin.
#pragma once
#include "archive/save_records.h"
#include "common/types.h"

#include <cstdint>

constexpr int kWindowLayoutCount = 20;
constexpr int kWindowPartCount = 8;
extern WindowButton g_WindowLayout[kWindowLayoutCount];
extern WindowButton g_WindowParts[kWindowPartCount];
// The message-window picture and its mask (800 x 600 layers); null until the first layout script.
extern uint8_t* g_WindowImage;
extern uint8_t* g_WindowMask;

// Clears the window's button records and the side-menu marks.
bool ClearWindowLayout();
// The built-in button row of the window styles, over cleared button records (the name and side records stay).
void SetDefaultWindowLayout();

// The window-mode toggle of window styles 3 and 4; its kind is the shown word.
extern EffectRecord g_SavedWindowGeometry;
extern uint8_t g_NameTemplateOn;

extern FontPosition g_FontPosition;
// Record 16 as HideMessageWindow found it, for ShowMessageWindow.
extern EffectRecord g_KeptWindowStyle;

// The window-fade word: the rate of the window fade-out of HideMessageWindow and EraseMessageWindow.
struct CharEffectParams {
    int32_t windowFadeRate;
};
extern CharEffectParams g_CharEffectParams;
// The window picture of SetWindowEx: its rectangle, layout script (param), kind 1 while loaded, picture (rate).
extern EffectRecord g_WindowPictureRecord;

// The layout records 0 to 15 cleared; the name position and the side menu outlive a new layout.
void ClearLayoutRecords();
