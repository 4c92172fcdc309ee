/*
 * Turns mouse moves and clicks on the option screen into changed settings, sounds and highlights.
 * The registered handlers take the state lock and pass the point to a hover or click search, which
 * walks the part table, then the voice panel, then the colour sliders, and generally stops at the
 * first hit. Moves with the button held also drag sliders, and a shared drag target keeps the
 * pointer from changing a second slider on its way. The results are left in the part records,
 * pop-up indices and settings from which the screen is drawn.
 */
#include "screens/option_input.h"

#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/main_window.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/types.h"
#include "media/ambient_slots.h"
#include "media/movie_state.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "media/windowed_movie.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "render/desktop.h"
#include "render/display_mode.h"
#include "render/layers.h"
#include "scene/mouse_modes.h"
#include "scene/window_color.h"
#include "screens/menu_actions.h"
#include "screens/option_flag_files.h"
#include "screens/option_screen.h"

#include <algorithm>
#include <cstring>

// The slider being dragged: 0 none, 1 music, 2 sound effects, c + 3 the voice c, or the part index
// of a colour slider.
int32_t g_OptionDragTarget;
// The colour slider that took the last click. Only that one follows the pointer, so a button
// pressed elsewhere and moved over a slider does not change it.
int32_t g_ColorSliderClicked = -1;

