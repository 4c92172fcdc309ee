// The buffers' state and the sum of the playing ones; the backends only feed the output somewhere.
#include "platform/posix/sound_mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

namespace platform {

namespace {

constexpr uint32_t kWriterWaitMs = 20000;
constexpr uint32_t kStreamFrames = uint32_t(kSoundRate);

// Volumes are hundredths of a decibel: -600 gives about 0.5 and -2000 gives 0.1. At kVolumeSilent
// the gain is exactly 0, which lets Accumulate skip the buffer.
float DecibelGain(int32_t hundredths) {
    if (hundredths <= kVolumeSilent) return 0.0f;
    if (hundredths >= 0) return 1.0f;
    return std::pow(10.0f, float(hundredths) / 2000.0f);
}

// Pan only weakens the far side: 600 leaves the right at full gain and halves the left. It must
// run after each change of volume or pan, since the mixer reads only the two gains.
void UpdateGains(SoundBuffer* b) {
    float gain = DecibelGain(b->volume);
    b->gainLeft = gain * (b->pan > 0 ? DecibelGain(-b->pan) : 1.0f);
    b->gainRight = gain * (b->pan < 0 ? DecibelGain(b->pan) : 1.0f);
}

// Callers do this before they lock the device's mutex: a hook that mixes through MixSound takes
// that mutex itself, and it isn't recursive.
void CatchUp(SoundBuffer* b) {
    if (b->device->catchUp != nullptr) b->device->catchUp(b->device);
}

using Clock = std::chrono::steady_clock;

// Spins until the writer has published `need` bytes (or all of it), at most until `deadline`.
uint32_t WaitForMark(const SoundBuffer* b, uint32_t need, Clock::time_point deadline, bool* timedOut) {
    for (;;) {
        // The acquire pairs with the release in PublishSoundData, so every byte below the mark is
        // visible once the mark is. It is read before the clock, so data already there counts even
        // past the deadline.
        uint32_t mark = b->published.load(std::memory_order_acquire);
        if (mark >= need || mark >= b->size) return mark;
        if (Clock::now() > deadline) {
            *timedOut = true;
            return mark;
        }
        std::this_thread::yield();
    }
}

// Buffers whose writer never finished within the wait play silence past their mark from then on.
std::vector<const SoundBuffer*>& GivenUp() {
    static std::vector<const SoundBuffer*> list;
    return list;
}
bool HasGivenUp(const SoundBuffer* b) {
    const auto& list = GivenUp();
    return std::find(list.begin(), list.end(), b) != list.end();
}

// Adds to the mix instead of overwriting it, and sends a mono sample to both sides. The caller
// must keep the frames within the buffer.
void Accumulate(const SoundBuffer* b, float* mix, size_t frames) {
    const uint8_t* source = b->data.get() + b->position;
    const float left = b->gainLeft, right = b->gainRight;
    if (left == 0.0f && right == 0.0f) return;
    if (b->channels == 1) {
        for (size_t i = 0; i < frames; ++i) {
            int16_t s;
            std::memcpy(&s, source + i * 2, 2);
            mix[i * 2] += float(s) * left;
            mix[i * 2 + 1] += float(s) * right;
        }
    } else {
        for (size_t i = 0; i < frames; ++i) {
            int16_t s[2];
            std::memcpy(s, source + i * 4, 4);
            mix[i * 2] += float(s[0]) * left;
            mix[i * 2 + 1] += float(s[1]) * right;
        }
    }
}

void MixOne(SoundDevice* device, SoundBuffer* b, float* mix, size_t frames) {
    // A trailing part of a block is never played: 10 bytes of stereo end at 8.
    const uint32_t end = b->size - b->size % b->blockAlign;
    size_t done = 0;
    while (done < frames && b->playing) {
        // The position may already be at the end, as SetSoundBufferPosition allows the full size.
        // A looping buffer starts over; the test for end == 0 keeps an empty one from looping
        // forever.
        if (b->position >= end) {
            b->position = 0;
            if (!b->looping || end == 0) {
                b->playing = false;
                break;
            }
        }
        // A run stops at the buffer's end and the loop wraps: 100 frames wanted with 30 left take
        // 30, then up to 70 from the start.
        size_t run = std::min<size_t>(frames - done, (end - b->position) / b->blockAlign);
        uint32_t need = b->position + uint32_t(run) * b->blockAlign;
        uint32_t mark = b->published.load(std::memory_order_acquire);
        // MixSound holds the device's mutex during this wait, so the writer must be able to finish
        // without it; PublishSoundData takes no lock.
        if (mark < need && device->waitForWriters && !HasGivenUp(b)) {
            bool timedOut = false;
            mark = WaitForMark(b, need, Clock::now() + std::chrono::milliseconds(kWriterWaitMs), &timedOut);
            if (timedOut) GivenUp().push_back(b);
        }
        // Missing data is silence, yet the position moves on by the whole run to keep time. At
        // position 400 with mark 500, stereo reads 25 frames of a run of 100 and goes on at 800.
        size_t readable = mark > b->position ? std::min<size_t>(run, (mark - b->position) / b->blockAlign) : 0;
        Accumulate(b, mix + done * 2, readable);
        b->position += uint32_t(run) * b->blockAlign;
        done += run;
    }
    // Handles an end that falls exactly on the last frame asked for, so a finished buffer reports
    // as stopped now and not one mix later.
    if (b->playing && b->position >= end) {
        b->position = 0;
        if (!b->looping) b->playing = false;
    }
}

void MixStream(SoundStream* s, float* mix, size_t frames) {
    uint64_t r = s->read.load(std::memory_order_relaxed);
    // ended is read before written: once the end is seen, the final count is seen too. The other
    // way round, the last frames could be missed and the stream called drained too early.
    bool ended = s->ended.load(std::memory_order_acquire);
    uint64_t w = s->written.load(std::memory_order_acquire);
    if (w - r < frames && !ended && s->refill != nullptr) {
        // Runs on the mixing thread under the device's mutex, so the refill may use
        // WriteSoundStream without waiting but nothing that locks the device.
        s->refill(s->refillContext, frames);
        ended = s->ended.load(std::memory_order_acquire);
        w = s->written.load(std::memory_order_acquire);
    }
    const size_t readable = size_t(std::min<uint64_t>(frames, w - r));
    if (s->gain != 0.0f) {
        for (size_t i = 0; i < readable; ++i) {
            // read and written count frames since the start and never wrap; only the index into
            // the ring does.
            const int16_t* frame = s->ring.get() + size_t((r + i) % s->capacity) * 2;
            mix[i * 2] += float(frame[0]) * s->gain;
            mix[i * 2 + 1] += float(frame[1]) * s->gain;
        }
    }
    // Frees the slots for the writer only after their samples were read. Silent streams get here
    // too, so they advance at the same pace.
    s->read.store(r + readable, std::memory_order_release);
    // An underrun of a stream still being written is silence; one that has ended is its end.
    if (readable < frames && ended) {
        s->playing = false;
        s->drained = true;
    }
}

} // namespace

SoundStream* CreateSoundStream(SoundDevice* device) {
    if (device == nullptr || device->refuseBuffers) return nullptr;
    auto* s = new (std::nothrow) SoundStream;
    if (s == nullptr) return nullptr;
    s->ring.reset(new (std::nothrow) int16_t[size_t(kStreamFrames) * 2]());
    if (!s->ring) {
        delete s;
        return nullptr;
    }
    s->device = device;
    s->capacity = kStreamFrames;
    std::lock_guard<std::mutex> hold(device->mutex);
    // The stream joins the list last and under the lock, so the mixer never meets one half set up.
    device->streams.push_back(s);
    return s;
}

void ReleaseSoundStream(SoundStream* s) {
    if (s == nullptr) return;
    // Stopping first gets a waiting writer out of its loop, and clearing the refill keeps the
    // catch-up below from calling it. The writer must have left WriteSoundStream before the
    // delete.
    s->stopped = true;
    {
        std::lock_guard<std::mutex> hold(s->device->mutex);
        s->refill = nullptr;
    }
    // Headless: what played up to now is mixed before the stream goes.
    if (s->device->catchUp != nullptr) s->device->catchUp(s->device);
    {
        std::lock_guard<std::mutex> hold(s->device->mutex);
        auto& list = s->device->streams;
        list.erase(std::remove(list.begin(), list.end(), s), list.end());
    }
    delete s;
}

// Expects one writer at a time. Returns fewer frames than asked when the stream is stopped, or
// when the ring is full and wait is false.
size_t WriteSoundStream(SoundStream* s, const int16_t* stereo, size_t frames, bool wait) {
    if (s == nullptr) return 0;
    size_t done = 0;
    while (done < frames && !s->stopped.load(std::memory_order_acquire)) {
        const uint64_t w = s->written.load(std::memory_order_relaxed);
        const uint64_t room = s->capacity - (w - s->read.load(std::memory_order_acquire));
        if (room == 0) {
            if (!wait) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        const size_t run = size_t(std::min<uint64_t>(room, frames - done));
        for (size_t i = 0; i < run; ++i) {
            int16_t* frame = s->ring.get() + size_t((w + i) % s->capacity) * 2;
            frame[0] = stereo[(done + i) * 2];
            frame[1] = stereo[(done + i) * 2 + 1];
        }
        // The release comes after the samples are in the ring, so the mixer never reads a slot
        // before it is filled.
        s->written.store(w + run, std::memory_order_release);
        done += run;
    }
    return done;
}

// Call it after the last write: the mixer takes an ended stream that runs short as finished.
void EndSoundStream(SoundStream* s) {
    if (s != nullptr) s->ended.store(true, std::memory_order_release);
}

void StopSoundStreamWriter(SoundStream* s) {
    if (s != nullptr) s->stopped.store(true, std::memory_order_release);
}

bool PlaySoundStream(SoundStream* s) {
    if (s == nullptr) return false;
    if (s->device->catchUp != nullptr) s->device->catchUp(s->device);
    std::lock_guard<std::mutex> hold(s->device->mutex);
    // A drained stream doesn't start again, though the call still returns true.
    s->playing = !s->drained;
    return true;
}

bool SetSoundStreamVolume(SoundStream* s, int32_t volume) {
    if (s == nullptr) return false;
    if (s->device->catchUp != nullptr) s->device->catchUp(s->device);
    std::lock_guard<std::mutex> hold(s->device->mutex);
    s->gain = DecibelGain(std::clamp(volume, kVolumeSilent, 0));
    return true;
}

bool IsSoundStreamDrained(SoundStream* s) {
    if (s == nullptr) return true;
    if (s->device->catchUp != nullptr) s->device->catchUp(s->device);
    std::lock_guard<std::mutex> hold(s->device->mutex);
    return s->drained;
}

SoundBuffer* CreateSoundBuffer(SoundDevice* device, int32_t channels, uint32_t bytes) {
    // Four bytes is one stereo frame, so every buffer holds at least one whole block.
    if (device == nullptr || (channels != 1 && channels != 2) || bytes < 4) return nullptr;
    if (device->refuseBuffers) return nullptr;
    auto* b = new (std::nothrow) SoundBuffer;
    if (b == nullptr) return nullptr;
    b->data.reset(new (std::nothrow) uint8_t[bytes]());
    if (!b->data) {
        delete b;
        return nullptr;
    }
    b->device = device;
    b->size = bytes;
    b->channels = channels;
    b->blockAlign = uint32_t(channels) * 2;
    std::lock_guard<std::mutex> hold(device->mutex);
    device->buffers.push_back(b);
    return b;
}

void ReleaseSoundBuffer(SoundBuffer* b) {
    if (b == nullptr) return;
    CatchUp(b);
    {
        std::lock_guard<std::mutex> hold(b->device->mutex);
        auto& list = b->device->buffers;
        list.erase(std::remove(list.begin(), list.end(), b), list.end());
        auto& given = GivenUp();
        // The list compares addresses only, so a stale entry would make a new buffer at the same
        // address count as given up.
        given.erase(std::remove(given.begin(), given.end(), b), given.end());
    }
    delete b;
}

uint8_t* LockSoundBuffer(SoundBuffer* b, uint32_t* bytes) {
    if (b == nullptr) return nullptr;
    // The count is for inspection and keeps nobody out: the mixer may read while the caller
    // writes, and the published mark tells it how far.
    b->locks.fetch_add(1);
    *bytes = b->size;
    return b->data.get();
}

void UnlockSoundBuffer(SoundBuffer* b) {
    if (b != nullptr) b->locks.fetch_sub(1);
}

void PublishSoundData(SoundBuffer* b, uint32_t bytes) {
    if (b == nullptr) return;
    bytes = std::min(bytes, b->size);
    // The mark only rises, so a late call with a smaller count can't take back data the mixer may
    // already use.
    if (bytes > b->published.load(std::memory_order_relaxed)) b->published.store(bytes, std::memory_order_release);
}

bool PlaySoundBuffer(SoundBuffer* b, bool looping) {
    if (b == nullptr) return false;
    CatchUp(b);
    std::lock_guard<std::mutex> hold(b->device->mutex);
    // The position is left alone: a stopped buffer resumes where it was, and one already playing
    // only changes its looping.
    b->playing = true;
    b->looping = looping;
    return true;
}

bool StopSoundBuffer(SoundBuffer* b) {
    if (b == nullptr) return false;
    CatchUp(b);
    std::lock_guard<std::mutex> hold(b->device->mutex);
    b->playing = false;
    return true;
}

bool SetSoundBufferPosition(SoundBuffer* b, uint32_t bytes) {
    if (b == nullptr || bytes > b->size) return false;
    CatchUp(b);
    std::lock_guard<std::mutex> hold(b->device->mutex);
    // Rounded down to a whole block so the channels can't swap: 10 bytes in stereo become 8.
    b->position = bytes - bytes % b->blockAlign;
    return true;
}

uint32_t GetSoundBufferPosition(SoundBuffer* b) {
    if (b == nullptr) return 0;
    CatchUp(b);
    std::lock_guard<std::mutex> hold(b->device->mutex);
    return b->position;
}

bool IsSoundBufferPlaying(SoundBuffer* b) {
    if (b == nullptr) return false;
    CatchUp(b);
    std::lock_guard<std::mutex> hold(b->device->mutex);
    return b->playing;
}

bool SetSoundBufferVolume(SoundBuffer* b, int32_t volume) {
    if (b == nullptr) return false;
    CatchUp(b);
    std::lock_guard<std::mutex> hold(b->device->mutex);
    b->volume = std::clamp(volume, kVolumeSilent, 0);
    UpdateGains(b);
    return true;
}

bool SetSoundBufferPan(SoundBuffer* b, int32_t pan) {
    if (b == nullptr) return false;
    CatchUp(b);
    std::lock_guard<std::mutex> hold(b->device->mutex);
    b->pan = std::clamp(pan, kPanLeft, kPanRight);
    UpdateGains(b);
    return true;
}

namespace posix {

SoundDevice* NewSoundDevice() { return new SoundDevice; }

// The lists are emptied under the lock and deleted after it. No thread may still be mixing or
// using these buffers, since the mutex goes with the device.
void DeleteSoundDevice(SoundDevice* device) {
    if (device == nullptr) return;
    std::vector<SoundBuffer*> left;
    std::vector<SoundStream*> streams;
    {
        std::lock_guard<std::mutex> hold(device->mutex);
        left.swap(device->buffers);
        streams.swap(device->streams);
        auto& given = GivenUp();
        for (SoundBuffer* b : left) given.erase(std::remove(given.begin(), given.end(), b), given.end());
    }
    for (SoundBuffer* b : left) delete b;
    for (SoundStream* s : streams) delete s;
    delete device;
}

// Sums in float and clips once at the end, so the order of buffers doesn't matter: 30000 + 10000 -
// 15000 gives 25000, where clipping at each step would give 17767.
void MixSound(SoundDevice* device, int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> hold(device->mutex);
    std::vector<float>& mix = device->mix;
    mix.assign(frames * 2, 0.0f);
    for (SoundBuffer* b : device->buffers)
        if (b->playing) MixOne(device, b, mix.data(), frames);
    for (SoundStream* s : device->streams)
        if (s->playing) MixStream(s, mix.data(), frames);
    for (size_t i = 0; i < frames * 2; ++i) {
        long v = std::lrint(mix[i]);
        out[i] = int16_t(std::clamp<long>(v, -32768, 32767));
    }
}

bool WaitForSoundWriters(SoundDevice* device, uint32_t timeoutMs) {
    std::lock_guard<std::mutex> hold(device->mutex);
    // One deadline covers all buffers together, so the call doesn't wait timeoutMs for each.
    // Buffers given up earlier are skipped and don't make the result false.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool all = true;
    for (SoundBuffer* b : device->buffers) {
        if (HasGivenUp(b)) continue;
        bool timedOut = false;
        WaitForMark(b, b->size, deadline, &timedOut);
        if (timedOut) {
            GivenUp().push_back(b);
            all = false;
        }
    }
    return all;
}

void SetSoundStreamRefill(SoundStream* s, void (*refill)(void* context, size_t frames), void* context) {
    if (s == nullptr) return;
    // Both fields change under the lock, so the mixer never calls a new function with the old
    // context.
    std::lock_guard<std::mutex> hold(s->device->mutex);
    s->refill = refill;
    s->refillContext = context;
}

uint64_t SoundStreamQueued(SoundStream* s) {
    if (s == nullptr) return 0;
    return s->written.load(std::memory_order_acquire) - s->read.load(std::memory_order_acquire);
}

// Doesn't catch up first, so it shows the state as the last mix left it.
bool InspectSoundBuffer(SoundBuffer* b, SoundBufferInfo* info) {
    if (b == nullptr) return false;
    std::lock_guard<std::mutex> hold(b->device->mutex);
    *info = SoundBufferInfo{b->playing,  b->looping, b->position, b->size,        b->published.load(),
                            b->channels, b->volume,  b->pan,      b->locks.load()};
    return true;
}

size_t LiveSoundBufferCount(SoundDevice* device) {
    std::lock_guard<std::mutex> hold(device->mutex);
    return device->buffers.size();
}

} // namespace posix

} // namespace platform
