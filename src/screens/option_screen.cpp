/*
 * Fills the option screen's tables from a screen script and answers questions about the parts in
 * them. SetupOptionScreen stores an entry number, OpenOptionScreen later opens that script, and
 * RunOptionScriptText resets the layout and runs each statement through kOptionCommands. A handler
 * checks its part number, copies the rectangle and picture cells, then sets flags that name the
 * setting the part stands for. OptionPartHolds and OptionSettingOn read those records back, for
 * hit tests and for the on or off look. The order of statements matters where two name the same
 * part, since the later one overwrites the earlier.
 */
#include "screens/option_screen.h"

#include "archive/image_archive.h"
#include "archive/system_files.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/types.h"
#include "media/volumes.h"
#include "render/blend.h"
#include "render/blit.h"
#include "render/desktop.h"
#include "render/layers.h"
#include "scene/window_color.h"

#include <cstring>
#include <vector>

OptionReturnState g_OptionReturnState;
OptionPart g_OptionParts[kOptionPartCount];
OptionPart g_VoiceSelectButtons[kVoiceSelectCount];
OptionPart g_VoiceVolumeSegments[kVoiceSegmentCount];
OptionPart g_OptionPopUps[kOptionPartCount];
OptionPart g_OptionSubPopUps[kOptionPartCount];
OptionPart g_WideOptionParts[2];
OptionPart g_WideOptionHighlight;
uint8_t g_OptionScreenReady;
// Kept by SetupOptionScreen until OpenOptionScreen reads it, so setup and opening may lie far
// apart.
int32_t g_OptionScriptEntry;
int32_t g_OptionSeSample;
// Indexed by character, 0 to 20, with kVoiceAll as the last entry. Handlers must pass Character
// before they write here.
int32_t g_VoiceSampleIds[kVoiceSampleCount];
// -1 lies outside the pop-up tables; both indices go back to it at each opening.
int32_t g_OptionPopUpIndex = -1;
int32_t g_OptionSubPopUpIndex = -1;
uint8_t* g_OptionBackground;