namespace {

// Base of the sound kinds for test voices started from kOptVoiceEx segments; the voice number is
// added, so voice 5 plays as kind 267.
constexpr int32_t kSecondVoiceKind = 262;
constexpr uint32_t kMenuTitle = 40048, kMenuQuit = 40049;
constexpr uint32_t kVoiceAndSeChannels = 15;
constexpr int32_t kBgmSilent = -10000;

OptionPart& Highlight() { return g_OptionParts[kOptionHighlight]; }

void ShowHighlight(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) {
    // The whole record is replaced, so nothing of an earlier highlight remains.
    Highlight() = OptionPart{x, y, w, h, 0, 0, sx, sy, kOptHighlightOn, 0};
}
void HighlightPart(const OptionPart& p) { ShowHighlight(p.x, p.y, p.width, p.height, p.lookAX, p.lookAY); }
void HighlightOff() { Highlight().flags = 0; }

bool ButtonDown() { return platform::IsLeftButtonDown(); }
// Valid only until ReturnToGame clears the stored mode.
bool ReturnsToMovie() { return g_OptionReturnState.gameMode == kModeWindowedMovie; }
bool WideModeOffered() { return g_FullScreen == 0 && !IsDesktopStandardAspect(); }

bool ValidCharacter(int32_t c) { return c >= 0 && c <= kVoiceAll; }

// The voice of the message shown when the screen opened.
int32_t MessageCharacter() {
    // The stored cursor is clamped so that it cannot index outside the backlog.
    const int32_t cursor = std::clamp(g_OptionReturnState.backlogCursor, 0, kBacklogRecordCount - 1);
    return g_Backlog[cursor].voiceCharacter;
}

void PlayTestVoice(int32_t kindBase, int32_t c) {
    // Voices without a sample stay silent; their level still changes.
    if (c >= 0 && c < kVoiceSampleCount) PlaySound(kindBase + c, g_VoiceSampleIds[c]);
}

void PlayBgmAtLevel() {
    // The level is stored by the callers in any case. The channel is left alone when a movie waits
    // behind this screen or no music is set.
    if (!ReturnsToMovie() && g_SoundSettings.currentBgm != 0) SetChannelVolume(0, g_SoundSettings.bgmLevel);
}

// Voice c (20: every character) at `level`; the test voice only when the level changes.
void SetVoiceLevel(int32_t c, int32_t level, int32_t kindBase) {
    // An unchanged level must stop here: a drag calls this on many moves over the same segment,
    // and the test voice would start again each time.
    if (!ValidCharacter(c) || g_SoundSettings.voiceLevel[c] == level) return;
    g_SoundSettings.voiceLevel[c] = level;
    // The level for all voices overwrites the single ones, which are not restored afterwards.
    if (c == kVoiceAll)
        for (int i = 0; i < kVoiceAll; ++i) g_SoundSettings.voiceLevel[i] = level;
    PlayTestVoice(kindBase, c);
    // Channel 2 follows at once only if the shown message belongs to this voice.
    if (MessageCharacter() == c) SetChannelVolume(2, level);
}

void SetSeLevel(int32_t level) {
    // The sample plays only on a change, as with voices; setting the channel volume is left to the
    // caller.
    if (g_SoundSettings.seLevel != level) {
        g_SoundSettings.seLevel = level;
        PlaySound(kSoundSeCachedReuse, g_OptionSeSample);
    }
}

// Hover over a slider segment: true when the hover ends here.
bool HoverSegment(int index, const OptionPart& p, int32_t* dragTarget) {
    const bool down = ButtonDown();
    if ((p.flags & kOptBgm) != 0) {
        g_OptionPopUpIndex = index;
        // While another slider is being dragged, the hover ends without changing this one.
        if (*dragTarget != 0 && *dragTarget != 1) return true;
        if (down && g_SoundSettings.bgmOn != 0) {
            g_SoundSettings.bgmLevel = p.value;
            HighlightOff();
            PlayBgmAtLevel();
            *dragTarget = 1;
        }
        return true;
    }
    if ((p.flags & kOptSe) != 0) {
        g_OptionPopUpIndex = index;
        if (*dragTarget != 0 && *dragTarget != 2) return true;
        if (down && g_SoundSettings.seOn != 0) {
            if (g_SoundSettings.seLevel != p.value) HighlightOff();
            SetSeLevel(p.value);
            SetChannelVolume(1, g_SoundSettings.seLevel);
            *dragTarget = 2;
        }
        return true;
    }
    const int32_t c = p.lookBX;
    if (!ValidCharacter(c)) return false;
    // Voices are shifted by 3 because 1 and 2 stand for music and sound effects: voice 0 is 3,
    // voice 20 is 23.
    const bool ownDrag = *dragTarget == 0 || *dragTarget == c + 3;
    if ((p.flags & kOptVoice) != 0) {
        if (!ownDrag) return true;
        g_OptionPopUpIndex = index;
        if (down && g_SoundSettings.voiceOn[c] != 0) {
            HighlightOff();
            SetVoiceLevel(c, p.value, kSoundCharVoiceBase);
            *dragTarget = c + 3;
        }
        return true;
    }
    // These segments do not claim the drag, and when nothing changes they return false so that the
    // search goes on to later parts.
    if ((p.flags & kOptVoiceEx) != 0 && ownDrag && down && g_SoundSettings.voiceOn[c] != 0) {
        SetVoiceLevel(c, p.value, kSecondVoiceKind);
        return true;
    }
    return false;
}

// The voice panel under the pointer: true when the hover ends here.
bool HoverVoicePanel(int32_t x, int32_t y) {
    const OptionPart& panel = g_OptionParts[kOptionVoicePanel];
    if (panel.flags == 0 || !ValidCharacter(panel.value)) return false;
    const OptionPart& base = g_OptionParts[kOptionVoiceBase];
    // This record is not a place on screen: its look B is the source of the base's highlight, and
    // its x and y are the source of the voice buttons' highlight.
    const OptionPart& roll = g_OptionParts[kOptionVoiceRoll];
    const int32_t c = panel.value;
    if (OptionPartHolds(base, x, y)) {
        ShowHighlight(base.x, base.y, base.width, base.height, roll.lookBX, roll.lookBY);
        g_OptionPopUpIndex = kOptionVoiceBase;
        g_OptionDragTarget = 0;
        return true;
    }
    // A hit does not return, so the buttons are still tested after it, and the drag target is not
    // claimed.
    for (const OptionPart& s : g_VoiceVolumeSegments) {
        // The segments' right and bottom edges are exclusive.
        const bool holds = s.flags != 0 && x >= s.x && int64_t(x) < int64_t(s.x) + s.width && y >= s.y &&
                           int64_t(y) < int64_t(s.y) + s.height;
        if (holds && (g_OptionDragTarget == 0 || g_OptionDragTarget == 3) && ButtonDown() &&
            g_SoundSettings.voiceOn[c] != 0)
            SetVoiceLevel(c, s.value, kSoundCharVoiceBase);
    }
    for (int i = 0; i < kVoiceAll; ++i) {
        const OptionPart& b = g_VoiceSelectButtons[i];
        if (b.flags == 0 || !OptionPartHolds(b, x, y)) continue;
        ShowHighlight(b.x, b.y, b.width, b.height, roll.x, roll.y);
        g_OptionDragTarget = 0;
        return true;
    }
    const OptionPart& all = g_VoiceSelectButtons[kVoiceAll];
    if (all.flags != 0 && OptionPartHolds(all, x, y)) {
        // The button for all voices has a highlight picture of its own in look A.
        HighlightPart(all);
        g_OptionDragTarget = 0;
        return true;
    }
    return false;
}

bool InColorSliderBand(const OptionPart& p, int32_t x, int32_t y) {
    // The band covers the full travel plus the part's width, both ends included: x 300 and width 8
    // give 300 to 563. The sums are 64-bit so that large table values cannot overflow.
    return x >= p.x && int64_t(x) <= int64_t(p.x) + p.width + 255 && y >= p.y && int64_t(y) <= int64_t(p.y) + p.height;
}

void SetColorChannel(int slider, int32_t value) {
    // The part's value places the knob and the global holds the colour, so both must change
    // together. The slider must be one of the four from kOptionColorFirst on, in the order red,
    // green, blue, alpha.
    g_OptionParts[slider].value = value;
    int32_t* channels[4] = {&g_WindowColor.red, &g_WindowColor.green, &g_WindowColor.blue, &g_WindowColor.alpha};
    *channels[slider - kOptionColorFirst] = value;
}

bool HoverColorSliders(int32_t x, int32_t y) {
    for (int i = kOptionColorFirst; i < kOptionColorFirst + 4; ++i) {
        if (g_OptionDragTarget != 0 && g_OptionDragTarget != i) continue;
        const OptionPart& p = g_OptionParts[i];
        // Tested before the band, so a clicked slider keeps following the pointer outside it. The
        // value is clamped: with p.x at 300, a pointer at 250 gives 0 and one at 700 gives 255.
        if (ButtonDown() && p.flags != 0 && g_ColorSliderClicked == i) {
            SetColorChannel(i, int32_t(std::clamp<int64_t>(int64_t(x) - p.x, 0, 255)));
            ApplyWindowColor();
            g_OptionPopUpIndex = g_OptionDragTarget = i;
            return true;
        }
        if (p.flags != 0 && InColorSliderBand(p, x, y)) {
            g_OptionPopUpIndex = i;
            return true;
        }
    }
    return false;
}

void HoverUnlocked(int32_t x, int32_t y) {
    for (int i = 0; i <= kOptionDefault; ++i) {
        const OptionPart& p = g_OptionParts[i];
        if (p.flags == 0 || !OptionPartHolds(p, x, y)) {
            // The two wide-mode parts are tried in the same pass as parts 0 and 1, and only where
            // the ordinary part of that index is not hit.
            if (i < 2 && g_WideOptionParts[i].flags != 0 && OptionPartHolds(g_WideOptionParts[i], x, y)) {
                g_OptionSubPopUpIndex = i;
                // The pop-up appears even where wide mode is not offered; only the highlight
                // depends on it.
                if (WideModeOffered()) {
                    const OptionPart& w = g_WideOptionParts[i];
                    g_WideOptionHighlight = OptionPart{w.x, w.y, w.width, w.height, 0, 0, w.lookAX, w.lookAY, 1, 0};
                }
                return;
            }
            continue;
        }
        if ((p.flags & (kOptButton | kOptShadow)) != 0) {
            // A drag that crosses a button leaves the part search but still reaches the panel and
            // sliders below, so the slider keeps moving and the button does not light up.
            if (g_OptionDragTarget != 0) break;
            g_OptionPopUpIndex = i;
            HighlightPart(p);
            return;
        }
        if ((p.flags & kOptSegment) != 0 && HoverSegment(i, p, &g_OptionDragTarget)) return;
    }
    if (HoverVoicePanel(x, y) || HoverColorSliders(x, y)) return;
    // Reached only when nothing was hit. With the button up, the drag and the clicked slider are
    // released here.
    if (g_OptionDragTarget != 0 && !ButtonDown()) {
        g_ColorSliderClicked = -1;
        g_OptionDragTarget = 0;
    }
    g_OptionPopUpIndex = g_OptionSubPopUpIndex = -1;
    HighlightOff();
    g_WideOptionHighlight.flags = 0;
}

void ToggleVoice(int32_t c) {
    if (ValidCharacter(c)) g_SoundSettings.voiceOn[c] = g_SoundSettings.voiceOn[c] != 0 ? 0 : 1;
}

void ReturnToGame() {
    {
        // This runs inside the guard of OptionScreenClick, so the lock must let the same thread
        // take it again.
        StateLockGuard hold;
        g_ColorSliderClicked = -1;
        StopSoundChannels(kVoiceAndSeChannels);
        // The stored state is copied back before its fields are cleared below.
        g_GameMode = g_OptionReturnState.gameMode;
        g_ActiveEffect = g_OptionReturnState.activeEffect;
        g_ScriptRunnable = g_OptionReturnState.scriptRunnable;
        g_OptionReturnState.gameMode = 0;
        g_OptionReturnState.scriptRunnable = 0;
        // The picture is restored and presented before the movie is rebuilt, so the option screen
        // does not remain on display behind it.
        if (g_GameMode == kModeWindowedMovie && g_MovieFlags != 0) {
            if (g_ScreenCopy != nullptr) std::memset(g_ScreenCopy, 0, kFrameBytes);
            if (g_BackgroundLayer != nullptr && g_FrameBuffer != nullptr)
                std::memcpy(g_FrameBuffer, g_BackgroundLayer, kFrameBytes);
            PresentFrameGdi();
            CreateWindowedMovieGraph();
            LoadWindowedMovieInset(g_CurrentMovieName);
            RunWindowedMovie();
            // With music off the movie gets -1 in place of a level.
            SetWindowedMovieVolume(g_SoundSettings.bgmOn != 0 ? g_SoundSettings.bgmLevel : -1);
        } else if (g_GameMode == kModeTempMovieMenu) {
            RestartAmbientSlots();
        }
    }
    // Leaving the screen makes the current colour the saved one.
    g_SavedWindowColor = g_WindowColor;
}

void ActOnButton(const OptionPart& p) {
    // The first matching group wins, so the order of the tests decides for a part that carries
    // several flags.
    const int32_t f = p.flags;
    SoundSettings& s = g_SoundSettings;
    const platform::WindowHandle window = GetMainWindow();
    if ((f & kOptBgm) != 0) {
        if (s.bgmOn != 0) {
            s.bgmOn = 0;
            // Switching off silences the buffer but keeps bgmLevel, which is what switching on
            // again restores.
            SetBgmBufferVolume(kBgmSilent);
        } else {
            s.bgmOn = 1;
            if (s.currentBgm != 0) SetChannelVolume(0, s.bgmLevel);
        }
    } else if ((f & kOptSe) != 0) {
        s.seOn = s.seOn != 0 ? 0 : 1;
    } else if ((f & (kOptVoice | kOptVoiceEx)) != 0) {
        // A voice button has its voice number in value, whereas a segment has it in lookBX.
        ToggleVoice(p.value);
    } else if ((f & 0xF0) != 0) {
        // Four buttons share this setting, one bit for each choice: a part with 0x40 sets speed 2.
        // The groups below work the same way.
        g_TextSpeed = (f & kOptTextSpeed0) ? 0 : (f & 0x20) ? 1 : (f & 0x40) ? 2 : 3;
    } else if ((f & 0x300) != 0) {
        g_FontFlag = (f & kOptFontFlag0) ? 0 : 1;
    } else if ((f & 0xC00) != 0) {
        g_SkipReadOnly = (f & kOptSkipRead0) ? 0 : 1;
    } else if ((f & kOptShadow) != 0) {
        g_FontShadow = g_FontShadow != 0 ? 0 : 1;
    } else if ((f & 0x7000) != 0) {
        g_AutoSpeed = (f & kOptAutoSpeed0) ? 0 : (f & 0x2000) ? 1 : 2;
    } else if ((f & kOptAutoWait) != 0) {
        g_AutoWaitVoice = g_AutoWaitVoice != 0 ? 0 : 1;
    } else if ((f & kOptEffects) != 0) {
        g_EffectsOff = g_EffectsOff != 0 ? 0 : 1;
    } else if ((f & kOptMovieMenuButton) != 0) {
        g_MovieMenu = g_MovieMenu != 0 ? 0 : 1;
    } else if ((f & kOptWindowed) != 0) {
        if (g_FullScreen != 0) LeaveFullScreenDisplay(window);
    } else if ((f & kOptFullScreenButton) != 0) {
        if (g_FullScreen == 0) EnterFullScreenDisplay(window);
    } else if ((f & kOptTitle) != 0) {
        RunMenuCommand(window, kMenuTitle);
    } else if ((f & kOptQuit) != 0) {
        RunMenuCommand(window, kMenuQuit);
    } else if ((f & kOptReturn) != 0) {
        ReturnToGame();
    } else if ((f & kOptReset) != 0) {
        ApplyOptionReset();
    }
}

// A click sets the level without claiming the drag; a following move with the button held does
// that in HoverSegment. A sound that is off ignores the click.
void ActOnSegment(const OptionPart& p) {
    SoundSettings& s = g_SoundSettings;
    if ((p.flags & kOptBgm) != 0) {
        if (s.bgmOn == 0) return;
        s.bgmLevel = p.value;
        PlayBgmAtLevel();
    } else if ((p.flags & kOptSe) != 0) {
        if (s.seOn == 0) return;
        SetSeLevel(p.value);
        // The first ambient slot has its own volume and must be told of the new level separately.
        SetAmbientSlotVolume(0, LevelAttenuation(p.value, 150));
    } else {
        const int32_t c = p.lookBX;
        if (!ValidCharacter(c) || s.voiceOn[c] == 0) return;
        SetVoiceLevel(c, p.value, (p.flags & kOptVoiceEx) != 0 ? kSecondVoiceKind : kSoundCharVoiceBase);
    }
}

void OpenHelp() {
    const platform::WindowHandle window = GetMainWindow();
    // Full screen is left before the window is minimised and the text opened, so the reader gets
    // the ordinary desktop.
    if (g_FullScreen != 0) LeaveFullScreenDisplay(window);
    platform::ShowMainWindow(window, platform::ShowKind::Minimise);
    platform::ShellOpen(window, platform::ShellRequest::OpenFile, "readme.txt");
}

// True when the click landed on the voice panel and is over.
bool ClickVoicePanel(int32_t x, int32_t y) {
    OptionPart& panel = g_OptionParts[kOptionVoicePanel];
    if (panel.flags == 0 || !ValidCharacter(panel.value)) return false;
    const int32_t c = panel.value;
    SoundSettings& s = g_SoundSettings;
    if (OptionPartHolds(g_OptionParts[kOptionVoiceBase], x, y)) {
        ToggleVoice(c);
        // For the entry of all voices the new state is copied to the single ones, so they end up
        // alike even if they differed before.
        if (c == kVoiceAll)
            for (int i = 0; i < kVoiceAll; ++i) s.voiceOn[i] = s.voiceOn[kVoiceAll];
        return true;
    }
    // A hit on a segment does not end the click; the buttons are still tested and decide the
    // result.
    if (s.voiceOn[c] != 0)
        for (const OptionPart& seg : g_VoiceVolumeSegments)
            if (seg.flags != 0 && OptionPartHolds(seg, x, y)) SetVoiceLevel(c, seg.value, kSoundCharVoiceBase);
    for (int i = 0; i <= kVoiceAll; ++i) {
        const OptionPart& b = g_VoiceSelectButtons[i];
        if (b.flags == 0 || !OptionPartHolds(b, x, y)) continue;
        if (panel.value != i) ResetLastVoice();
        // The panel's value is the selected voice; drawing, hovering and later clicks on the panel
        // all work on it.
        panel.value = i;
        return true;
    }
    return false;
}

void ClickColorSliders(int32_t x, int32_t y) {
    for (int i = kOptionColorFirst; i < kOptionColorFirst + 4; ++i) {
        const OptionPart& p = g_OptionParts[i];
        if (p.flags == 0 || !InColorSliderBand(p, x, y)) continue;
        g_ColorSliderClicked = i;
        SetColorChannel(i, int32_t(std::clamp<int64_t>(int64_t(x) - p.x, 0, 255)));
        // Without Enter the new channel value is only stored here; the next move with the button
        // held applies it.
        if (platform::IsKeyDown(platform::Key::Enter)) ApplyWindowColor();
        return;
    }
    // A click that misses the sliders must drop the earlier claim, or a later drag would move the
    // old slider.
    g_ColorSliderClicked = 0;
}

void ClickUnlocked(int32_t x, int32_t y) {
    for (int i = 0; i < 200; ++i) {
        const OptionPart& p = g_OptionParts[i];
        // The first part under the point takes the click, even if it carries none of the three
        // flags.
        if (p.flags != 0 && OptionPartHolds(p, x, y)) {
            if ((p.flags & kOptButton) != 0)
                ActOnButton(p);
            else if ((p.flags & kOptSegment) != 0)
                ActOnSegment(p);
            else if ((p.flags & kOptShadow) != 0)
                g_FontShadow = g_FontShadow != 0 ? 0 : 1;
            return;
        }
        if (i < 2 && g_WideOptionParts[i].flags != 0 && OptionPartHolds(g_WideOptionParts[i], x, y) &&
            WideModeOffered()) {
            // One button of the pair only switches wide mode off and the other only on, so
            // clicking the active one changes nothing. The search goes on afterwards.
            if (g_WideOptionParts[i].flags == 0x21 && g_WideFullScreen != 0) g_WideFullScreen = 0;
            if (g_WideOptionParts[i].flags == 0x11 && g_WideFullScreen == 0) g_WideFullScreen = 1;
        }
    }
    if (g_OptionParts[kOptionHelp].flags != 0 && OptionPartHolds(g_OptionParts[kOptionHelp], x, y)) {
        OpenHelp();
        return;
    }
    if (g_OptionParts[kOptionDefault].flags != 0 && OptionPartHolds(g_OptionParts[kOptionDefault], x, y)) {
        ApplyOptionDefaultButton();
        return;
    }
    // The sliders come last because a miss there resets the clicked slider.
    if (ClickVoicePanel(x, y)) return;
    ClickColorSliders(x, y);
}

} // namespace

