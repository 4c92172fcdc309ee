/*
 * Turns Ogg Vorbis streams held in memory into 16-bit PCM, one slot per decoder. Open reads the
 * three Vorbis headers, each Step decodes a complete page if there is one and feeds the next
 * chunk, and Close releases the library state. A decode is carried to its end by a worker thread,
 * by manual steps or on the calling thread, and each of these finishes in EndOfThread. The slots
 * have no lock, so EndDecode must join a running thread before other code touches its slot, data
 * or buffer.
 */
#include "media/ogg_decoder.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

std::unique_ptr<uint8_t[]> g_DecoderData[kDecoderCount];

namespace {

struct DecoderSlot {
    OggMemoryDecoder d;
    uint8_t active;
    // Never passes compressedSize; equal to it means the input is used up.
    int32_t bytesFed;
    // Size of the latest chunk. Step takes 0 as the end of the input.
    int32_t lastFeed;
    int32_t samplesPerChunk; // frames taken from libvorbis at a time: 4096 / channels
    // Interleaved output of one chunk. Stereo takes 2048 frames x 2 channels x 2 bytes = 8192
    // bytes, mono 4096 x 1 x 2, so a chunk fits whatever the channel count.
    int16_t scratch[kScratchBytes / 2];
    // Which parts of the library state are set up, so a close clears exactly those.
    bool syncReady, streamReady, infoReady, dspReady, blockReady;
};

DecoderSlot g_Decoders[kDecoderCount];

bool ValidDecoder(int32_t decoder) { return decoder >= 0 && decoder < kDecoderCount; }

// Hands the next chunk of the stream to libogg; false when libogg gives no buffer.
bool Feed(DecoderSlot& s) {
    OggMemoryDecoder& d = s.d;
    d.syncBuffer = ogg_sync_buffer(&d.sync, kFeedBytes);
    if (d.syncBuffer == nullptr) {
        s.lastFeed = 0;
        return false;
    }
    // The last chunk is short: 10,000 bytes go as 4096, 4096 and 1808, and a further call feeds 0.
    int32_t count = std::min(kFeedBytes, d.compressedSize - s.bytesFed);
    if (count < 0) count = 0;
    if (count > 0) std::memcpy(d.syncBuffer, d.source, size_t(count));
    d.source += count;
    s.bytesFed += count;
    s.lastFeed = count;
    ogg_sync_wrote(&d.sync, count);
    return true;
}

// Works on a slot that is closed or only half open, since it clears just the parts marked ready,
// the block before the dsp state and that before the info it refers to. The compressed data is not
// freed here.
void Close(DecoderSlot& s) {
    OggMemoryDecoder& d = s.d;
    if (s.blockReady) vorbis_block_clear(&d.block);
    if (s.dspReady) vorbis_dsp_clear(&d.dsp);
    if (s.streamReady) ogg_stream_clear(&d.stream);
    if (s.infoReady) {
        vorbis_comment_clear(&d.comment);
        vorbis_info_clear(&d.info);
    }
    if (s.syncReady) ogg_sync_clear(&d.sync);
    s.syncReady = s.streamReady = s.infoReady = s.dspReady = s.blockReady = false;
    std::memset(&d, 0, sizeof d);
    s.active = 0;
    std::memset(s.scratch, 0, sizeof s.scratch);
}

// Builds the slot in the order the libraries need: sync, first page, stream, identification
// header, the two other headers, synthesis. An early return leaves it half built, and
// OggDecoderOpen then closes it. The data is not copied, so the block must outlive the decode.
int32_t Open(DecoderSlot& s, const uint8_t* data, int32_t size, int32_t capacity) {
    Close(s);
    OggMemoryDecoder& d = s.d;
    s.active = 1;
    d.source = data;
    d.compressedSize = std::max(size, 0);
    s.bytesFed = 0;
    s.lastFeed = 0;
    d.written = 0;
    d.capacity = std::max(capacity, 0);
    ogg_sync_init(&d.sync);
    s.syncReady = true;
    if (!Feed(s)) return 0;
    // The first page must lie whole at the start of the first chunk; a request for more data (0)
    // fails here too.
    if (ogg_sync_pageout(&d.sync, &d.page) != 1) return -1;
    ogg_stream_init(&d.stream, ogg_page_serialno(&d.page));
    s.streamReady = true;
    vorbis_info_init(&d.info);
    vorbis_comment_init(&d.comment);
    s.infoReady = true;
    if (ogg_stream_pagein(&d.stream, &d.page) < 0) return -1;
    if (ogg_stream_packetout(&d.stream, &d.packet) != 1) return -1;
    if (vorbis_synthesis_headerin(&d.info, &d.comment, &d.packet) < 0) return -1;
    // The comment and setup headers, over as many chunks as they take.
    int headers = 0;
    while (headers < 2) {
        int page = ogg_sync_pageout(&d.sync, &d.page);
        if (page == 0) {
            // Feed succeeds even with nothing left to give, so without this test a truncated
            // header would loop for ever.
            if (s.bytesFed >= d.compressedSize) return -1;
            if (!Feed(s)) return -1;
            continue;
        }
        // libogg skipped bytes to find a page again; the next call looks at what it still holds.
        if (page < 0) continue;
        ogg_stream_pagein(&d.stream, &d.page);
        // Stops right after the setup header, so any later packet stays queued for DecodePage.
        while (headers < 2) {
            int got = ogg_stream_packetout(&d.stream, &d.packet);
            if (got == 0) break;
            if (got < 0) return -1;
            if (vorbis_synthesis_headerin(&d.info, &d.comment, &d.packet) < 0) return -1;
            ++headers;
        }
    }
    if (d.info.channels < 1) return -1;
    s.samplesPerChunk = kFeedBytes / d.info.channels;
    if (vorbis_synthesis_init(&d.dsp, &d.info) != 0) return -1;
    s.dspReady = true;
    vorbis_block_init(&d.dsp, &d.block);
    s.blockReady = true;
    d.finished = 0;
    return 1;
}

// Decodes the page just taken; true when it ends the stream.
bool DecodePage(DecoderSlot& s) {
    OggMemoryDecoder& d = s.d;
    ogg_stream_pagein(&d.stream, &d.page);
    const int channels = d.info.channels;
    for (;;) {
        int got = ogg_stream_packetout(&d.stream, &d.packet);
        if (got == 0) break;
        if (got < 0) continue; // a hole in the data: the next packet
        if (vorbis_synthesis(&d.block, &d.packet) == 0) vorbis_synthesis_blockin(&d.dsp, &d.block);
        float** pcm = nullptr;
        int frames = 0;
        // libvorbis may offer more than one chunk: 4096 stereo frames go as 2048 and 2048.
        // vorbis_synthesis_read consumes just the k frames converted, and the loop comes round for
        // the rest.
        while ((frames = vorbis_synthesis_pcmout(&d.dsp, &pcm)) > 0) {
            const int k = std::min(frames, s.samplesPerChunk);
            for (int c = 0; c < channels; ++c) {
                const float* in = pcm[c];
                // Each channel arrives as its own float array; starting at c and striding by the
                // channel count interleaves them.
                int16_t* out = s.scratch + c;
                for (int j = 0; j < k; ++j) out[j * channels] = ConvertSample(in[j]);
            }
            const int32_t bytes = k * channels * 2;
            // Cuts to the room left: with capacity 10,000, 8192 written and 4096 to place, 1808
            // are copied. Later sound is decoded but dropped, and written never passes capacity.
            int32_t copy = d.written + bytes < d.capacity ? bytes : d.capacity - d.written;
            if (copy > 0 && d.destination != nullptr) std::memcpy(d.destination + d.written, s.scratch, size_t(copy));
            d.written += std::max(copy, 0);
            vorbis_synthesis_read(&d.dsp, k);
        }
    }
    return ogg_page_eos(&d.page) != 0;
}

// A closed or finished slot answers 1, so loops that wait for the end stop.
int32_t Step(DecoderSlot& s, uint8_t* destination) {
    OggMemoryDecoder& d = s.d;
    if (s.active == 0) return 1;
    // Taken anew each time, because the buffer is unlocked and locked again between the first step
    // and the thread; written carries the position across.
    d.destination = destination;
    if (d.finished != 0) return 1;
    if (ogg_sync_pageout(&d.sync, &d.page) == 1 && DecodePage(s)) {
        d.finished = 1;
        return 1;
    }
    Feed(s);
    // A refused libogg buffer leaves lastFeed at 0 as well, so it ends the stream in the same way.
    if (s.lastFeed == 0) {
        // The input is used up: every complete page still held is decoded, so no sound loses its tail.
        for (int page; (page = ogg_sync_pageout(&d.sync, &d.page)) != 0;)
            if (page == 1 && DecodePage(s)) break;
        // Set even without an end-of-stream page, so a cut-off file still finishes.
        d.finished = 1;
    }
    return d.finished;
}

// A decode thread (or its manual stand-in in tests) and the buffer it fills.
struct DecodeJob {
    std::thread thread;
    bool started = false;
    // Copied from g_ManualSteps at the start, so a later switch does not change how this decode is
    // ended.
    bool manual = false;
    platform::SoundBuffer* target = nullptr;
    // The locked address of target, valid until EndOfThread unlocks it.
    uint8_t* memory = nullptr;
};

DecodeJob g_Jobs[kDecoderCount];
// 0 asks a decode to stop before its next step. EndOfThread puts 1 back, so 1 does not mean that a
// decode is running.
std::atomic<uint8_t> g_RunFlags[kDecoderCount];
bool g_ManualSteps = false;

bool FreesItsData(int32_t decoder) { return decoder == kBgmDecoder || decoder == kVoiceDecoder; }

void PublishWritten(int32_t decoder, platform::SoundBuffer* buffer) {
    // Has to come before Close, which sets written back to 0.
    platform::PublishSoundData(buffer, uint32_t(g_Decoders[decoder].d.written));
}

// After the last step: the rest of the buffer stays silent, and nothing writes to it any more.
void EndOfThread(int32_t decoder, platform::SoundBuffer* buffer) {
    platform::UnlockSoundBuffer(buffer);
    Close(g_Decoders[decoder]);
    // Freed after Close, which drops the slot's pointer into the block. SE data stays until the
    // slot is loaded again.
    if (FreesItsData(decoder) || decoder >= kAmbientDecoder0) g_DecoderData[decoder].reset();
    platform::PublishSoundData(buffer, 0xFFFFFFFFu);
    g_RunFlags[decoder] = 1;
}

void DecodeThreadBody(int32_t decoder, platform::SoundBuffer* buffer, uint8_t* memory) {
    // Tested between steps, so a stop waits for the step in hand at most. With the flag at 0 on
    // entry nothing is decoded and only the ending runs.
    while (g_RunFlags[decoder].load() != 0) {
        int32_t done = Step(g_Decoders[decoder], memory);
        PublishWritten(decoder, buffer);
        if (done != 0) break;
    }
    EndOfThread(decoder, buffer);
}

} // namespace

