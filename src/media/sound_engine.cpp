#include "media/sound_engine.h"

int32_t g_PlayingVoiceChannel;

// Stubs until the sound issue: the game runs silent.
bool InitSoundEngine(platform::WindowHandle) { return true; }
bool ReleaseSoundEngine() { return true; }
// Stub until the sound issue: nothing is played, and the request counts as served.
bool PlaySound(int32_t, int32_t) { return true; }
// Stub until the sound issue: the countdown beep is not played.
bool PlayCountdownSe() { return true; }
// Stub until the sound issue: no BGM ever plays, so there is nothing to stop.
bool StopBgm() { return true; }
// Stub until the sound issue: no channel ever plays, so there is nothing to stop.
bool StopSoundChannels(uint32_t) { return true; }
