// The hot-spot menu (modes 61 and 62): ProcessMenuScript processes over the scene, their mouse areas, highlights,
// rolls and actions, and the compositor.
#pragma once
#include "archive/screen_script.h"

#include <cstdint>

struct HotSpotCell {
    int32_t x, y, width, height, srcX, srcY;
};
struct HotSpotArea {
    int32_t used, x, y, width, height; // both edges inside
};
constexpr int kHotSpotAreaCount = 16;
struct HotSpotRoll {
    int32_t kind; // 1 from the buffer (never drawn), 16 from a free-part picture
    HotSpotCell cell;
};
struct HotSpotProcess {
    int32_t type;
    HotSpotCell highlight;
    int32_t target; // a script, or the BGM track of type 16
    HotSpotArea areas[kHotSpotAreaCount];
    int32_t actUsed;
    HotSpotCell act;
    HotSpotRoll roll;
    int32_t rollPicture;
};
constexpr int32_t kHotSpotScript = 1, kHotSpotTrack = 16, kHotSpotPage = 256, kHotSpotGatedExit = 4096;
constexpr int kHotSpotProcessCount = 32;
// Processes from this one on are never hit.
constexpr int kHotSpotLiveProcesses = 30;
constexpr int kHotSpotSpriteCount = 16;
struct HotSpotSprite {
    HotSpotCell cell;
    int32_t used;
};
struct HotSpotHighlight {
    HotSpotCell cell;
    int32_t on;
};

extern HotSpotProcess g_HotSpotProcesses[kHotSpotProcessCount];
extern HotSpotSprite g_HotSpotSprites[kHotSpotSpriteCount];
extern HotSpotHighlight g_HotSpotHover;
extern HotSpotHighlight g_HotSpotAct;
extern int32_t g_HotSpotHovered;
extern int32_t g_HotSpotCurrentTrack;

// Clears the processes, both highlights and the sprites, then runs ProcessMenuScript entry `entry`; the mode is
// the opener's. False when the archive is missing.
bool LoadProcessMenuScript(int32_t entry);
bool LoadProcessMenuScriptText(const ScreenScript& script);

// True when a process is under the point.
bool ProcessMenuMouseMove(int32_t x, int32_t y);
// True when a process was hit, even when its action did nothing.
bool ProcessMenuClick(int32_t x, int32_t y);
// True when some process on the screen hands control back to the script (a script, page or open exit); a menu
// without one would keep the script waiting for ever.
bool ProcessMenuCanBeLeft();
bool ComposeProcessMenu();
// Mode 61 under the lock; mode 62 takes no input.
void RegisterProcessMenuMouseMode();
