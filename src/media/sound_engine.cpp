#include "media/sound_engine.h"

int32_t g_PlayingVoiceChannel;

// Stubs until the sound issue: the game runs silent.
bool InitSoundEngine(platform::WindowHandle) { return true; }
bool ReleaseSoundEngine() { return true; }