namespace {

using Statement = ScreenScriptStatement;

// Owns the bytes g_OptionBackground points to. It is sized once and not resized afterwards, which
// keeps that pointer valid.
std::vector<uint8_t> g_BackgroundStore;

// Script arguments are unsigned; the cast brings back negative numbers, so 0xFFFFFFFF becomes -1.
int32_t Value(uint32_t number) { return int32_t(number); }

// The common layout: rectangle a0-a3, look A a4, a5, look B a6, a7.
void Place(OptionPart& p, const Statement& s) {
    p.x = Value(s.a[0]);
    p.y = Value(s.a[1]);
    p.width = Value(s.a[2]);
    p.height = Value(s.a[3]);
    p.lookAX = Value(s.a[4]);
    p.lookAY = Value(s.a[5]);
    p.lookBX = Value(s.a[6]);
    p.lookBY = Value(s.a[7]);
}

// The part numbered by argument `slot`, or null outside the table.
OptionPart* PartAt(const Statement& s, int slot) {
    // The unsigned compare also rejects a negative part number: -1 arrives as 4294967295, far
    // above 255.
    return s.a[slot] < uint32_t(kOptionPartCount) ? &g_OptionParts[s.a[slot]] : nullptr;
}

// Accepts 0 to 20, the valid indices of g_VoiceSampleIds and of the voice switches.
bool Character(uint32_t c) { return c <= uint32_t(kVoiceAll); }

// Replaces the flags outright and leaves `value` alone, so a caller that needs a value sets it
// after this call.
void Button(const Statement& s, int partSlot, int32_t flags) {
    OptionPart* p = PartAt(s, partSlot);
    if (p == nullptr) return;
    Place(*p, s);
    p->flags = flags;
}

// A button with a state in a0+8 of `count` values, one flag bit each from `first`; a state outside leaves the
// flags as they were.
void RankButton(const Statement& s, int32_t first, uint32_t count) {
    // SetAutoRank with a8 = 2 gives 0x1000 << 2 = 0x4000, and with the button bit 0x4001, which
    // OptionSettingOn matches to speed 2.
    OptionPart* p = PartAt(s, 9);
    if (p == nullptr) return;
    Place(*p, s);
    // The limit keeps the shift inside its own group of bits: a text speed of 4 would give 0x100,
    // which is kOptFontFlag0.
    if (s.a[8] < count) p->flags = (first << s.a[8]) | kOptButton;
}

// A segment has no look B. Its a6 is the value, so the look-B words that Place filled from a6 and
// a7 are zeroed again.
void Segment(const Statement& s, int partSlot, int32_t flags) {
    OptionPart* p = PartAt(s, partSlot);
    if (p == nullptr) return;
    Place(*p, s);
    p->lookBX = p->lookBY = 0;
    p->flags = flags;
    p->value = Value(s.a[6]);
}

// Takes the character in a7, the part in a8 and the sample in a9. Both numbers are checked before
// anything is written, so a bad statement changes neither table.
void VoiceSegment(const Statement& s, int32_t flags) {
    if (!Character(s.a[7])) return;
    OptionPart* p = PartAt(s, 8);
    if (p == nullptr) return;
    Segment(s, 8, flags);
    // Must follow Segment, which clears lookBX. The character goes here because `value` already
    // holds the segment's a6.
    p->lookBX = Value(s.a[7]);
    g_VoiceSampleIds[s.a[7]] = Value(s.a[9]);
}

// Unlike a voice segment, a mute button keeps its character in `value`, where OptionSettingOn
// looks for it; look B stays a real picture cell.
void VoiceMute(const Statement& s, int32_t flags) {
    if (!Character(s.a[8])) return;
    OptionPart* p = PartAt(s, 9);
    if (p == nullptr) return;
    Button(s, 9, flags);
    p->value = Value(s.a[8]);
}

// Uses one pair of image and mask buffers for two pictures in turn: a0 is blended into the frame
// and captured as the background, a1 stays in the buffers afterwards.
void SetOptionState(ScreenScriptRun&, const Statement& s) {
    if (g_MenuPartsImage == nullptr || g_MenuPartsMask == nullptr || g_FrameBuffer == nullptr) return;
    ReadPictureWithAlpha(Value(s.a[0]), g_MenuPartsImage, g_MenuPartsMask, kFrameWidth, kFrameHeight);
    {
        // Held while the frame buffer is rewritten, so that a thread taking the same lock does not
        // meet a half-blended frame.
        StateLockGuard hold;
        // After the temporary movie menu the overlay goes on the background layer's picture
        // instead of what the frame buffer holds.
        if (g_OptionReturnState.gameMode == kModeTempMovieMenu && g_BackgroundLayer != nullptr)
            std::memcpy(g_FrameBuffer, g_BackgroundLayer, kFrameBytes);
        MmxMaskedBlend(g_FrameBuffer, g_MenuPartsImage, g_MenuPartsMask, int32_t(kFrameBytes), 255);
    }
    // Has to wait for the blend above, because it overwrites the picture and mask the blend reads.
    ReadPictureWithAlpha(Value(s.a[1]), g_MenuPartsImage, g_MenuPartsMask, kFrameWidth, kFrameHeight);
    if (g_OptionBackground != nullptr) std::memcpy(g_OptionBackground, g_FrameBuffer, kFrameBytes);
}

void SetBGMVolume(ScreenScriptRun&, const Statement& s) { Segment(s, 7, kOptBgm | kOptSegment); }
void SetBGMMute(ScreenScriptRun&, const Statement& s) { Button(s, 8, kOptBgm | kOptButton); }
void SetSEVolume(ScreenScriptRun&, const Statement& s) {
    // Tested here as well as in Segment, so that a bad part number leaves the current sample
    // unchanged.
    if (PartAt(s, 7) == nullptr) return;
    Segment(s, 7, kOptSe | kOptSegment);
    g_OptionSeSample = Value(s.a[8]);
}
void SetSEMute(ScreenScriptRun&, const Statement& s) { Button(s, 8, kOptSe | kOptButton); }
void SetCVVolume(ScreenScriptRun&, const Statement& s) { VoiceSegment(s, kOptVoice | kOptSegment); }
void SetCVMute(ScreenScriptRun&, const Statement& s) { VoiceMute(s, kOptVoice | kOptButton); }
void SetCVVolumeEx(ScreenScriptRun&, const Statement& s) { VoiceSegment(s, kOptVoiceEx | kOptSegment); }
void SetCVMuteEx(ScreenScriptRun&, const Statement& s) { VoiceMute(s, kOptVoiceEx | kOptButton); }
void SetFontRank(ScreenScriptRun&, const Statement& s) { RankButton(s, kOptTextSpeed0, 4); }
void SetFontFlag(ScreenScriptRun&, const Statement& s) { RankButton(s, kOptFontFlag0, 2); }
void SetSkipFlag(ScreenScriptRun&, const Statement& s) { RankButton(s, kOptSkipRead0, 2); }
void SetFontShadow(ScreenScriptRun&, const Statement& s) { Button(s, 8, kOptShadow); }
void SetAutoRank(ScreenScriptRun&, const Statement& s) { RankButton(s, kOptAutoSpeed0, 3); }
void SetAutoWait(ScreenScriptRun&, const Statement& s) { Button(s, 8, kOptAutoWait | kOptButton); }
void SetEffectFlag(ScreenScriptRun&, const Statement& s) { Button(s, 8, kOptEffects | kOptButton); }
void SetMovieMenu(ScreenScriptRun&, const Statement& s) { Button(s, 8, kOptMovieMenuButton | kOptButton); }
void SetScreenMode(ScreenScriptRun&, const Statement& s) { Button(s, 8, kOptWindowed | kOptButton); }
// `value` tells the two full-screen buttons apart, 0 for SetFullMode and 1 for SetFullModeEx;
// their flags are identical.
void FullMode(const Statement& s, int32_t value) {
    OptionPart* p = PartAt(s, 8);
    if (p == nullptr) return;
    Button(s, 8, kOptFullScreenButton | kOptButton);
    p->value = value;
}
void SetFullMode(ScreenScriptRun&, const Statement& s) { FullMode(s, 0); }
// On a desktop of standard aspect the statement is skipped and the part stays as it was, cleared
// unless another statement filled it.
void SetFullModeEx(ScreenScriptRun&, const Statement& s) {
    if (!IsDesktopStandardAspect()) FullMode(s, 1);
}
// This and the next three take their part number from a6. Place copies a6 into lookBX too, so that
// word holds the part number here, not a picture cell.
void SetTitleBack(ScreenScriptRun&, const Statement& s) { Button(s, 6, kOptTitle | kOptButton); }
void SetGameExit(ScreenScriptRun&, const Statement& s) { Button(s, 6, kOptQuit | kOptButton); }
void SetReturn(ScreenScriptRun&, const Statement& s) { Button(s, 6, kOptReturn | kOptButton); }
void SetReset(ScreenScriptRun&, const Statement& s) { Button(s, 6, kOptReset | kOptButton); }
// Takes no part number: the Default button lives at the fixed index 240.
void SetDefaultButton(ScreenScriptRun&, const Statement& s) {
    Place(g_OptionParts[kOptionDefault], s);
    g_OptionParts[kOptionDefault].flags = kOptButton;
}

// The rectangle and a cell in a4, a5 kept in the look-B words.
void PlaceWithCell(OptionPart& p, const Statement& s) {
    // Place puts a4 and a5 in look A and fills look B from a6 and a7; the lines below overwrite
    // look B with the cell and zero look A.
    Place(p, s);
    p.lookBX = Value(s.a[4]);
    p.lookBY = Value(s.a[5]);
    p.lookAX = p.lookAY = 0;
    p.flags = kOptButton;
}

// Channels 0 to 3 land in parts 250 to 253. The value comes from the current window colour, not
// from the script, so a slider opens at the setting in force.
void ColorSlider(const Statement& s, int channel) {
    OptionPart& p = g_OptionParts[kOptionColorFirst + channel];
    PlaceWithCell(p, s);
    const int32_t channels[4] = {g_WindowColor.red, g_WindowColor.green, g_WindowColor.blue, g_WindowColor.alpha};
    p.value = channels[channel];
}
void SetWindowColorR(ScreenScriptRun&, const Statement& s) { ColorSlider(s, 0); }
void SetWindowColorG(ScreenScriptRun&, const Statement& s) { ColorSlider(s, 1); }
void SetWindowColorB(ScreenScriptRun&, const Statement& s) { ColorSlider(s, 2); }
void SetWindowColorA(ScreenScriptRun&, const Statement& s) { ColorSlider(s, 3); }
void SetWindowSample(ScreenScriptRun&, const Statement& s) {
    OptionPart& p = g_OptionParts[kOptionSample];
    PlaceWithCell(p, s);
    g_WindowSampleWidth = p.width;
    g_WindowSampleHeight = p.height;
    // Called once the sample's new width and height are stored, so the colour is not applied with
    // the old size.
    ApplyWindowColor();
}

// The panel's three records keep a0-a7 in their eight geometry words, in order, and a8 in the value.
void PanelRecord(OptionPart& p, const Statement& s, int32_t flags) {
    // Look B comes before look A in this list, the reverse of Place: a4 and a5 go to look B, a6
    // and a7 to look A.
    int32_t* words[8] = {&p.x, &p.y, &p.width, &p.height, &p.lookBX, &p.lookBY, &p.lookAX, &p.lookAY};
    for (int i = 0; i < 8; ++i) *words[i] = Value(s.a[i]);
    p.value = Value(s.a[8]);
    p.flags = flags;
}
void SetCvSystemParts(ScreenScriptRun&, const Statement& s) {
    // Only the panel's a8 has to be a character number; the base and roll records store theirs
    // unchecked.
    if (!Character(s.a[8])) return;
    PanelRecord(g_OptionParts[kOptionVoicePanel], s, kOptButton);
}
void SetCvSystemBase(ScreenScriptRun&, const Statement& s) { PanelRecord(g_OptionParts[kOptionVoiceBase], s, 0); }
void SetCvSystemRoll(ScreenScriptRun&, const Statement& s) { PanelRecord(g_OptionParts[kOptionVoiceRoll], s, 0); }
void SetCvSystemVolume(ScreenScriptRun&, const Statement& s) {
    // These segments have a table of their own with ten entries, indexed by a7, so PartAt's limit
    // of 256 does not apply.
    if (s.a[7] >= uint32_t(kVoiceSegmentCount)) return;
    OptionPart& p = g_VoiceVolumeSegments[s.a[7]];
    Place(p, s);
    p.lookBX = p.lookBY = 0;
    p.flags = kOptSegment;
    p.value = Value(s.a[6]);
}
// a6 is both the table index and the character stored in `value`; a7 is the sample.
void SetCvSelect(ScreenScriptRun&, const Statement& s) {
    if (!Character(s.a[6])) return;
    OptionPart& p = g_VoiceSelectButtons[s.a[6]];
    PlaceWithCell(p, s);
    p.value = Value(s.a[6]);
    g_VoiceSampleIds[s.a[6]] = Value(s.a[7]);
}
// The index is fixed at kVoiceAll. Here a6 and a7 are a true look B, which moves the sample to a8.
void SetCvSelectAll(ScreenScriptRun&, const Statement& s) {
    OptionPart& p = g_VoiceSelectButtons[kVoiceAll];
    Place(p, s);
    p.flags = kOptButton;
    p.value = kVoiceAll;
    g_VoiceSampleIds[kVoiceAll] = Value(s.a[8]);
}
void SetHelp(ScreenScriptRun&, const Statement& s) {
    Place(g_OptionParts[kOptionHelp], s);
    g_OptionParts[kOptionHelp].flags = kOptButton;
}
void SetFullOptionW(ScreenScriptRun&, const Statement& s) {
    Place(g_WideOptionParts[0], s);
    g_WideOptionParts[0].flags = 0x11;
}
void SetFullOptionF(ScreenScriptRun&, const Statement& s) {
    Place(g_WideOptionParts[1], s);
    g_WideOptionParts[1].flags = 0x21;
}
// The index comes first, so the geometry is shifted by one argument against Place.
void PopUp(OptionPart* table, const Statement& s) {
    if (s.a[0] >= uint32_t(kOptionPartCount)) return;
    OptionPart& p = table[s.a[0]];
    // Cleared first so that look B and `value` are zero even when a statement defines the same
    // pop-up twice.
    p = OptionPart{};
    p.x = Value(s.a[1]);
    p.y = Value(s.a[2]);
    p.width = Value(s.a[3]);
    p.height = Value(s.a[4]);
    p.lookAX = Value(s.a[5]);
    p.lookAY = Value(s.a[6]);
    p.flags = kOptButton;
}
void SetPopUp(ScreenScriptRun&, const Statement& s) { PopUp(g_OptionPopUps, s); }
void SetSubPopUp(ScreenScriptRun&, const Statement& s) { PopUp(g_OptionSubPopUps, s); }

// Script names beside their handlers. A new command needs a row here to be found; the row count
// passed on is computed from the array.
constexpr ScreenScriptCommand kOptionCommands[] = {
    {"SetOptionState", SetOptionState},
    {"SetBGMVolume", SetBGMVolume},
    {"SetBGMMute", SetBGMMute},
    {"SetSEVolume", SetSEVolume},
    {"SetSEMute", SetSEMute},
    {"SetCVVolume", SetCVVolume},
    {"SetCVMute", SetCVMute},
    {"SetCVVolumeEx", SetCVVolumeEx},
    {"SetCVMuteEx", SetCVMuteEx},
    {"SetFontRank", SetFontRank},
    {"SetFontFlag", SetFontFlag},
    {"SetSkipFlag", SetSkipFlag},
    {"SetFontShadow", SetFontShadow},
    {"SetAutoRank", SetAutoRank},
    {"SetAutoWait", SetAutoWait},
    {"SetEffectFlag", SetEffectFlag},
    {"SetMovieMenu", SetMovieMenu},
    {"SetScreenMode", SetScreenMode},
    {"SetFullMode", SetFullMode},
    {"SetFullModeEx", SetFullModeEx},
    {"SetTitleBack", SetTitleBack},
    {"SetGameExit", SetGameExit},
    {"SetReturn", SetReturn},
    {"SetReset", SetReset},
    {"SetDefaultButton", SetDefaultButton},
    {"SetWindowColor_R", SetWindowColorR},
    {"SetWindowColor_G", SetWindowColorG},
    {"SetWindowColor_B", SetWindowColorB},
    {"SetWindowColor_A", SetWindowColorA},
    {"SetWindowSample", SetWindowSample},
    {"SetCvSystem_Parts", SetCvSystemParts},
    {"SetCvSystem_Base", SetCvSystemBase},
    {"SetCvSystem_Roll", SetCvSystemRoll},
    {"SetCvSelect", SetCvSelect},
    {"SetCvSelectAll", SetCvSelectAll},
    {"SetCvSystem_Volume", SetCvSystemVolume},
    {"SetHelp", SetHelp},
    {"SetFullOptionW", SetFullOptionW},
    {"SetFullOptionF", SetFullOptionF},
    {"SetPopUp", SetPopUp},
    {"SetSubPopUp", SetSubPopUp},
};

} // namespace

