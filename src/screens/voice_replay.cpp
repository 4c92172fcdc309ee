/*
 * Replays a voice on demand: both entry points end in PlaySound with the kind base plus the
 * character number as the sound's kind, once the system lock and the character's channel allow it.
 */
#include "screens/voice_replay.h"

#include "media/sound_engine.h"
#include "media/volumes.h"
#include "scene/menu_state.h"

namespace {
constexpr uint32_t kVoiceChannelBit = 1;
} // namespace

bool PlayVoiceAgain(int32_t kindBase, int32_t character, int32_t id) {
    if (g_SystemLocked != 0) return true;
    StopSoundChannels(kVoiceChannelBit);
    if (g_SoundSettings.currentBgm == 0) PlaySound(kSoundBgm, 0);
    if (VoiceChannelOfCharacter(character) < 0) return true;
    PlaySound(kindBase + character, id);
    return true;
}

bool PlayVoiceSample(int32_t kind, int32_t id) { return PlayVoiceAgain(kSoundCharVoiceBase, kind, id); }
