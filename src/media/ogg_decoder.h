// The Ogg Vorbis decoders and the threads that fill the sound buffers.
#pragma once
#include "platform/sound_device.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <atomic>
#include <cstdint>
#include <memory>

struct OggMemoryDecoder {
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_info info;
    vorbis_comment comment;
    ogg_sync_state sync;
    ogg_page page;
    ogg_stream_state stream;
    ogg_packet packet;
    uint8_t finished;
    const uint8_t* source; // the next byte to feed
    uint8_t* destination;
    char* syncBuffer;
    int32_t written;
    int32_t compressedSize;
    int32_t capacity;
};

// The twelve decoders: BGM, voice, the five sound-effect slots, the five ambient slots.
constexpr int32_t kBgmDecoder = 0;
constexpr int32_t kVoiceDecoder = 1;
constexpr int32_t kSeDecoder0 = 2;
constexpr int32_t kSeDecoderSlots = 5;
constexpr int32_t kAmbientDecoder0 = 7;
constexpr int32_t kAmbientDecoderSlots = 5;
constexpr int32_t kDecoderCount = 12;

constexpr int32_t kFeedBytes = 4096;
constexpr int32_t kScratchBytes = 8192;
// A loader's block of compressed data is the stream plus this much.
constexpr int32_t kCompressedSlack = 8192;

// Each decoder's compressed data (g_BgmData, g_VoiceData, g_SeData per slot, one per ambient slot). One owner at a
// time: the loader fills it, a running decode thread alone uses (and for BGM and voice frees) it, and the main
// thread touches it again only after that thread has been joined.
extern std::unique_ptr<uint8_t[]> g_DecoderData[kDecoderCount];

// float x 32,767 truncated toward zero, clipped to 16 bits (clipped first, so no value is out of range; NaN gives 0).
inline int16_t ConvertSample(float sample) {
    float v = sample * 32767.0f;
    if (v > 32767.0f) v = 32767.0f;
    if (v < -32768.0f) v = -32768.0f;
    if (v != v) v = 0.0f;
    return int16_t(v);
}

// 1 ready, 0 when libogg gives no sync buffer, -1 when the data is not a readable Ogg Vorbis stream. A decoder that
// does not open is left closed.
int32_t OggDecoderOpen(int32_t decoder, const uint8_t* data, int32_t size, int32_t capacity);
// At most one page into `destination` (at most `capacity` bytes in all); 1 finished, 0 more to do.
int32_t OggDecoderStep(int32_t decoder, uint8_t* destination);
bool OggDecoderClose(int32_t decoder);
// PCM bytes placed so far.
int32_t OggDecoderWritten(int32_t decoder);
int32_t OggDecoderChannels(int32_t decoder);
const OggMemoryDecoder& GetOggDecoder(int32_t decoder);

int32_t BgmDecoderOpen(const uint8_t* data, int32_t size, int32_t capacity);
int32_t BgmDecoderStep(uint8_t* destination);
// Also ends the BGM decode thread first, if one still runs.
bool BgmDecoderClose();
int32_t VoiceDecoderOpen(const uint8_t* data, int32_t size, int32_t capacity);
int32_t VoiceDecoderStep(uint8_t* destination);
bool VoiceDecoderClose();
int32_t SeDecoderOpen(const uint8_t* data, int32_t size, int32_t capacity, int32_t slot);
int32_t SeDecoderStep(uint8_t* destination, int32_t slot);
bool SeDecoderClose(int32_t slot);
int32_t AmbientDecoderOpen(const uint8_t* data, int32_t size, int32_t capacity, int32_t slot);
int32_t AmbientDecoderStep(uint8_t* destination, int32_t slot);
bool AmbientDecoderClose(int32_t slot);

// The run flag of each decode (g_BgmRunFlag, g_VoiceRunFlag, g_SeRunFlags, g_AmbientRunFlags).
std::atomic<uint8_t>& DecodeRunFlag(int32_t decoder);

// Starts the thread that finishes `decoder`'s stream into `buffer` (BgmDecodeThreadProc, VoiceDecodeThreadProc,
// SeDecodeThreadProc0 to 4); the run flag is set first. With no buffer an SE thread returns at once.
void StartDecodeThread(int32_t decoder, platform::SoundBuffer* buffer);
// Ends the decode thread of `decoder`, if one was started: clears its flag and waits for it to return.
void EndDecode(int32_t decoder);
// Ends whichever decode is filling `buffer`, so the buffer can be stopped, replaced or released.
void EndDecodeInto(const platform::SoundBuffer* buffer);
void EndAllDecodes();
// A decode thread was started for `decoder` and not yet joined; its buffer.
bool DecodeStarted(int32_t decoder);
platform::SoundBuffer* DecodeTarget(int32_t decoder);
// The thread's loop on the calling thread, for an ambient slot: steps to the end, closes, frees the data.
bool FinishAmbientSlotDecode(int32_t slot, platform::SoundBuffer* buffer);

// Tests: decode threads are not started; each waits for RunPendingDecodeStep, one step at a time, and a stop ends it
// as a thread would end at its next test of the flag. False when no decode of `decoder` waits.
void SetManualDecodeSteps(bool manual);
bool RunPendingDecodeStep(int32_t decoder);