// Loads nothing and does not check the entry; a bad one shows up as false from OpenOptionScreen.
bool SetupOptionScreen(int32_t entry) {
    g_OptionScreenReady = 1;
    g_OptionScriptEntry = entry;
    return true;
}

bool HasOptionScreen() { return g_OptionScreenReady != 0; }

bool OpenOptionScreen() { return LoadOptionScreen(g_OptionScriptEntry); }

void RunOptionScriptText(const ScreenScript& script) {
    // Set before any statement runs, so SetOptionState can learn the earlier mode only from
    // g_OptionReturnState.
    g_GameMode = kModeOptionScreen;
    // A part the script does not mention must end with flags 0, or the last layout's buttons would
    // remain.
    for (OptionPart& p : g_OptionParts) p = OptionPart{};
    for (OptionPart& p : g_VoiceSelectButtons) p = OptionPart{};
    for (OptionPart& p : g_OptionPopUps) p = OptionPart{};
    g_OptionPopUpIndex = g_OptionSubPopUpIndex = -1;
    if (g_OptionBackground == nullptr) {
        g_BackgroundStore.assign(kFrameBytes, 0);
        g_OptionBackground = g_BackgroundStore.data();
    }
    RunScreenScript(script, kScreenScriptShortSlots, kOptionCommands,
                    sizeof kOptionCommands / sizeof kOptionCommands[0]);
}

