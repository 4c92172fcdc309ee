/*
 * Shows the sound settings dialog in two shapes, with two or with three voices, both driven by one
 * procedure and a layout that names the control ids. Opening it copies the stored settings;
 * switches and sliders then change that copy and let some changes be heard at once. OK writes the
 * copy back, while Cancel sets the volumes from the settings that were never touched. Ids in a
 * layout must match those in its control list, and each template must run with the procedure that
 * uses its layout.
 */
#include "screens/sound_dialogs.h"

#include "archive/system_ini.h"
#include "common/backlog.h"
#include "common/text_copy.h"
#include "common/state.h"
#include "media/volumes.h"
#include "platform/sound_device.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

using platform::ControlKind;
using platform::DialogControl;

// The size every buffer given to FormatString256 must have, since that function is not told a
// length.
constexpr int32_t kBufferBytes = 256;
constexpr int32_t kLevelMax = 20;
constexpr int32_t kChannelBgm = 0;
constexpr int32_t kChannelSe = 1;
constexpr int32_t kChannelVoice = 2;

// Shift-JIS captions.
constexpr char kCaption[] = "\x83\x54\x83\x45\x83\x93\x83\x68\x90\xdd\x92\xe8";                 // サウンド設定
constexpr char kCancel[] = "\xb7\xac\xdd\xbe\xd9";                                              // ｷｬﾝｾﾙ
constexpr char kBgmGroup[] = "BGM\x82\xcc\x90\xdd\x92\xe8";                                     // BGMの設定
constexpr char kSeGroup[] = "\x83\x56\x83\x58\x83\x65\x83\x80\x89\xb9\x82\xcc\x90\xdd\x92\xe8"; // システム音の設定
constexpr char kVoiceGroup[] = "\x83\x7b\x83\x43\x83\x58\x82\xcc\x90\xdd\x92\xe8";              // ボイスの設定
constexpr char kMute[] = "\x83\x7e\x83\x85\x81\x5b\x83\x67";                                    // ミュート
constexpr char kVoice1[] = "\x88\xea\x90\x6c\x96\xda";                                          // 一人目
constexpr char kVoice2[] = "\x93\xf1\x90\x6c\x96\xda";                                          // 二人目
constexpr char kVoice3[] = "\x8e\x4f\x90\x6c\x96\xda";                                          // 三人目

// Where each setting sits in one dialog.
struct SoundDialogLayout {
    int32_t bgmSwitch, bgmSlider, seSwitch, seSlider;
    // The two-voice layout fills its third place with -1, which is also the id of labels and group
    // boxes. Loops therefore have to stop at the voice count and not at 3.
    int32_t voiceSwitch[3], voiceSlider[3];
    int32_t voices;
    bool labelsInCaptions; // "%s ON" / "%s OFF" on the voice switches
    // While the music fades, the slider changes the copy but leaves the volume to the fade.
    bool bgmPreviewWaitsForFade;
    bool voiceAtCursor; // the message concerned: the backlog record at the cursor, else the current one
};

constexpr SoundDialogLayout kLayout106{1001, 1000,  1002, 1003, {1004, 1006, -1}, {1005, 1007, -1},
                                       2,    false, true, true};
// The ids do not follow the order of the voices: the three sliders are 1014, 1009 and 1013.
// Nothing may compute one id from another.
constexpr SoundDialogLayout kLayout109{1005, 1006, 1010,  1011, {1012, 1008, 1015}, {1014, 1009, 1013},
                                       3,    true, false, false};

// Expands to three entries, the slider and its two end labels, so the number of controls is taken
// from the array's size and not counted by hand.
#define SLIDER_WITH_ENDS(id)                                                                                           \
    {id, ControlKind::Slider, ""}, {-1, ControlKind::Label, "MIN"}, { -1, ControlKind::Label, "MAX" }

