/*
 * Encodes painted frames and 16-bit stereo sound into a movie file through FFmpeg, and makes test
 * pictures and tones to feed it. WriteMovie opens the container, then the encoders, then the file,
 * and alternates one video frame with the sound that belongs to its time. Every frame goes through
 * Encode, which sends it and drains the finished packets to the muxer. An Output holds all FFmpeg
 * objects of one run and frees them on each return path.
 */
#include "lib/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace {

// Samples per second for both sound encoders and for MakeStereoTone, which must agree or tones
// change pitch.
constexpr int32_t kRate = 44100;
constexpr int kPcmChunk = 1024;

struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scale = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;

    // Members not yet created are null, which the FFmpeg free calls accept, so a run that stopped
    // halfway is released the same way. The format context goes last and frees its streams; it
    // does not close the file, hence the avio_closep before it.
    ~Output() {
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_frame_free(&sound);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format != nullptr) {
            if (format->pb != nullptr) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

bool Fail(std::string* error, const std::string& what) {
    if (error != nullptr) *error = what;
    return false;
}

// Takes packets until the encoder wants more input (EAGAIN) or, after a flush, has none left
// (EOF). Both count as success.
bool Drain(Output& out, AVCodecContext* codec, AVStream* stream) {
    for (;;) {
        int got = avcodec_receive_packet(codec, out.packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        // The muxer may replace the stream's time base when the header is written, so timestamps
        // are converted here. MPEG program streams use 1/90000: at 25 frames per second, pts 1
        // becomes 3600.
        av_packet_rescale_ts(out.packet, codec->time_base, stream->time_base);
        out.packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, ready for the next
        // turn.
        if (av_interleaved_write_frame(out.format, out.packet) < 0) return false;
    }
}

// A null frame starts the flush, after which the encoder accepts no more frames. Draining after
// each send keeps the encoder's output from filling up and refusing input.
bool Encode(Output& out, AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    return avcodec_send_frame(codec, frame) >= 0 && Drain(out, codec, stream);
}

bool OpenVideo(Output& out, const MovieSpec& spec, std::string* error) {
    const bool lossless = spec.codec == MovieCodec::Lossless;
    const AVCodec* codec = avcodec_find_encoder(lossless ? AV_CODEC_ID_RAWVIDEO : AV_CODEC_ID_MPEG1VIDEO);
    if (codec == nullptr) return Fail(error, "no video encoder");
    out.video = avcodec_alloc_context3(codec);
    out.video->width = spec.width;
    out.video->height = spec.height;
    out.video->time_base = AVRational{1, spec.framesPerSecond};
    out.video->framerate = AVRational{spec.framesPerSecond, 1};
    out.video->pix_fmt = lossless ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P;
    out.video->thread_count = 1;
    if (!lossless) {
        out.video->bit_rate = 4000000;
        out.video->gop_size = 12;
        out.video->max_b_frames = 2;
        // Selects a constant quantiser, here 2, given in FFmpeg's lambda units.
        out.video->flags |= AV_CODEC_FLAG_QSCALE;
        out.video->global_quality = FF_QP2LAMBDA * 2;
    }
    // Has to be set before avcodec_open2, as the encoder decides on opening where its headers go.
    if ((out.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) out.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(out.video, codec, nullptr) < 0) return Fail(error, "cannot open the video encoder");
    out.videoStream = avformat_new_stream(out.format, nullptr);
    out.videoStream->time_base = out.video->time_base;
    // Copied after opening, so that the stream also gets what the encoder filled in then.
    avcodec_parameters_from_context(out.videoStream->codecpar, out.video);
    out.frame = av_frame_alloc();
    out.frame->format = out.video->pix_fmt;
    out.frame->width = spec.width;
    out.frame->height = spec.height;
    if (av_frame_get_buffer(out.frame, 0) < 0) return Fail(error, "no frame memory");
    // Lossless frames stay BGR and need no converter, so `scale` remains null for them. The
    // picture size is the same on both sides; only the pixel format changes.
    if (!lossless)
        out.scale =
            sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGR24, spec.width, spec.height, AV_PIX_FMT_YUV420P,
                           SWS_BICUBIC | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    return true;
}

bool OpenAudio(Output& out, const MovieSpec& spec, std::string* error) {
    const bool lossless = spec.codec == MovieCodec::Lossless;
    const AVCodec* codec = avcodec_find_encoder(lossless ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_MP2);
    if (codec == nullptr) return Fail(error, "no sound encoder");
    out.audio = avcodec_alloc_context3(codec);
    out.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    out.audio->sample_rate = kRate;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&out.audio->ch_layout, &stereo);
    out.audio->time_base = AVRational{1, kRate};
    if (!lossless) out.audio->bit_rate = 192000;
    if ((out.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) out.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(out.audio, codec, nullptr) < 0) return Fail(error, "cannot open the sound encoder");
    out.audioStream = avformat_new_stream(out.format, nullptr);
    out.audioStream->time_base = out.audio->time_base;
    avcodec_parameters_from_context(out.audioStream->codecpar, out.audio);
    out.sound = av_frame_alloc();
    out.sound->format = AV_SAMPLE_FMT_S16;
    out.sound->sample_rate = kRate;
    av_channel_layout_copy(&out.sound->ch_layout, &stereo);
    // A frame size of 0 means the encoder takes any length, as PCM does. The count must be set
    // before av_frame_get_buffer, which sizes the buffer by it; WriteSound later uses this many
    // samples or fewer.
    out.sound->nb_samples = out.audio->frame_size > 0 ? out.audio->frame_size : kPcmChunk;
    if (av_frame_get_buffer(out.sound, 0) < 0) return Fail(error, "no sound memory");
    return true;
}

bool WriteVideoFrame(Output& out, const MovieSpec& spec, int32_t index, std::vector<uint8_t>& bgr) {
    // The encoder may still hold a reference to the previous picture, for instance while it
    // reorders B-frames; this gives the frame its own buffer in that case.
    if (av_frame_make_writable(out.frame) < 0) return false;
    // `bgr` is reused between frames, so clearing it gives black wherever `paint` draws nothing.
    std::fill(bgr.begin(), bgr.end(), 0);
    if (spec.paint) spec.paint(index, bgr.data());
    const int rowBytes = spec.width * 3;
    if (spec.codec == MovieCodec::Lossless) {
        // Row by row, because FFmpeg may pad its rows: linesize can be larger than width * 3.
        for (int32_t y = 0; y < spec.height; ++y)
            std::copy_n(bgr.data() + size_t(y) * size_t(rowBytes), rowBytes,
                        out.frame->data[0] + size_t(y) * size_t(out.frame->linesize[0]));
    } else {
        const uint8_t* planes[1] = {bgr.data()};
        const int strides[1] = {rowBytes};
        sws_scale(out.scale, planes, strides, 0, spec.height, out.frame->data, out.frame->linesize);
    }
    out.frame->pts = index;
    return Encode(out, out.video, out.videoStream, out.frame);
}

// Sound up to sample `to` in chunks of the encoder's frame size; MP2's last one is padded with silence, PCM's is
// cut to the sound's end.
bool WriteSound(Output& out, const std::vector<int16_t>& sound, int64_t* written, int64_t to) {
    // Counted in stereo pairs, as are `written` and `to`.
    const int64_t total = int64_t(sound.size() / 2);
    const bool variable = out.audio->frame_size == 0;
    const int fixed = variable ? kPcmChunk : out.audio->frame_size;
    // Whole chunks may run past `to`, and the next call makes up for it. With MP2's 1152 samples
    // at 25 frames per second, the first call (to 1764) stops at 2304 and the second (to 3528) at
    // 4608.
    while (*written < to && *written < total) {
        if (av_frame_make_writable(out.sound) < 0) return false;
        // With 2500 samples, PCM's chunks are 1024, 1024 and 452. MP2 would write three of 1152,
        // the last holding 196 samples of sound and 956 of silence.
        const int chunk = variable ? int(std::min<int64_t>(fixed, total - *written)) : fixed;
        out.sound->nb_samples = chunk;
        auto* samples = reinterpret_cast<int16_t*>(out.sound->data[0]);
        for (int i = 0; i < chunk; ++i) {
            const int64_t at = *written + i;
            samples[i * 2] = at < total ? sound[size_t(at) * 2] : 0;
            samples[i * 2 + 1] = at < total ? sound[size_t(at) * 2 + 1] : 0;
        }
        out.sound->pts = *written;
        if (!Encode(out, out.audio, out.audioStream, out.sound)) return false;
        *written += chunk;
    }
    return true;
}

} // namespace

