// The in-memory Ogg Vorbis decoder against libvorbis's own output put through the sample conversion.
#include "media/sound_fixture.h"

#include <limits>

namespace {

using sound_fixture::PcmBytes;
using sound_fixture::Tone;

// The conversion as the format defines it: x 32,767 in float, clipped, truncated toward zero.
int16_t ReferenceSample(float s) {
    float v = s * 32767.0f;
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    return int16_t(std::trunc(v));
}

// libvorbis fed the whole stream at once, packet by packet: the bytes any correct decoder must give.
std::vector<uint8_t> ReferenceDecode(const Bytes& stream) {
    std::vector<uint8_t> out;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(stream.size()));
    std::memcpy(buffer, stream.data(), stream.size());
    ogg_sync_wrote(&sync, long(stream.size()));
    ogg_stream_state os{};
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd{};
    vorbis_block vb{};
    int packets = 0;
    ogg_page page;
    ogg_packet packet;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (packets == 0) ogg_stream_init(&os, ogg_page_serialno(&page));
        ogg_stream_pagein(&os, &page);
        while (ogg_stream_packetout(&os, &packet) == 1) {
            if (packets < 3) {
                EXPECT_EQ(vorbis_synthesis_headerin(&vi, &vc, &packet), 0);
                if (++packets == 3) {
                    vorbis_synthesis_init(&vd, &vi);
                    vorbis_block_init(&vd, &vb);
                }
                continue;
            }
            if (vorbis_synthesis(&vb, &packet) == 0) vorbis_synthesis_blockin(&vd, &vb);
            float** pcm;
            int n;
            while ((n = vorbis_synthesis_pcmout(&vd, &pcm)) > 0) {
                for (int j = 0; j < n; ++j)
                    for (int c = 0; c < vi.channels; ++c) {
                        int16_t s = ReferenceSample(pcm[c][j]);
                        out.push_back(uint8_t(uint16_t(s)));
                        out.push_back(uint8_t(uint16_t(s) >> 8));
                    }
                vorbis_synthesis_read(&vd, n);
            }
        }
    }
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    ogg_stream_clear(&os);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ogg_sync_clear(&sync);
    return out;
}

struct Decoded {
    int32_t open;
    int32_t steps;
    std::vector<uint8_t> pcm; // the destination, `capacity` bytes
    int32_t written;
};

// Open, then steps until finished, as a loader and its thread do.
Decoded DecodeAll(const Bytes& stream, int32_t capacity, int32_t decoder = kSeDecoder0) {
    Decoded d{};
    std::vector<uint8_t> block(stream.begin(), stream.end());
    block.resize(stream.size() + kCompressedSlack);
    d.pcm.assign(size_t(capacity), 0xAB);
    d.open = OggDecoderOpen(decoder, block.data(), int32_t(stream.size()), capacity);
    if (d.open == 1) {
        while (OggDecoderStep(decoder, d.pcm.data()) == 0 && d.steps < 1000000) ++d.steps;
        ++d.steps;
    }
    d.written = OggDecoderWritten(decoder);
    OggDecoderClose(decoder);
    return d;
}

TEST(OggDecoder, SampleConversionTruncatesAndClips) {
    const struct {
        float in;
        int16_t out;
    } cases[] = {{1.0f, 32767},   {-1.0f, -32767},   {1.5f, 32767},
                 {-1.5f, -32768}, {0.99999f, 32766}, {0.0f, 0},
                 {-0.00002f, 0},  {1e30f, 32767},    {-std::numeric_limits<float>::infinity(), -32768}};
    for (const auto& c : cases) EXPECT_EQ(ConvertSample(c.in), c.out) << c.in;
    EXPECT_EQ(ConvertSample(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(OggDecoder, MonoAndStereoMatchLibvorbisByteForByte) {
    for (int32_t channels : {1, 2}) {
        SCOPED_TRACE(channels);
        SynthSound s = MakeSilence(channels, 2.5);
        AddChirp(&s, 0, 2.5, 200, 3000, 0.6, Shape{0.01, 0.05, 0, channels == 2 ? 0.5 : 0.0});
        AddNoise(&s, 1.0, 0.5, 0.3, 7);
        AddTone(&s, 0.2, 2.0, 440, 0.7); // peaks over 1.0: the clipping is exercised too
        Bytes stream = EncodeOggVorbis(s.samples, channels);
        std::vector<uint8_t> expected = ReferenceDecode(stream);
        ASSERT_EQ(expected.size(), PcmBytes(s)) << "the stream decodes to as many frames as went in";
        Decoded d = DecodeAll(stream, int32_t(PcmBytes(s) + 16));
        ASSERT_EQ(d.open, 1);
        EXPECT_GT(d.steps, 3);
        ASSERT_EQ(d.written, int32_t(expected.size()));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), d.pcm.begin()));
        EXPECT_EQ(d.pcm[expected.size()], 0xAB) << "nothing past what was decoded";
    }
}