int32_t OggDecoderOpen(int32_t decoder, const uint8_t* data, int32_t size, int32_t capacity) {
    if (!ValidDecoder(decoder)) return -1;
    int32_t result = Open(g_Decoders[decoder], data, size, capacity);
    if (result != 1) Close(g_Decoders[decoder]);
    return result;
}

int32_t OggDecoderStep(int32_t decoder, uint8_t* destination) {
    return ValidDecoder(decoder) ? Step(g_Decoders[decoder], destination) : 1;
}

bool OggDecoderClose(int32_t decoder) {
    if (ValidDecoder(decoder)) Close(g_Decoders[decoder]);
    return true;
}

int32_t OggDecoderWritten(int32_t decoder) { return ValidDecoder(decoder) ? g_Decoders[decoder].d.written : 0; }
int32_t OggDecoderChannels(int32_t decoder) { return ValidDecoder(decoder) ? g_Decoders[decoder].d.info.channels : 0; }
// An index out of range is clamped, since a reference has to be returned: -1 gives BGM, 12 gives
// decoder 11.
const OggMemoryDecoder& GetOggDecoder(int32_t decoder) {
    return g_Decoders[std::clamp(decoder, 0, kDecoderCount - 1)].d;
}

int32_t BgmDecoderOpen(const uint8_t* data, int32_t size, int32_t capacity) {
    return OggDecoderOpen(kBgmDecoder, data, size, capacity);
}
int32_t BgmDecoderStep(uint8_t* destination) { return OggDecoderStep(kBgmDecoder, destination); }
bool BgmDecoderClose() {
    EndDecode(kBgmDecoder);
    return OggDecoderClose(kBgmDecoder);
}
int32_t VoiceDecoderOpen(const uint8_t* data, int32_t size, int32_t capacity) {
    return OggDecoderOpen(kVoiceDecoder, data, size, capacity);
}
int32_t VoiceDecoderStep(uint8_t* destination) { return OggDecoderStep(kVoiceDecoder, destination); }
// Does not join the thread; if one was started, EndDecode must come first.
bool VoiceDecoderClose() { return OggDecoderClose(kVoiceDecoder); }