// The switch captions given here are replaced as soon as the dialog opens, when ShowSwitchCaptions
// writes the current ones.
const DialogControl kControls106[] = {
    {-1, ControlKind::GroupBox, kBgmGroup},
    {1001, ControlKind::CheckBox, kMute},
    SLIDER_WITH_ENDS(1000),
    {-1, ControlKind::GroupBox, kSeGroup},
    {1002, ControlKind::CheckBox, kMute},
    SLIDER_WITH_ENDS(1003),
    {-1, ControlKind::GroupBox, kVoiceGroup},
    {1004, ControlKind::CheckBox, kVoice1},
    SLIDER_WITH_ENDS(1005),
    {1006, ControlKind::CheckBox, kVoice2},
    SLIDER_WITH_ENDS(1007),
    {platform::kDlgIdOk, ControlKind::PushButton, "OK"},
    {platform::kDlgIdCancel, ControlKind::PushButton, kCancel},
};
const DialogControl kControls109[] = {
    {-1, ControlKind::GroupBox, kBgmGroup},
    {1005, ControlKind::CheckBox, "BGM-ON"},
    SLIDER_WITH_ENDS(1006),
    {-1, ControlKind::GroupBox, kSeGroup},
    {1010, ControlKind::CheckBox, "SE - ON"},
    SLIDER_WITH_ENDS(1011),
    {-1, ControlKind::GroupBox, kVoiceGroup},
    {1012, ControlKind::CheckBox, kVoice1},
    SLIDER_WITH_ENDS(1014),
    {1008, ControlKind::CheckBox, kVoice2},
    SLIDER_WITH_ENDS(1009),
    {1015, ControlKind::CheckBox, kVoice3},
    SLIDER_WITH_ENDS(1013),
    {platform::kDlgIdOk, ControlKind::PushButton, "OK"},
    {platform::kDlgIdCancel, ControlKind::PushButton, kCancel},
};
#undef SLIDER_WITH_ENDS

const platform::DialogTemplate kTemplate106{kSoundDialogTwoVoices, kCaption, kControls106,
                                            int32_t(sizeof kControls106 / sizeof kControls106[0])};
const platform::DialogTemplate kTemplate109{kSoundDialogThreeVoices, kCaption, kControls109,
                                            int32_t(sizeof kControls109 / sizeof kControls109[0])};

// The dialog's copy, and which previews were heard (Cancel puts them back).
SoundSettings g_DialogCopy;
// Cancel sets this channel back if it was touched. The music needs no such mark because Cancel
// sets its volume every time.
bool g_SePreviewed;
int32_t g_VoicePreviewed; // the voice channel last previewed, or -1

// Reads the dialog's copy and not the stored settings, so the captions follow each click before OK
// is pressed.
void ShowSwitchCaptions(platform::DialogHandle dialog, const SoundDialogLayout& l) {
    platform::SetDialogItemText(dialog, l.bgmSwitch, g_DialogCopy.bgmOn != 0 ? "BGM ON" : "BGM OFF");
    platform::SetDialogItemText(dialog, l.seSwitch, g_DialogCopy.seOn != 0 ? "SE ON" : "SE OFF");
    char caption[kBufferBytes];
    for (int32_t k = 0; k < l.voices; ++k) {
        // With captions that carry the state, a label A shows as "A ON" or "A OFF"; otherwise the
        // label stands alone and the check mark tells the state.
        if (l.labelsInCaptions)
            FormatString256(caption, g_DialogCopy.voiceOn[k] != 0 ? "%s ON" : "%s OFF", g_SoundChannelLabels[k]);
        else
            FormatString256(caption, "%s", g_SoundChannelLabels[k]);
        platform::SetDialogItemText(dialog, l.voiceSwitch[k], caption);
    }
}

