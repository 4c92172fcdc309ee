// The headless sound device: the mixer stepped by the virtual clock, its output kept and written as a WAV file.
#include "platform/clock.h"
#include "platform/headless/headless_state.h"
#include "platform/posix/sound_mixer.h"

#include <cstdio>

namespace platform {

namespace headless {

namespace {

// Mixes sound on demand, with no playback thread. MixUpTo works out how many sample frames the
// virtual clock has reached since the device was created, mixes the missing ones and keeps them
// while capture is on. CatchUpSound calls it after waiting for the sound writers, the device's
// catchUp hook leads to it too, and ReleaseSoundDevice calls it a last time before writing the
// file. They share g_Sound, which follows the device created last.
constexpr uint32_t kWriterTimeoutMs = 20000;
// Twenty minutes of stereo frames. Beyond that MixUpTo goes on mixing but drops the output, so the
// capture's memory stays bounded.
constexpr size_t kMaxCapturedFrames = size_t(kSoundRate) * 60 * 20;

struct HeadlessSound {
    SoundDevice* device = nullptr;
    uint32_t origin = 0; // the virtual time of the device's creation: sample 0 of the output
    uint64_t framesMixed = 0;
    bool capture = false;
    std::vector<int16_t> captured;
    std::vector<int16_t> scratch;
};

// Main thread only, as every caller of the device is.
HeadlessSound g_Sound;
bool g_DeviceFails = false;
bool g_WaitForWriters = true;

void MixUpTo(uint32_t now) {
    SoundDevice* device = g_Sound.device;
    if (device == nullptr) return;
    // The unsigned difference survives a wrap of the clock: from 0xFFFFFF00 to 0x00000100 is 512
    // ms. A time before the origin comes out negative and mixes nothing.
    int32_t elapsed = int32_t(now - g_Sound.origin);
    if (elapsed < 0) return;
    // Counted from the origin each time, so rounding never adds up. At a rate of 44100, say, 15 ms
    // gives 661 (from 661.5) and 30 ms gives 1323, not 1322.
    uint64_t target = uint64_t(elapsed) * uint64_t(kSoundRate) / 1000u;
    while (g_Sound.framesMixed < target) {
        // Chunks bound the scratch buffer: 10000 missing frames are mixed as 4096, 4096 and 1808.
        size_t frames = size_t(std::min<uint64_t>(target - g_Sound.framesMixed, 4096));
        g_Sound.scratch.resize(frames * 2);
        posix::MixSound(device, g_Sound.scratch.data(), frames);
        if (g_Sound.capture && g_Sound.captured.size() / 2 + frames <= kMaxCapturedFrames)
            g_Sound.captured.insert(g_Sound.captured.end(), g_Sound.scratch.begin(), g_Sound.scratch.end());
        g_Sound.framesMixed += frames;
    }
}

void CatchUpNow(SoundDevice*) { MixUpTo(TimeGetTime()); }

void PutLe(std::vector<uint8_t>* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(uint8_t(value >> (8 * i)));
}

} // namespace

bool WriteWav(const std::string& path, const std::vector<int16_t>& stereo) {
    std::vector<uint8_t> header;
    const uint32_t dataBytes = uint32_t(stereo.size() * 2);
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's head make 36. 1000 samples are 2000 data bytes, so 2036 is written.
    PutLe(&header, 36 + dataBytes, 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(&header, 16, 4);
    PutLe(&header, 1, 2); // PCM
    PutLe(&header, 2, 2);
    PutLe(&header, uint32_t(kSoundRate), 4);
    PutLe(&header, uint32_t(kSoundRate) * 4, 4);
    PutLe(&header, 4, 2);
    PutLe(&header, 16, 2);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    PutLe(&header, dataBytes, 4);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    // The host is little-endian, as the samples are.
    if (ok && !stereo.empty()) ok = std::fwrite(stereo.data(), 2, stereo.size(), file) == stereo.size();
    // fclose comes first in the test so that the file is closed even after a failed write, and a
    // failure to flush counts too.
    return std::fclose(file) == 0 && ok;
}

void SetSoundDeviceFails(bool fails) { g_DeviceFails = fails; }

void SetSoundBuffersFail(bool fail) {
    if (g_Sound.device != nullptr) g_Sound.device->refuseBuffers = fail;
}

// Remembered for devices made later as well as applied to the present one, whereas
// SetSoundBuffersFail reaches just the present one.
void SetSoundWaitsForWriters(bool wait) {
    g_WaitForWriters = wait;
    if (g_Sound.device != nullptr) g_Sound.device->waitForWriters = wait;
}

void SetSoundCapture(bool on) { g_Sound.capture = on; }

const std::vector<int16_t>& CapturedSound() { return g_Sound.captured; }

SoundDevice* CurrentSoundDevice() { return g_Sound.device; }

void CatchUpSound() {
    if (g_Sound.device == nullptr) return;
    // Decodes run unpaced, faster than they play: by the end of a frame each has finished, whatever the host's
    // speed, so every run sounds the same.
    if (g_WaitForWriters && !posix::WaitForSoundWriters(g_Sound.device, kWriterTimeoutMs))
        std::fprintf(stderr, "advengine-headless: a sound writer did not finish; its rest plays as silence\n");
    // Mixing follows the wait, so finished decodes are heard in this frame; after a timeout it
    // goes ahead all the same.
    MixUpTo(TimeGetTime());
}

void ResetSoundBackend() {
    g_DeviceFails = false;
    g_WaitForWriters = true;
    // With a device still alive the capture is kept, because ReleaseSoundDevice may yet write it
    // to the file.
    if (g_Sound.device == nullptr) {
        g_Sound.capture = false;
        g_Sound.captured.clear();
    }
}

} // namespace headless

SoundDevice* CreateSoundDevice() {
    using headless::g_Sound;
    if (headless::g_DeviceFails) return nullptr;
    SoundDevice* device = posix::NewSoundDevice();
    device->catchUp = headless::CatchUpNow;
    device->waitForWriters = headless::g_WaitForWriters;
    g_Sound.device = device;
    g_Sound.origin = TimeGetTime();
    g_Sound.framesMixed = 0;
    g_Sound.captured.clear();
    // A capture asked for before the device existed stays on; naming an audio file turns it on as
    // well.
    g_Sound.capture = g_Sound.capture || !headless::State().options.audioFile.empty();
    return device;
}

void ReleaseSoundDevice(SoundDevice* device) {
    using headless::g_Sound;
    if (device == nullptr) return;
    if (device == g_Sound.device) {
        // Mixes the stretch since the last catch-up, so that the file runs up to the moment of
        // release.
        headless::MixUpTo(TimeGetTime());
        const std::string& path = headless::State().options.audioFile;
        if (!path.empty() && !headless::WriteWav(path, g_Sound.captured))
            std::fprintf(stderr, "advengine-headless: cannot write %s\n", path.c_str());
        g_Sound.device = nullptr;
    }
    posix::DeleteSoundDevice(device);
}

} // namespace platform
