// The sound device, its channels and the one request entry PlaySound.
#pragma once
#include "platform/window.h"

#include <cstdint>

// The voice channel of the last voice request.
extern int32_t g_PlayingVoiceChannel;

// False, silently, when no sound device can be set up.
bool InitSoundEngine(platform::WindowHandle window);
bool ReleaseSoundEngine();
