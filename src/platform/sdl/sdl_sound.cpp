// The real sound device: SDL's audio callback pulls the mixer's stereo output in small blocks.
#include "platform/posix/sound_mixer.h"
#include "platform/sdl/sdl_backend.h"

#include <cstdio>

namespace platform {

namespace {

// 512 frames (about 12 ms) a callback, so a play cursor moves well within one 33 ms logic frame.
constexpr Uint16 kDeviceFrames = 512;

void AudioCallback(void* userdata, Uint8* stream, int len) {
    auto* device = static_cast<SoundDevice*>(userdata);
    posix::MixSound(device, reinterpret_cast<int16_t*>(stream), size_t(len) / 4);
}

} // namespace

SoundDevice* CreateSoundDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "advengine: no sound: %s\n", SDL_GetError());
        return nullptr;
    }
    SoundDevice* device = posix::NewSoundDevice();
    SDL_AudioSpec want{};
    want.freq = kSoundRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = AudioCallback;
    want.userdata = device;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the hardware takes.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        std::fprintf(stderr, "advengine: no sound device: %s\n", SDL_GetError());
        posix::DeleteSoundDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->backend = reinterpret_cast<void*>(uintptr_t(id));
    SDL_PauseAudioDevice(id, 0);
    return device;
}

void ReleaseSoundDevice(SoundDevice* device) {
    if (device == nullptr) return;
    SDL_CloseAudioDevice(SDL_AudioDeviceID(reinterpret_cast<uintptr_t>(device->backend)));
    posix::DeleteSoundDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace platform
