// A message's voice played again, from the history view and the full log.
#pragma once
#include <cstdint>

// Nothing while the system is locked; otherwise the voice channel stops, BGM 0 starts when no BGM is set, and the
// voice `id` of `character` plays as kind `kindBase` + character. A character with no voice channel plays nothing,
// so a wild one from a save cannot turn into another kind of sound.
bool PlayVoiceAgain(int32_t kindBase, int32_t character, int32_t id);
// The full log's replay of a panel's voice: kind kSoundCharVoiceBase + the voice character.
bool PlayVoiceSample(int32_t kind, int32_t id);