namespace {
// Slots 0 to 4 become decoders 2 to 6. A bad slot becomes -1, which the OggDecoder functions turn
// away, so the wrappers need no test.
int32_t SeDecoder(int32_t slot) { return slot >= 0 && slot < kSeDecoderSlots ? kSeDecoder0 + slot : -1; }
int32_t AmbientDecoder(int32_t slot) { return slot >= 0 && slot < kAmbientDecoderSlots ? kAmbientDecoder0 + slot : -1; }
} // namespace

int32_t SeDecoderOpen(const uint8_t* data, int32_t size, int32_t capacity, int32_t slot) {
    return OggDecoderOpen(SeDecoder(slot), data, size, capacity);
}
int32_t SeDecoderStep(uint8_t* destination, int32_t slot) { return OggDecoderStep(SeDecoder(slot), destination); }
bool SeDecoderClose(int32_t slot) { return OggDecoderClose(SeDecoder(slot)); }
int32_t AmbientDecoderOpen(const uint8_t* data, int32_t size, int32_t capacity, int32_t slot) {
    return OggDecoderOpen(AmbientDecoder(slot), data, size, capacity);
}
int32_t AmbientDecoderStep(uint8_t* destination, int32_t slot) {
    return OggDecoderStep(AmbientDecoder(slot), destination);
}
bool AmbientDecoderClose(int32_t slot) { return OggDecoderClose(AmbientDecoder(slot)); }

