// The full-screen message log (mode 60): four earlier messages over a frozen picture of the scene, each with its
// speaker's name and a button that plays its voice again, scrolled one message at a time by two arrows.
#pragma once
#include "scene/menu_state.h"

#include <cstdint>

// One panel: the laid-out text of one history record and what it was said with.
struct FullLogPanel {
    uint8_t* colour; // 880 x 160 glyph planes, as g_GlyphCanvas and g_GlyphMask
    uint8_t* mask;
    int32_t cells; // 0: an empty panel
    int32_t name;  // the name-window number; 0: no name
    int32_t voice; // 0: no voice
    int32_t voiceCharacter;
};

// The one hover highlight, a rectangle of the window-parts picture.
struct FullLogHighlight {
    uint8_t on;
    int32_t x, y, srcX, srcY, width, height;
};

constexpr int kFullLogPanelCount = 4;
struct FullLogState {
    uint8_t* savedScreen; // the scene as it was composed when the log opened
    uint8_t* pictureColour;
    uint8_t* pictureMask;
    // A ring: panel (head + k) mod 4 shows history record position + k, k = 0 the newest, at the bottom.
    FullLogPanel panels[kFullLogPanelCount];
    int32_t head;
    int32_t position;
    int32_t returnMode;
    FullLogHighlight highlight;
};
extern FullLogState g_FullLog;

// Where 40001 clicks while the log is open: on the older arrow.
constexpr int32_t kFullLogOlderArrowX = 740;
constexpr int32_t kFullLogOlderArrowY = 30;

// Sets the log up (its buffers the first time) and reads its frame picture; the log stays not set up when its
// buffers cannot be had.
bool InitFullLogScreen(int32_t picture);
// Opens the log from a waiting message, the history view or a choice; false in any other mode.
bool EnterFullLogScreen();
// The mode-60 compositor (the render thread, under the state lock).
bool ComposeFullLogScreen();
// A left click in mode 60 (under the state lock): the arrows scroll, then a voice button plays its voice.
bool FullLogClick(int32_t x, int32_t y);
// A pointer move in mode 60 (under the state lock): the highlight under the pointer.
bool FullLogMouseMove(int32_t x, int32_t y);
// A right click in mode 60: back to the mode the log was opened from.
bool LeaveFullLogScreen();
// Frees every buffer of the log (shut-down).
bool FreeFullLogScreen();
// Mode 60's mouse handlers, under the lock.
void RegisterFullLogMouseMode();
