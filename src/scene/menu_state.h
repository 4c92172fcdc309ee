// The menu tables and the menu and mode state that the scene, the effects, the screens and the commands share.
#pragma once
#include "archive/save_records.h"

#include <cstdint>

struct RollRecord {
    int32_t x, y, width, height;
    int32_t srcX, srcY;
    int32_t spare0, spare1;
    int32_t kind;
    int32_t cellsPerRow;
    int32_t item;
    int32_t cellCount;
};
static_assert(sizeof(RollRecord) == 48);

struct LinkRecord {
    int32_t x, y, width, height;
    int32_t srcX, srcY;
    int32_t spare0, spare1;
    int32_t kind;
    int32_t total;
    int32_t linkTarget;
    int32_t count;
};
static_assert(sizeof(LinkRecord) == 48);

// The moving copy of a sliding menu object: the object's twelve words, its value word the delay count and its
// last word the speed (the alpha of the drifts).
using ObjectMoveRecord = PartRecord;

// A sprite that walks a path of segments while it cycles through its cells, then rests and starts again.
struct TitleAnimeSegment {
    int32_t frames;
    int32_t startX, startY;
    int32_t width, height;
    int32_t srcX, srcY;
    int32_t stepX, stepY;
};
constexpr int kTitleSegmentCount = 32;
struct TitleAnimeRecord {
    int32_t segmentCount;
    int32_t restFrames;
    int32_t state; // 1 moving, 2 resting
    int32_t tick;
    int32_t segment;
    int32_t cells;
    int32_t cellPhase;
    int32_t cellWidth;
    int32_t extra;
    TitleAnimeSegment segments[kTitleSegmentCount];
};
static_assert(sizeof(TitleAnimeRecord) == (9 + 9 * kTitleSegmentCount) * 4);

constexpr int kRollRecordCount = 32;
constexpr int kLinkRecordCount = 32;
constexpr int kTitleAnimeCount = 3;
extern MenuItemRecord g_MenuItems[kMenuItemCount];
extern PartRecord g_MenuObjects[kMenuObjectCount];
extern ObjectMoveRecord g_ObjectMoves[kMenuObjectCount];
extern RollRecord g_RollRecords[kRollRecordCount];
extern LinkRecord g_LinkRecords[kLinkRecordCount];
extern TitleAnimeRecord g_TitleAnimes[kTitleAnimeCount];

// Item 31 is also the right-click binding: its kind the switch, its target the script.
constexpr int kRightClickItem = 31;

extern ButtonEntry g_Buttons[kButtonCount];

// The mode a screen, a wait or a hidden window returns to.
extern int32_t g_PrevGameMode;
// The script the title item (and a return to the title by script) goes to.
extern int32_t g_TargetScript;
// The slot a load waits on (and the other uses the Parts give it).
extern int32_t g_PendingLoadSlot;
// The mode the prompt returns to.
extern int32_t g_PromptPrevMode;
// The mode the chart view returns to: its own, as the prompt's No from the view clears the prompt's.
extern int32_t g_ChartReturnMode;

// The custom menu to open and its opening state (2 covering, 4 uncovering, 0 done).
struct CstMenuMode {
    int32_t menu;
    int32_t fadeState;
};
extern CstMenuMode g_CstMenuMode;

// Set once the full message log screen has been set up.
extern uint8_t g_FullLogScreenReady;
bool HasFullLogScreen();

// While set, holding Ctrl no longer drops screen effects and voices.
extern uint8_t g_SkipDisabled;
// While set, the window buttons, the voice replay and the menu shortcuts refuse to act.
extern uint8_t g_SystemLocked;

// Names the title menu item (Shift-JIS) and the script it returns to (g_TargetScript).
bool SetTitleMenuItemText(const char* text, int32_t script);
