/*
 * Plays and stops music, effects and voices for script statements, with separate handlers for use
 * under skip. Cmd_SetSE, Cmd_SetCV and Cmd_SetCVEx write the newest backlog record before testing
 * whether the sound may be heard, so a silent line still leaves its entry. Music is tracked by
 * currentBgm and the fade bits in g_SoundSettings, which have to change together with the engine
 * calls. A voice is addressed by adding its channel or character number to a base sound kind.
 */
#include "commands/cmd_sound.h"

#include "archive/system_files.h"
#include "commands/cmd_system.h"
#include "common/backlog.h"
#include "common/rand15.h"
#include "common/state.h"
#include "media/ogg_decoder.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/window.h"
#include "scene/menu_state.h"
#include "script/flags.h"

#include <algorithm>

namespace {

constexpr int32_t kRandomSeMaxCount = 8;
constexpr int32_t kRandomVoiceMaxCount = 32;
constexpr uint32_t kMaskVoice = 0x1;
// Bits 1, 2, 3, 5 and 6; bit 0 is left out, so stopping effects does not cut a voice.
constexpr uint32_t kMaskEffects = 0x6E;

// Keeps the low 32 bits of a 64-bit sum, so a script value near the int32 limit wraps: 2147483648
// becomes -2147483648.
int32_t Wrap(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }

bool Skipping() { return g_SkipActive != 0; }

void StopBgmAtOnce() {
    StopBgm();
    g_SoundSettings.bgmFadeState &= ~(kBgmFading | kBgmStopNextFrame);
}

// A channel outside the array counts as off. The bound is sizeof in bytes, which equals the number
// of entries only while voiceOn holds one-byte elements.
bool VoiceChannelOn(int32_t channel) {
    return channel >= 0 && channel < int32_t(sizeof g_SoundSettings.voiceOn) && g_SoundSettings.voiceOn[channel] != 0;
}

// Ctrl held over a message: its voice still plays when the message is new to the player, Ctrl skips only read text,
// and the channel is on.
bool VoiceWhileCtrlHeld(int32_t channel) {
    return !IsCurrentMessageRead() && g_SkipReadOnly == 1 && VoiceChannelOn(channel);
}

void RecordVoice(const CommandArguments& args) {
    BacklogRecord& current = g_Backlog[0];
    current.voiceNumber = args.a[0];
    current.voiceCharacter = args.a[1];
    current.voiceArgument = args.a[2];
}

void RecordEffect(int32_t number) {
    g_Backlog[0].soundEffect = number;
    g_Backlog[0].soundEffectArgument = GetSeRotation();
}

} // namespace

int32_t Cmd_SetBGM(CommandArguments& args) {
    SoundSettings& s = g_SoundSettings;
    if (args.a[0] == s.currentBgm) return kCommandContinue;
    StopBgm();
    BgmDecoderClose();
    s.bgmFadeState &= ~(kBgmFading | kBgmStopNextFrame);
    PlaySound(kSoundBgm, args.a[0]);
    s.currentBgm = args.a[0];
    return kCommandStop;
}

int32_t Cmd_StopBGM(CommandArguments& args) {
    SoundSettings& s = g_SoundSettings;
    s.bgmFadeState |= kBgmFading;
    if (args.a[0] == 0) StopBgmAtOnce();
    // Values other than 0, 1 and 2 leave the fade time stored earlier in force.
    if (args.a[0] == 1) s.bgmFadeTime = 3500;
    if (args.a[0] == 2) s.bgmFadeTime = 2500;
    // Clearing the number lets a later Cmd_SetBGM with the same music start it again instead of
    // returning early.
    s.currentBgm = 0;
    MarkBgmFadeStart();
    // Ctrl or switched-off music overrides the fade just set up and cancels its bits.
    if (platform::IsCtrlDown() || s.bgmOn == 0) StopBgmAtOnce();
    return kCommandContinue;
}

int32_t Cmd_SetSE(CommandArguments& args) {
    RecordEffect(args.a[0]);
    if (g_SoundSettings.seOn == 0 || Skipping() || platform::IsCtrlDown()) return kCommandContinue;
    if (args.a[1] == 0)
        PlaySound(kSoundSe, args.a[0]);
    else
        PlaySound(Wrap(int64_t(kSoundSeRepeat) + args.a[1]), args.a[0]);
    return kCommandContinue;
}

int32_t Cmd_StopSE(CommandArguments&) {
    g_RandomSe.enable = 0;
    StopSoundChannels(kMaskEffects);
    return kCommandContinue;
}