std::atomic<uint8_t>& DecodeRunFlag(int32_t decoder) { return g_RunFlags[std::clamp(decoder, 0, kDecoderCount - 1)]; }

void StartDecodeThread(int32_t decoder, platform::SoundBuffer* buffer) {
    if (!ValidDecoder(decoder) || decoder >= kAmbientDecoder0) return;
    // A std::thread that is still joinable must not be assigned over. Callers end the old decode
    // before they open the slot, because ending a job here would close the stream just opened.
    EndDecode(decoder);
    // The flags begin at 0; without this the first thread would end before its first step.
    g_RunFlags[decoder] = 1;
    if (buffer == nullptr) return; // the thread would return at once
    DecodeJob& job = g_Jobs[decoder];
    uint32_t bytes = 0;
    // Stays locked for the whole decode.
    job.memory = platform::LockSoundBuffer(buffer, &bytes);
    job.target = buffer;
    job.started = true;
    job.manual = g_ManualSteps;
    if (job.manual) return;
    try {
        job.thread = std::thread(DecodeThreadBody, decoder, buffer, job.memory);
    } catch (const std::system_error&) {
        // No thread to be had: the rest is decoded here and now.
        DecodeThreadBody(decoder, buffer, job.memory);
        job = DecodeJob{};
    }
}

// A thread that has already run out is still joined here, as its job stays marked as started. A
// manual job has no thread, so its ending is run on the spot.
void EndDecode(int32_t decoder) {
    if (!ValidDecoder(decoder)) return;
    DecodeJob& job = g_Jobs[decoder];
    if (!job.started) return;
    g_RunFlags[decoder] = 0;
    if (job.manual)
        EndOfThread(decoder, job.target);
    else if (job.thread.joinable())
        job.thread.join();
    job = DecodeJob{};
}

void EndDecodeInto(const platform::SoundBuffer* buffer) {
    if (buffer == nullptr) return;
    for (int32_t decoder = 0; decoder < kDecoderCount; ++decoder)
        if (g_Jobs[decoder].started && g_Jobs[decoder].target == buffer) EndDecode(decoder);
}

void EndAllDecodes() {
    for (int32_t decoder = 0; decoder < kDecoderCount; ++decoder) EndDecode(decoder);
}

bool DecodeStarted(int32_t decoder) { return ValidDecoder(decoder) && g_Jobs[decoder].started; }
platform::SoundBuffer* DecodeTarget(int32_t decoder) {
    return ValidDecoder(decoder) && g_Jobs[decoder].started ? g_Jobs[decoder].target : nullptr;
}

bool FinishAmbientSlotDecode(int32_t slot, platform::SoundBuffer* buffer) {
    const int32_t decoder = AmbientDecoder(slot);
    if (decoder < 0 || buffer == nullptr) return false;
    uint32_t bytes = 0;
    // Blocks until the stream is decoded. The run flag must already be 1, which
    // PlayAmbientSlotVoice sees to.
    DecodeThreadBody(decoder, buffer, platform::LockSoundBuffer(buffer, &bytes));
    return true;
}

void SetManualDecodeSteps(bool manual) { g_ManualSteps = manual; }

bool RunPendingDecodeStep(int32_t decoder) {
    if (!ValidDecoder(decoder) || !g_Jobs[decoder].started || !g_Jobs[decoder].manual) return false;
    DecodeJob& job = g_Jobs[decoder];
    // A flag cleared through DecodeRunFlag ends the job without another step, like the test in
    // DecodeThreadBody.
    bool done = g_RunFlags[decoder].load() == 0;
    if (!done) {
        done = Step(g_Decoders[decoder], job.memory) != 0;
        PublishWritten(decoder, job.target);
    }
    if (done) {
        EndOfThread(decoder, job.target);
        job = DecodeJob{};
    }
    return true;
}
