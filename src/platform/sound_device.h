// The sound device: a software mixer of whole-sound secondary buffers (16-bit PCM at 44,100 Hz) into stereo output.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

struct SoundDevice;
// One whole sound: zero-filled at creation, 1 or 2 channels of signed 16-bit little-endian samples.
struct SoundBuffer;

constexpr int32_t kSoundRate = 44100;
constexpr int32_t kVolumeSilent = -10000; // hundredths of a decibel; 0 is full
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;

// nullptr when there is no output device.
SoundDevice* CreateSoundDevice();
// Releases every buffer still made from it.
void ReleaseSoundDevice(SoundDevice* device);

// nullptr when the buffer cannot be made (no device, a size below 4 bytes, out of memory).
SoundBuffer* CreateSoundBuffer(SoundDevice* device, int32_t channels, uint32_t bytes);
// Stops and frees at once; no writer may still hold its memory.
void ReleaseSoundBuffer(SoundBuffer* buffer);

// The whole buffer as one writable span. The mixer plays only what has been published below; past that mark it plays
// silence, so a writer may fill the buffer from the front while it plays.
uint8_t* LockSoundBuffer(SoundBuffer* buffer, uint32_t* bytes);
void UnlockSoundBuffer(SoundBuffer* buffer);
// The first `bytes` bytes are written and will not change again (the mark only grows).
void PublishSoundData(SoundBuffer* buffer, uint32_t bytes);

// Plays from the current position, once or looping; the status reads playing at once. A one-shot that reaches its
// end stops with its position back at 0; a looping buffer wraps to 0.
bool PlaySoundBuffer(SoundBuffer* buffer, bool looping);
// Keeps the position: the next play resumes there.
bool StopSoundBuffer(SoundBuffer* buffer);
bool SetSoundBufferPosition(SoundBuffer* buffer, uint32_t bytes);
// The play cursor in bytes; it moves within one logic frame of a play.
uint32_t GetSoundBufferPosition(SoundBuffer* buffer);
bool IsSoundBufferPlaying(SoundBuffer* buffer);
// Hundredths of a decibel: gain 10^(v / 2000); -10000 and below are silent, above 0 counts as 0.
bool SetSoundBufferVolume(SoundBuffer* buffer, int32_t volume);
// -10000 (left only) to +10000 (right only): only the opposite side is attenuated, by |pan| / 100 dB.
bool SetSoundBufferPan(SoundBuffer* buffer, int32_t pan);

// A stream: a ring of about a second of stereo 16-bit sound that a writer fills while the mixer plays it.
struct SoundStream;

// nullptr without a device.
SoundStream* CreateSoundStream(SoundDevice* device);
// Stops the writer (a blocked write returns) and frees; the writer must have returned before.
void ReleaseSoundStream(SoundStream* stream);
// Writes up to `frames` stereo frames; with `wait` it blocks while the ring is full, until all are written or the
// writer is stopped. Returns the frames written.
size_t WriteSoundStream(SoundStream* stream, const int16_t* stereo, size_t frames, bool wait);
// No more writes come: the mixer stops the stream once it has played what was written.
void EndSoundStream(SoundStream* stream);
// Makes every blocked or later write return at once.
void StopSoundStreamWriter(SoundStream* stream);
// The stream plays what is written, silence while the ring is empty.
bool PlaySoundStream(SoundStream* stream);
bool SetSoundStreamVolume(SoundStream* stream, int32_t volume);
// Ended and everything written has played.
bool IsSoundStreamDrained(SoundStream* stream);

} // namespace platform