void OnInit(platform::DialogHandle dialog, const SoundDialogLayout& l) {
    // Drawing stays off while the dialog is open. The destroy message turns it on again, whichever
    // button closed it.
    g_RenderActive = 0;
    g_DialogCopy = g_SoundSettings;
    // These marks outlive the dialog, so those of an earlier opening have to be cleared.
    g_SePreviewed = false;
    g_VoicePreviewed = -1;
    const SoundSettings& s = g_SoundSettings;
    auto slider = [&](int32_t id, int32_t level) {
        // The range goes first, so that the position is taken on the scale of 0 to 20.
        platform::SetSliderRange(dialog, id, 0, kLevelMax);
        platform::SetSliderPosition(dialog, id, level);
    };
    slider(l.bgmSlider, s.bgmLevel);
    slider(l.seSlider, s.seLevel);
    platform::CheckDialogButton(dialog, l.bgmSwitch, s.bgmOn != 0);
    platform::CheckDialogButton(dialog, l.seSwitch, s.seOn != 0);
    for (int32_t k = 0; k < l.voices; ++k) {
        slider(l.voiceSlider[k], s.voiceLevel[k]);
        platform::CheckDialogButton(dialog, l.voiceSwitch[k], s.voiceOn[k] != 0);
    }
    ShowSwitchCaptions(dialog, l);
}

void RestoreStoredLevels() {
    const SoundSettings& s = g_SoundSettings;
    // Music that was stored as off goes back to silence, even if it was switched on to be heard in
    // the dialog.
    if (s.bgmOn != 0)
        SetChannelVolume(kChannelBgm, s.bgmLevel);
    else
        SetBgmBufferVolume(platform::kVolumeSilent);
    if (g_SePreviewed) SetChannelVolume(kChannelSe, s.seLevel);
    // The voices share one sound channel, so the stored level of the voice last heard is the one
    // put back.
    if (g_VoicePreviewed >= 0) SetChannelVolume(kChannelVoice, s.voiceLevel[g_VoicePreviewed]);
}

// Any value other than 0 counts as on and becomes 0, so the result is 0 or 1.
void Toggle(uint8_t* on) { *on = *on != 0 ? 0 : 1; }

void OnCommand(platform::DialogHandle dialog, const SoundDialogLayout& l, int32_t id) {
    if (id == platform::kDlgIdOk) {
        g_SoundSettings = g_DialogCopy;
        platform::EndDialog(dialog, platform::kDlgIdOk);
        return;
    }
    if (id == platform::kDlgIdCancel) {
        RestoreStoredLevels();
        platform::EndDialog(dialog, platform::kDlgIdCancel);
        return;
    }
    if (id == l.bgmSwitch) {
        // The music switch is heard at once. The other switches change the copy alone, and their
        // effect shows when a slider is moved.
        Toggle(&g_DialogCopy.bgmOn);
        if (g_DialogCopy.bgmOn != 0)
            SetChannelVolume(kChannelBgm, g_DialogCopy.bgmLevel);
        else
            SetBgmBufferVolume(platform::kVolumeSilent);
        platform::CheckDialogButton(dialog, id, g_DialogCopy.bgmOn != 0);
    } else if (id == l.seSwitch) {
        Toggle(&g_DialogCopy.seOn);
        platform::CheckDialogButton(dialog, id, g_DialogCopy.seOn != 0);
    } else {
        for (int32_t k = 0; k < l.voices; ++k)
            if (id == l.voiceSwitch[k]) {
                Toggle(&g_DialogCopy.voiceOn[k]);
                platform::CheckDialogButton(dialog, id, g_DialogCopy.voiceOn[k] != 0);
            }
    }
    ShowSwitchCaptions(dialog, l);
}

int32_t VoiceCharacterConcerned(const SoundDialogLayout& l) {
    const int32_t index = l.voiceAtCursor ? GetBacklogCursor() : 0;
    // The cursor may point outside the records. The -1 given then matches no voice, so no preview
    // is played.
    return index >= 0 && index < kBacklogRecordCount ? g_Backlog[index].voiceCharacter : -1;
}