// The ids come from a2 on, so a list longer than eight would read past the arguments: such a statement is refused.
int32_t Cmd_SetRandSE(CommandArguments& args) {
    const int32_t count = args.a[0];
    if (count < 1 || count > kRandomSeMaxCount) return kCommandStop;
    RandomSeList& list = g_RandomSe;
    list.count = count;
    list.interval = args.a[1];
    list.enable = 0;
    list.tick = 0;
    for (int32_t i = 0; i < count; ++i) list.ids[i] = args.a[2 + i];
    // count is at least 1 here, so the remainder is defined and falls within the ids just copied.
    const int32_t pick = Rand15() % count;
    PlaySound(kSoundSe, list.ids[pick]);
    RecordEffect(list.ids[pick]);
    return kCommandStop;
}

int32_t Cmd_SetCV(CommandArguments& args) {
    RecordVoice(args);
    if (g_SoundSettings.currentBgm == 0) PlaySound(kSoundBgm, 0);
    if (Skipping()) return kCommandContinue;
    const int32_t channel = args.a[1];
    // With Ctrl held, the voice is heard only outside kModeMessageAll and when VoiceWhileCtrlHeld
    // agrees.
    if (platform::IsCtrlDown() && (g_GameMode == kModeMessageAll || !VoiceWhileCtrlHeld(channel)))
        return kCommandContinue;
    PlaySound(Wrap(int64_t(kSoundVoice0) + channel), args.a[0]);
    return kCommandContinue;
}

int32_t Cmd_SetCVEx(CommandArguments& args) {
    RecordVoice(args);
    if (Skipping()) return kCommandContinue;
    const int32_t character = args.a[1];
    // Unlike in Cmd_SetCV, a disabled skip makes Ctrl irrelevant here, and the channel to test is
    // looked up from the character.
    const bool plays =
        g_SkipDisabled != 0 || !platform::IsCtrlDown() || VoiceWhileCtrlHeld(VoiceChannelOfCharacter(character));
    if (plays) PlaySound(Wrap(int64_t(kSoundCharVoice) + character), args.a[0]);
    return kCommandStop;
}

int32_t Cmd_SetCVRandam(CommandArguments& args) {
    const int32_t source = args.a[0], first = args.a[1], firstFlag = args.a[2];
    // The cap matches the size of candidates: asking for 40 voices draws among the first 32.
    const int32_t count = std::min(args.a[3], kRandomVoiceMaxCount);
    const int32_t character = args.a[4];
    if (count <= 0) return kCommandStop;
    // rand() x count / 32767 reaches count itself once in 32768 draws: it wraps to the first voice.
    int32_t r = int32_t(double(Rand15()) * double(count) / double(kRand15Max)) % count;
    if (source != 0) {
        int32_t candidates[kRandomVoiceMaxCount] = {};
        bool any = false;
        for (int32_t i = 0; i < count; ++i) {
            const int64_t flag = int64_t(firstFlag) + i;
            const int32_t index = flag > INT32_MAX ? -1 : int32_t(flag);
            // Source 1 reads the plain flags; 2 and up read the unlock flags with their first
            // argument counted from 0, so source 3 passes 1.
            const uint8_t set = source == 1 ? GetFlag(index) : GetUnlockFlag(source >= 2 ? source - 2 : -1, index);
            candidates[i] = set != 0 ? Wrap(int64_t(first) + i) : 0;
            any = any || candidates[i] != 0;
        }
        // Without this exit the loop below would never end. With count 4, r 1 and only
        // candidates[3] set, it steps 1, 2, 3.
        if (!any) return kCommandStop;
        while (candidates[r] == 0) r = (r + 1) % count;
    }
    PlaySound(Wrap(int64_t(kSoundCharVoice) + character), Wrap(int64_t(first) + r));
    return kCommandStop;
}

int32_t Cmd_StopCV(CommandArguments&) {
    StopSoundChannels(kMaskVoice);
    return kCommandStop;
}

int32_t Cmd_SetSystemSE(CommandArguments& args) {
    LoadSystemSeSet(args.a[0], args.a[1], args.a[2]);
    return kCommandStop;
}

// Under skip voices and effects are only recorded, so the log can still replay the voice.

int32_t Skip_SetBGM(CommandArguments& args) {
    Cmd_SetBGM(args);
    return 1;
}

int32_t Skip_StopBGM(CommandArguments&) {
    SoundSettings& s = g_SoundSettings;
    StopBgm();
    s.bgmFadeState &= ~(kBgmFading | kBgmStopNextFrame);
    s.currentBgm = 0;
    return 1;
}

int32_t Skip_StopSE(CommandArguments&) {
    StopSoundChannels(kMaskEffects);
    return 0;
}

int32_t Skip_SetCV(CommandArguments& args) {
    RecordVoice(args);
    return 1;
}

int32_t Skip_SetSE(CommandArguments&) {
    g_Backlog[0].soundEffect = 0;
    g_Backlog[0].soundEffectArgument = 0;
    return 1;
}