void OptionScreenMouseMove(int32_t x, int32_t y) {
    StateLockGuard hold;
    HoverUnlocked(x, y);
}

void OptionScreenClick(int32_t x, int32_t y) {
    StateLockGuard hold;
    ClickUnlocked(x, y);
}

void OptionScreenReturn(int32_t, int32_t) {
    // The point passed in is ignored. The click is made one pixel inside the first return button,
    // so leaving this way takes the same path as clicking it; without such a button nothing
    // happens.
    for (int i = 0; i < kOptionHighlight + 1; ++i) {
        const OptionPart& p = g_OptionParts[i];
        if ((p.flags & kOptReturn) == 0) continue;
        OptionScreenClick(int32_t(int64_t(p.x) + 1), int32_t(int64_t(p.y) + 1));
        return;
    }
}

void ApplyOptionReset() {
    StateLockGuard hold;
    ApplySharedOptionDefaults();
    // Reset sets the sound effects to 10, where the Default button uses 12, and it leaves voices
    // above 3 and the window colour as they are.
    g_SoundSettings.seLevel = 10;
    g_MovieMenu = 0;
}

void ApplyOptionDefaultButton() {
    StateLockGuard hold;
    ApplyDefaultOptionValues();
    const SoundSettings& s = g_SoundSettings;
    // Stored levels alone do not alter what is playing, so they are passed to the channels. Voice
    // 0 can stand for the rest because voices 0 to 20 have just been given the same level.
    SetChannelVolume(0, s.bgmLevel);
    SetChannelVolume(1, s.seLevel);
    SetChannelVolume(2, s.voiceLevel[0]);
    // The saved colour changes too, so the default counts as the kept colour without waiting for
    // the return to the game.
    g_WindowColor = g_SavedWindowColor = g_DefaultWindowColor;
    ApplyWindowColor();
}

void RegisterOptionMouseMode() {
    // The handlers are given in the order move, click, return; this has to run before the mouse
    // can work on the option screen.
    RegisterMouseMode(kModeOptionScreen, {OptionScreenMouseMove, OptionScreenClick, OptionScreenReturn, true});
}
