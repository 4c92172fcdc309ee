// The option screen's layout and drawing, and where it returns to.
#pragma once
#include "archive/screen_script.h"

#include <cstdint>

// Taken when the option screen opens; the screen returns to it.
struct OptionReturnState {
    uint8_t scriptRunnable;
    int32_t backlogCursor;
    int32_t gameMode;
    int32_t activeEffect;
};
extern OptionReturnState g_OptionReturnState;

// One element of the screen: its rectangle (hit inclusive at both edges), the cell shown while its setting is on
// (look B; a voice segment keeps its character in lookBX), its lit or hover cell (look A), its flags and value.
struct OptionPart {
    int32_t x, y, width, height;
    int32_t lookBX, lookBY;
    int32_t lookAX, lookAY;
    int32_t flags;
    int32_t value;
};

constexpr int32_t kOptButton = 0x1;
constexpr int32_t kOptSegment = 0x2;
constexpr int32_t kOptShadow = 0x4;
constexpr int32_t kOptHighlightOn = 0x8;
constexpr int32_t kOptTextSpeed0 = 0x10;   // ... 0x80 for speed 3
constexpr int32_t kOptFontFlag0 = 0x100;   // 0x200 for 1
constexpr int32_t kOptSkipRead0 = 0x400;   // 0x800 for 1
constexpr int32_t kOptAutoSpeed0 = 0x1000; // ... 0x4000 for 2
constexpr int32_t kOptAutoWait = 0x8000;
constexpr int32_t kOptBgm = 0x10000;
constexpr int32_t kOptSe = 0x20000;
constexpr int32_t kOptVoice = 0x100000;
constexpr int32_t kOptVoiceEx = 0x800000;
constexpr int32_t kOptEffects = 0x1000000;
constexpr int32_t kOptMovieMenuButton = 0x2000000;
constexpr int32_t kOptWindowed = 0x4000000;
constexpr int32_t kOptFullScreenButton = 0x8000000;
constexpr int32_t kOptTitle = 0x10000000;
constexpr int32_t kOptQuit = 0x20000000;
constexpr int32_t kOptReturn = 0x40000000;
constexpr int32_t kOptReset = int32_t(0x80000000u);

constexpr int kOptionPartCount = 256;
constexpr int kOptionHelp = 230;
constexpr int kOptionDefault = 240;
constexpr int kOptionSample = 241;
constexpr int kOptionVoicePanel = 242;
constexpr int kOptionVoiceBase = 243;
constexpr int kOptionVoiceRoll = 244;
constexpr int kOptionColorFirst = 250; // red, green, blue, alpha
constexpr int kOptionHighlight = 254;
constexpr int kVoiceSelectCount = 30;
constexpr int kVoiceAll = 20; // the all-characters entry
constexpr int kVoiceSegmentCount = 10;
constexpr int kVoiceSampleCount = 21;
// A character picture 144 rows lower is the one of a voice switched off.
constexpr int32_t kVoiceOffRow = 144;

extern OptionPart g_OptionParts[kOptionPartCount];
extern OptionPart g_VoiceSelectButtons[kVoiceSelectCount];
extern OptionPart g_VoiceVolumeSegments[kVoiceSegmentCount];
extern OptionPart g_OptionPopUps[kOptionPartCount];
extern OptionPart g_OptionSubPopUps[kOptionPartCount];
extern OptionPart g_WideOptionParts[2];
extern OptionPart g_WideOptionHighlight;
extern uint8_t g_OptionScreenReady;
extern int32_t g_OptionScriptEntry;
extern int32_t g_OptionSeSample;
extern int32_t g_VoiceSampleIds[kVoiceSampleCount];
extern int32_t g_OptionPopUpIndex;
extern int32_t g_OptionSubPopUpIndex;
// The frozen game picture with the screen's overlay, captured at opening.
extern uint8_t* g_OptionBackground;

bool ComposeOptionScreen();
// SetOptionSetup: the option screen will open with OptionScript entry `entry`.
bool SetupOptionScreen(int32_t entry);

// The option screen has been set up by a script, so that it can open.
bool HasOptionScreen();
// Opens the option screen over the current one.
bool OpenOptionScreen();
// Mode 50, the tables of one opening cleared, then the entry's script.
bool LoadOptionScreen(int32_t entry);
// The same over a script already read (tests and the fuzz target).
void RunOptionScriptText(const ScreenScript& script);

// A point inside a part's rectangle, both edges included.
bool OptionPartHolds(const OptionPart& part, int32_t x, int32_t y);
// The on-state of the setting that a button or shadow toggle shows.
bool OptionSettingOn(const OptionPart& part);