TEST(OggDecoder, ManySmallPagesInTheLastChunkAreAllDecoded) {
    SynthSound s = Tone(1.2);
    OggEncodeOptions small;
    small.pagePerPacket = true;
    Bytes stream = EncodeOggVorbis(s.samples, 1, small);
    // Many pages end inside the last 4,096 bytes, more than one step takes.
    size_t pagesInLastChunk = 0;
    for (size_t i = stream.size() > 4096 ? stream.size() - 4096 : 0; i + 4 <= stream.size(); ++i)
        if (std::memcmp(&stream[i], "OggS", 4) == 0) ++pagesInLastChunk;
    ASSERT_GT(pagesInLastChunk, 2u);
    std::vector<uint8_t> expected = ReferenceDecode(stream);
    Decoded d = DecodeAll(stream, int32_t(PcmBytes(s) + 16));
    ASSERT_EQ(d.open, 1);
    EXPECT_EQ(d.written, int32_t(PcmBytes(s)));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), d.pcm.begin()));
}

TEST(OggDecoder, HeadersLongerThanOneChunkStillOpen) {
    SynthSound s = Tone(0.5);
    OggEncodeOptions options;
    options.commentBytes = 9000;
    Bytes stream = EncodeOggVorbis(s.samples, 1, options);
    Decoded d = DecodeAll(stream, int32_t(PcmBytes(s) + 16));
    EXPECT_EQ(d.open, 1);
    EXPECT_EQ(d.written, int32_t(PcmBytes(s)));
}

TEST(OggDecoder, TheCapacityBoundsWhatIsWritten) {
    SynthSound s = Tone(1.0);
    Bytes stream = EncodeOggVorbis(s.samples, 1);
    std::vector<uint8_t> expected = ReferenceDecode(stream);
    // A record that says less than the stream holds: filled to the capacity, the rest dropped.
    const int32_t small = 10000;
    Decoded d = DecodeAll(stream, small);
    EXPECT_EQ(d.written, small);
    EXPECT_TRUE(std::equal(d.pcm.begin(), d.pcm.end(), expected.begin()));
    // One that says more: the tail is left as it was.
    Decoded big = DecodeAll(stream, int32_t(expected.size()) + 5000);
    EXPECT_EQ(big.written, int32_t(expected.size()));
    EXPECT_EQ(big.pcm.back(), 0xAB);
}

TEST(OggDecoder, DataThatIsNotAStreamDoesNotOpen) {
    SynthSound s = Tone(3.0);
    Bytes good = EncodeOggVorbis(s.samples, 1);
    Bytes noise(6000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 131 + 7);
    Bytes headersOnly(good.begin(), good.begin() + 200);
    EXPECT_EQ(DecodeAll(noise, 1000).open, -1);
    EXPECT_EQ(DecodeAll(headersOnly, 1000).open, -1);
    EXPECT_EQ(DecodeAll(Bytes(), 1000).open, -1);
    // A step on a decoder that did not open reports the end at once.
    uint8_t out[16];
    EXPECT_EQ(OggDecoderStep(kSeDecoder0, out), 1);

    // Damage in the middle of the stream: the page is skipped, the decode goes on to the end.
    Bytes damaged = good;
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 300; ++i) damaged[i] ^= 0x5A;
    Decoded d = DecodeAll(damaged, int32_t(PcmBytes(s) + 16));
    EXPECT_EQ(d.open, 1);
    EXPECT_GT(d.written, 0);
    EXPECT_LE(d.written, int32_t(PcmBytes(s) + 16));
}

} // namespace
