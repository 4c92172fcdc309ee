// The message window's records: its button layout and parts, its picture, its geometry and its text origin.
#pragma once
#include "archive/save_records.h"
#include "common/types.h"

#include <cstddef>
#include <cstdint>

constexpr int kWindowLayoutCount = 20;
constexpr int kWindowPartCount = 8;
extern WindowButton g_WindowLayout[kWindowLayoutCount];
extern WindowButton g_WindowParts[kWindowPartCount];
// The message-window picture and its mask (800 x 600 layers); null until the first layout script.
extern uint8_t* g_WindowImage;
extern uint8_t* g_WindowMask;
// One 800 x 600 x 3 plane and 3 bytes more, as the picture reader may write a pixel's last bytes past the end.
constexpr size_t kWindowPlaneBytes = size_t(800) * 600 * 3 + 3;
// Allocates both planes zeroed when they do not exist yet; false when they still do not (the picture is skipped).
bool AllocateWindowPlanes();
// Frees the planes this module allocated, at shut-down.
void FreeWindowPlanes();

// Byte i is 1 while layout record i shows only with the side menu (records 0-19 are used).
constexpr int kSideMenuMarkCount = 32;
extern uint8_t g_SideMenuMarks[kSideMenuMarkCount];

// Clears the window's button records and the side-menu marks.
bool ClearWindowLayout();
// The built-in button row of the window styles, over cleared button records (the name and side records stay).
void SetDefaultWindowLayout();

// The window-mode toggle of window styles 3 and 4; its kind is the shown word.
extern EffectRecord g_SavedWindowGeometry;
extern uint8_t g_NameTemplateOn;

extern FontPosition g_FontPosition;
// The text origin `fromBottom` rows above the screen's bottom line of text, in record 15, g_FontPosition and
// effect record 6 alike. The caller holds the state lock.
void SetFontPosition(int32_t x, int32_t fromBottom);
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
