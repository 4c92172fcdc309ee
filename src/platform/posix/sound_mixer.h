// The software mixer both backends share: the buffers of sound_device.h and their sum into stereo 16-bit output.
#pragma once
#include "platform/sound_device.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

struct SoundBuffer {
    SoundDevice* device = nullptr;
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    int32_t channels = 1;
    uint32_t blockAlign = 2;
    // The writer's mark: bytes below it are final. Stored with release by the writer, read with acquire.
    std::atomic<uint32_t> published{0};
    std::atomic<int32_t> locks{0};
    // The rest is guarded by the device's mutex.
    bool playing = false;
    bool looping = false;
    uint32_t position = 0;
    int32_t volume = 0;
    int32_t pan = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

struct SoundStream {
    SoundDevice* device = nullptr;
    std::unique_ptr<int16_t[]> ring; // stereo frames
    uint32_t capacity = 0;           // frames
    // One writer, one reader: each index only grows, and only its own side stores it.
    std::atomic<uint64_t> written{0};
    std::atomic<uint64_t> read{0};
    std::atomic<bool> ended{false};
    std::atomic<bool> stopped{false};
    // Headless: the mixer asks the writer for more on the spot when the ring holds less than is about to play.
    void (*refill)(void* context, size_t frames) = nullptr;
    void* refillContext = nullptr;
    // The rest is guarded by the device's mutex.
    bool playing = false;
    bool drained = false;
    float gain = 1.0f;
};

struct SoundDevice {
    std::mutex mutex;
    std::vector<SoundBuffer*> buffers;
    std::vector<SoundStream*> streams;
    std::vector<float> mix; // scratch of the sum, two floats a frame
    // Headless: called before every change or reading of a buffer's play state, so the output is mixed up to the
    // moment of the call (the virtual clock's "now").
    void (*catchUp)(SoundDevice* device) = nullptr;
    // Headless: the mixer waits for a writer that has not yet published what is about to play.
    bool waitForWriters = false;
    std::atomic<bool> refuseBuffers{false};
    void* backend = nullptr;
};

namespace posix {

// A device with no buffers; the backend adds its output.
SoundDevice* NewSoundDevice();
void DeleteSoundDevice(SoundDevice* device);

// Adds `frames` stereo frames of every playing buffer to `out` (interleaved left, right), advancing their cursors.
void MixSound(SoundDevice* device, int16_t* out, size_t frames);

// Every live buffer's writer has published all of it (or `timeoutMs` of real time passed); true when all have.
bool WaitForSoundWriters(SoundDevice* device, uint32_t timeoutMs);

struct SoundBufferInfo {
    bool playing, looping;
    uint32_t position, size, published;
    int32_t channels, volume, pan;
    int32_t locks;
};
// Headless: the writer fills the stream from the mixer's thread when it runs short (called under the device's mutex).
void SetSoundStreamRefill(SoundStream* stream, void (*refill)(void* context, size_t frames), void* context);
// Frames written and not yet played.
uint64_t SoundStreamQueued(SoundStream* stream);

bool InspectSoundBuffer(SoundBuffer* buffer, SoundBufferInfo* info);
size_t LiveSoundBufferCount(SoundDevice* device);

} // namespace posix

} // namespace platform