bool LoadOptionScreen(int32_t entry) {
    ScreenScript script;
    // Opened before anything is reset: on failure the mode, the tables and the background stay as
    // they were.
    if (!OpenScreenScript(entry, &script)) return false;
    RunOptionScriptText(script);
    return true;
}

bool OptionPartHolds(const OptionPart& p, int32_t x, int32_t y) {
    // With x 100 and width 20 the columns 100 to 120 count. The sums are 64-bit so that large
    // script numbers cannot overflow. A cleared part still holds the point 0, 0, so check its
    // flags too.
    return x >= p.x && int64_t(x) <= int64_t(p.x) + p.width && y >= p.y && int64_t(y) <= int64_t(p.y) + p.height;
}

bool OptionSettingOn(const OptionPart& p) {
    // The sound flags are tested first and decide alone; the later groups are tried in turn until
    // one matches.
    const int32_t f = p.flags;
    if ((f & kOptBgm) != 0) return g_SoundSettings.bgmOn != 0;
    if ((f & kOptSe) != 0) return g_SoundSettings.seOn != 0;
    if ((f & (kOptVoice | kOptVoiceEx)) != 0)
        return p.value >= 0 && p.value <= kVoiceAll && g_SoundSettings.voiceOn[p.value] != 0;
    // Flags 0x41 match at speed 2, since 0x10 << 2 is 0x40, and are on only while g_TextSpeed is
    // 2.
    for (int32_t speed = 0; speed < 4; ++speed)
        if ((f & (kOptTextSpeed0 << speed)) != 0 && g_TextSpeed == speed) return true;
    for (int32_t state = 0; state < 2; ++state) {
        if ((f & (kOptFontFlag0 << state)) != 0 && g_FontFlag == state) return true;
        if ((f & (kOptSkipRead0 << state)) != 0 && g_SkipReadOnly == state) return true;
    }
    for (int32_t speed = 0; speed < 3; ++speed)
        if ((f & (kOptAutoSpeed0 << speed)) != 0 && g_AutoSpeed == speed) return true;
    // Some of these are on when their variable is off: the movie menu button at g_MovieMenu 0, the
    // windowed button at g_FullScreen 0. The effects button lights when effects are disabled.
    return ((f & kOptShadow) != 0 && g_FontShadow != 0) || ((f & kOptAutoWait) != 0 && g_AutoWaitVoice != 0) ||
           ((f & kOptEffects) != 0 && g_EffectsOff == 1) || ((f & kOptMovieMenuButton) != 0 && g_MovieMenu == 0) ||
           ((f & kOptWindowed) != 0 && g_FullScreen == 0) || ((f & kOptFullScreenButton) != 0 && g_FullScreen == 1);
}
