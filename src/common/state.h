// The few globals every subsystem shares: game mode, script gate, exit request and the loop switches.
#pragma once
#include <atomic>
#include <cstdint>

// The game modes, each named once here for every subsystem.
constexpr int32_t kModeMessage = 0;
constexpr int32_t kModeMessageAll = 1; // Ctrl skips unread text too
// The screens laid out by menu scripts: 2 and 3 the menu-script screen, 4 the title-type menu
// with its save slots, 14 and 16 gated by flags, 15 by counters, 17 by unlock flags, 19 after a click on an item,
// 20 while the title-type menu fades out, 30 and 32 the cross-shaped menus, 31 after a click on one.
constexpr int32_t kModeMenuScreen = 2;
constexpr int32_t kModeMenuScreenAll = 3;
constexpr int32_t kModeTitleMenu = 4;
constexpr int32_t kModeFlagMenu = 14;
constexpr int32_t kModeCounterMenu = 15;
constexpr int32_t kModeFlagMenuAll = 16;
constexpr int32_t kModeUnlockMenu = 17;
constexpr int32_t kModeMenuChosen = 19;
constexpr int32_t kModeTitleMenuFade = 20;
constexpr int32_t kModeCrossMenu = 30;
constexpr int32_t kModeCrossMenuChosen = 31;
constexpr int32_t kModeCrossMenuAll = 32;
constexpr int32_t kModeWindowHidden = 5;
constexpr int32_t kModeBacklogView = 6;
constexpr int32_t kModeAfterReset = 7;
constexpr int32_t kModeAfterSwitch = 8; // after a load or a system-script switch, until the next click
constexpr int32_t kModePictureViewer = 12;
constexpr int32_t kModePictureViewerAll = 13;
// A caption runs (SetTelopMode to EndTelopMode), or choice buttons enter or close: one mode for both.
constexpr int32_t kModeCaptionOrEntrance = 21;
constexpr int32_t kModeMessageVariant = 22;
constexpr int32_t kModeViewViewer = 23;
constexpr int32_t kModeClickWait = 24;
constexpr int32_t kModeWindowedMovie = 25;
constexpr int32_t kModeTimedWait = 27;
constexpr int32_t kModeSingleButton = 28;
constexpr int32_t kModeSingleButtonAll = 29;
// A choice of 2 to 4 answers is up: 9 to 11 from the message mode, 33 to 35 (7 + n, 31 + n) from the others.
constexpr int32_t kModeChoiceFirst = 9;
constexpr int32_t kModeChoiceLast = 11;
constexpr int32_t kModeChoiceAllFirst = 33;
constexpr int32_t kModeChoiceAllLast = 35;
constexpr int32_t kModeTempMovieMenu = 40;
constexpr int32_t kModeTempMovieMenuAll = 41;
constexpr int32_t kModeMovieMenu = 42;
constexpr int32_t kModeSlideInItems = 43;
constexpr int32_t kModeOptionScreen = 50;
constexpr int32_t kModeSaveMenu = 51;
constexpr int32_t kModeLoadMenu = 52;
constexpr int32_t kModeFullScreenMovie = 53;
constexpr int32_t kModeChartFadeIn = 54;
constexpr int32_t kModeChart = 55;
constexpr int32_t kModeChartLinked = 56;
constexpr int32_t kModeChartFade = 58;
constexpr int32_t kModeChartView = 59;
constexpr int32_t kModeFullLog = 60;
constexpr int32_t kModeProcessMenu = 61;
constexpr int32_t kModeProcessDisplay = 62;
constexpr int32_t kModeSelectWindow = 63;
constexpr int32_t kModeCustomMenu = 64;
constexpr int32_t kModePrompt = 70;
// Every mode lies below this: the per-mode tables (compositors, mouse handlers) have this many entries.
constexpr int32_t kGameModeCount = 80;

constexpr uint32_t kFramePeriodMs = 33;

// The render thread reads these while the main thread writes them, so they are atomics.
extern std::atomic<int32_t> g_GameMode;
extern std::atomic<uint8_t> g_ScriptRunnable;
extern std::atomic<int32_t> g_ExitRequested;
extern std::atomic<int32_t> g_LogicActive;
extern std::atomic<uint8_t> g_RenderActive;
extern std::atomic<uint8_t> g_UseDirect3D;
extern std::atomic<uint8_t> g_SkipActive;
extern std::atomic<uint8_t> g_AutoActive;
extern std::atomic<int32_t> g_ClickWait;