bool WriteMovie(const std::string& path, const MovieSpec& spec, std::string* error) {
    av_log_set_level(AV_LOG_ERROR);
    Output out;
    const char* container = spec.codec == MovieCodec::Lossless ? "avi" : "mpeg";
    if (avformat_alloc_output_context2(&out.format, nullptr, container, path.c_str()) < 0 || out.format == nullptr)
        return Fail(error, "no container");
    // The streams must exist before avformat_write_header. Without sound `out.audio` stays null,
    // which the later steps test.
    if (spec.withVideo && !OpenVideo(out, spec, error)) return false;
    if (!spec.sound.empty() && !OpenAudio(out, spec, error)) return false;
    if (avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Fail(error, "cannot write " + path);
    if (avformat_write_header(out.format, nullptr) < 0) return Fail(error, "cannot write the header");
    out.packet = av_packet_alloc();
    std::vector<uint8_t> bgr(size_t(spec.width) * size_t(spec.height) * 3);
    int64_t soundWritten = 0;
    const int32_t frames = spec.withVideo ? spec.frameCount : 0;
    for (int32_t i = 0; i < frames; ++i) {
        if (!WriteVideoFrame(out, spec, i, bgr)) return Fail(error, "cannot encode a frame");
        // Computed from the start each time, so rounding does not add up: at 24 frames per second
        // the limits are 1837, then 3675. The 64-bit product keeps long movies from overflowing.
        const int64_t upTo = int64_t(i + 1) * kRate / spec.framesPerSecond;
        if (out.audio != nullptr && !WriteSound(out, spec.sound, &soundWritten, upTo))
            return Fail(error, "cannot encode the sound");
    }
    // Writes what is left when the sound outlasts the pictures, or all of it when there is no
    // video.
    if (out.audio != nullptr && !WriteSound(out, spec.sound, &soundWritten, int64_t(spec.sound.size() / 2)))
        return Fail(error, "cannot encode the sound");
    // Encoders may hold back frames until flushed; their last packets must reach the muxer before
    // the trailer.
    if (out.video != nullptr && !Encode(out, out.video, out.videoStream, nullptr)) return Fail(error, "flush");
    if (out.audio != nullptr && !Encode(out, out.audio, out.audioStream, nullptr)) return Fail(error, "flush");
    if (av_write_trailer(out.format) < 0) return Fail(error, "cannot finish " + path);
    return true;
}

// For frame numbers from 0, blue stays within 40 to 219, green 41 to 200 and red 60 to 249, so the
// colour never equals the white bar. Frame 0 gives 40, 200, 60 and frame 1 gives 93, 163, 151.
void FrameColour(int32_t frame, uint8_t bgr[3]) {
    bgr[0] = uint8_t(40 + (frame * 53) % 180);
    bgr[1] = uint8_t(200 - (frame * 37) % 160);
    bgr[2] = uint8_t(60 + (frame * 91) % 190);
}

void PaintTestFrame(int32_t frame, int32_t width, int32_t height, uint8_t* bgr) {
    uint8_t colour[3];
    FrameColour(frame, colour);
    const int32_t barWidth = std::max(1, width / 8);
    // The bar moves by its own width and wraps before leaving the picture. At width 320 it is 40
    // wide: frame 7 puts it at 280, touching the right edge, and frame 8 at 320 % 281 = 39. The
    // outer max avoids a modulo by zero at width 0.
    const int32_t barX = (frame * barWidth) % std::max(1, width - barWidth + 1);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = bgr + (size_t(y) * size_t(width) + size_t(x)) * 3;
            const bool bar = x >= barX && x < barX + barWidth && y >= height / 4 && y < height * 3 / 4;
            p[0] = bar ? 255 : colour[0];
            p[1] = bar ? 255 : colour[1];
            p[2] = bar ? 255 : colour[2];
        }
    }
}

// Interleaves left and right samples, the right channel at twice the frequency so the two can be
// told apart. Half a second gives 22050 pairs, 44100 values. The amplitude must fit in 16 bits, at
// most 32767.
std::vector<int16_t> MakeStereoTone(double seconds, double hertz, int32_t amplitude) {
    const size_t frames = size_t(seconds * kRate);
    std::vector<int16_t> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        out[i * 2] = int16_t(std::lrint(amplitude * std::sin(2.0 * M_PI * hertz * t)));
        out[i * 2 + 1] = int16_t(std::lrint(amplitude * std::sin(4.0 * M_PI * hertz * t)));
    }
    return out;
}
