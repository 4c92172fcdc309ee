/*
 * Encodes float samples into a complete Ogg Vorbis stream held in memory. The three header packets
 * go out first, then the samples pass in chunks through libvorbis's analysis and bitrate stages
 * into packets, which libogg gathers into pages. A channel count below 1 or settings the encoder
 * refuses give an empty result.
 */
#include "lib/sound_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <string>

namespace {

// Copies at once, because the page only points into the stream's own buffers, which later libogg
// calls reuse.
void AppendPage(Bytes* out, const ogg_page& page) {
    out->insert(out->end(), page.header, page.header + page.header_len);
    out->insert(out->end(), page.body, page.body + page.body_len);
}

} // namespace

Bytes EncodeOggVorbis(const std::vector<float>& interleaved, int32_t channels, const OggEncodeOptions& options) {
    Bytes out;
    if (channels < 1) return out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, 44100, options.quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "advengine tools");
    if (options.commentBytes > 0) {
        std::string padding(options.commentBytes, 'x');
        vorbis_comment_add_tag(&comment, "PADDING", padding.c_str());
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, options.serial);
    ogg_packet identification, commentPacket, setup;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &setup);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &setup);
    ogg_page page;
    // The audio starts on a fresh page, as every Vorbis stream's does.
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(&out, page);

    // The division drops samples left over from an incomplete last frame.
    const size_t frames = interleaved.size() / size_t(channels);
    constexpr size_t kChunk = 1024;
    size_t done = 0;
    bool ended = false;
    // 2,500 frames go in as 1024, 1024, 452 and then 0. The zero-length write tells libvorbis that
    // the input has ended, and its last blocks must still be drained, so `ended` is set only after
    // the inner loop.
    while (!ended) {
        const size_t count = std::min(kChunk, frames - done);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            // libvorbis wants one array per channel, so the interleaved samples are separated
            // here.
            for (size_t i = 0; i < count; ++i)
                for (int32_t c = 0; c < channels; ++c)
                    buffer[c][i] = interleaved[(done + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&dsp, int(count));
            done += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is asked for here, since the bitrate stage takes the block and hands the
            // packets out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                // A flush closes the page after each packet; pageout waits until libogg has enough
                // for a page of normal size.
                if (options.pagePerPacket) {
                    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(&out, page);
                } else {
                    while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(&out, page);
                }
            }
        }
        if (count == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(&out, page);

    // Cleared in reverse order of dependence: the block and the analysis state refer to `info`, so
    // it goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