void OnSlider(platform::DialogHandle dialog, const SoundDialogLayout& l, int32_t id) {
    const int32_t position = platform::GetSliderPosition(dialog, id);
    if (id == l.bgmSlider) {
        g_DialogCopy.bgmLevel = position;
        // The fade is read from the live settings, because the copy still holds its state from
        // when the dialog opened.
        if (g_DialogCopy.bgmOn != 0 && (!l.bgmPreviewWaitsForFade || g_SoundSettings.bgmFadeState == 0))
            SetChannelVolume(kChannelBgm, position);
        return;
    }
    if (id == l.seSlider) {
        // The level is kept even while the sound is off, so switching it on later finds the
        // slider's position.
        g_DialogCopy.seLevel = position;
        if (g_DialogCopy.seOn != 0) {
            SetChannelVolume(kChannelSe, position);
            g_SePreviewed = true;
        }
        return;
    }
    for (int32_t k = 0; k < l.voices; ++k) {
        if (id != l.voiceSlider[k]) continue;
        g_DialogCopy.voiceLevel[k] = position;
        // A voice is heard only if it is switched on and speaks the message concerned. With
        // character 1 speaking, the second slider sounds and the others just store their level.
        if (g_DialogCopy.voiceOn[k] != 0 && VoiceCharacterConcerned(l) == k) {
            SetChannelVolume(kChannelVoice, position);
            g_VoicePreviewed = k;
        }
    }
}

int32_t RunProcedure(const SoundDialogLayout& l, platform::DialogHandle dialog, uint32_t message, uint32_t wParam) {
    switch (message) {
    case platform::kDlgInit: OnInit(dialog, l); return 1;
    // The whole parameter is taken as the control's id, so the platform layer has to pass the id
    // without anything packed beside it.
    case platform::kDlgCommand: OnCommand(dialog, l, int32_t(wParam)); return 1;
    case platform::kDlgHScroll: OnSlider(dialog, l, int32_t(wParam)); return 1;
    case platform::kDlgDestroy: g_RenderActive = 1; return 1;
    default: return 0;
    }
}

} // namespace

int32_t FormatString256(char* buffer, const char* format, ...) {
    // Four times the final size, so the text is cut by the Shift-JIS copy below, which knows
    // two-byte characters, and not in the middle of one by the formatter.
    char wide[kBufferBytes * 4];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(wide, sizeof wide, format, args);
    va_end(args);
    // After a failed format the array's contents cannot be relied on, so the result is made an
    // empty string.
    if (written < 0) wide[0] = 0;
    CopySjisBounded(buffer, kBufferBytes, wide);
    // The length of what was stored, not of the full text: 300 formatted bytes still give at most
    // 255.
    return int32_t(std::strlen(buffer));
}

int32_t SoundSettingsDlgProc(platform::DialogHandle dialog, uint32_t message, uint32_t wParam, int32_t) {
    return RunProcedure(kLayout109, dialog, message, wParam);
}

int32_t SoundSettingsDlgProc2(platform::DialogHandle dialog, uint32_t message, uint32_t wParam, int32_t) {
    return RunProcedure(kLayout106, dialog, message, wParam);
}

const platform::DialogTemplate& SoundDialogTemplate(int32_t id) {
    // Any id other than that of the three-voice dialog gets the two-voice template.
    return id == kSoundDialogThreeVoices ? kTemplate109 : kTemplate106;
}

bool OpenSoundSettingsDialog(platform::WindowHandle window) {
    // An empty third label means the game has two voice channels to show. The result is true
    // whether OK or Cancel closed the dialog.
    if (g_SoundChannelLabels[2][0] == 0)
        platform::RunModalDialog(window, kTemplate106, &SoundSettingsDlgProc2);
    else
        platform::RunModalDialog(window, kTemplate109, &SoundSettingsDlgProc);
    return true;
}

// Does nothing and reports success.
bool RefreshDebugPanel() { return true; }
