// Movie players over FFmpeg's libraries: the file read through the file service, the first video and audio streams
// decoded on one thread each way, frames handed to the sink at their times, sound into a stream of the mixer.
//
// Two ways of being paced. With a render thread of its own (the SDL backend), a decoder thread fills a short queue
// of frames and the sound stream, and a delivery thread waits on the clock for each frame, dropping late ones. When
// the host composes on its logic frames (the headless backend), nothing runs on its own: the host asks for the due
// frame after each logic frame and the mixer asks for sound as it mixes, both decoding on the spot, so a run is the
// same every time.
#include "platform/movie_player.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/posix/movie_player_host.h"
#include "platform/posix/sound_mixer.h"
#include "platform/runner.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr int kIoBufferBytes = 32768;
// Frames decoded ahead of their time on the threaded path.
constexpr size_t kQueuedFrames = 12;
// Sound decoded before the clock starts, so the first frames do not wait for it.
constexpr uint64_t kPrerollFrames = uint64_t(kSoundRate) / 5;
constexpr int64_t kFallbackFrameMs = 33;

struct QueuedFrame {
    int64_t dueMs = 0;
    AVFrame* frame = nullptr;
};

std::atomic<bool> g_OpenFails{false};
std::atomic<int32_t> g_LivePlayers{0};

std::mutex g_PlayersMutex;
std::vector<MoviePlayer*> g_Players;

} // namespace

struct MoviePlayer {
    File* file = nullptr;
    uint64_t position = 0;
    uint64_t size = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scale = nullptr;
    SwrContext* resample = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* decoded = nullptr;

    MovieVideoSink* sink = nullptr;
    int32_t width = 0, height = 0, pitch = 0;
    std::vector<uint8_t> picture; // one converted frame, bottom-up
    SoundStream* stream = nullptr;
    std::vector<int16_t> pendingSound; // resampled, not yet taken by the ring
    size_t pendingOffset = 0;          // frames of pendingSound already written
    std::vector<int16_t> resampled;

    bool rendered = false;
    bool threaded = false;
    int64_t firstPtsMs = AV_NOPTS_VALUE;
    int64_t videoEndMs = 0; // the end of the last frame decoded

    // Shared with the threads.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QueuedFrame> frames;
    bool decodeEnded = false;
    bool running = false;
    uint32_t startTime = 0;
    bool completeReported = false;
    int32_t otherEvents = 0;
    std::atomic<bool> stopping{false};
    std::thread decoder;
    std::thread delivery;
};

namespace {

int ReadPacket(void* opaque, uint8_t* buffer, int bytes) {
    auto* p = static_cast<MoviePlayer*>(opaque);
    size_t got = ReadFile(p->file, buffer, size_t(bytes));
    p->position += got;
    return got == 0 ? AVERROR_EOF : int(got);
}

int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
    auto* p = static_cast<MoviePlayer*>(opaque);
    if ((whence & AVSEEK_SIZE) != 0) return int64_t(p->size);
    int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: target += int64_t(p->position); break;
    case SEEK_END: target += int64_t(p->size); break;
    default: return AVERROR(EINVAL);
    }
    if (target < 0 || !SeekFile(p->file, uint64_t(target))) return AVERROR(EINVAL);
    p->position = uint64_t(target);
    return target;
}

// A movie names no other file: playlists and references are not followed.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

int64_t ToMs(int64_t value, AVRational base) {
    return value == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(value, base, AVRational{1, 1000});
}

AVCodecContext* OpenDecoder(AVFormatContext* format, int index) {
    const AVCodecParameters* parameters = format->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr) return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr) return nullptr;
    // One thread: the same frames on every host, and the player's own threads do the overlapping.
    context->thread_count = 1;
    if (avcodec_parameters_to_context(context, parameters) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

int64_t FrameDurationMs(const MoviePlayer* p, const AVFrame* frame) {
    const AVStream* stream = p->format->streams[p->videoIndex];
    if (frame->pkt_duration > 0) return std::max<int64_t>(1, ToMs(frame->pkt_duration, stream->time_base));
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) return std::max<int64_t>(1, av_rescale(1000, rate.den, rate.num));
    return kFallbackFrameMs;
}

void QueueVideoFrame(MoviePlayer* p, AVFrame* frame) {
    const AVStream* stream = p->format->streams[p->videoIndex];
    int64_t pts = ToMs(frame->best_effort_timestamp, stream->time_base);
    if (pts == AV_NOPTS_VALUE) pts = p->firstPtsMs == AV_NOPTS_VALUE ? 0 : p->videoEndMs + p->firstPtsMs;
    if (p->firstPtsMs == AV_NOPTS_VALUE) p->firstPtsMs = pts;
    QueuedFrame queued;
    queued.dueMs = std::max<int64_t>(0, pts - p->firstPtsMs);
    queued.frame = av_frame_clone(frame);
    std::lock_guard<std::mutex> hold(p->mutex);
    p->videoEndMs = std::max(p->videoEndMs, queued.dueMs + FrameDurationMs(p, frame));
    if (queued.frame != nullptr) p->frames.push_back(queued);
    p->changed.notify_all();
}

// Writes what the ring takes of the resampled sound; true when nothing is left over.
bool FlushSound(MoviePlayer* p, bool wait) {
    size_t total = p->pendingSound.size() / 2;
    if (p->pendingOffset < total)
        p->pendingOffset +=
            WriteSoundStream(p->stream, p->pendingSound.data() + p->pendingOffset * 2, total - p->pendingOffset, wait);
    if (p->pendingOffset < total) return false;
    p->pendingSound.clear();
    p->pendingOffset = 0;
    return true;
}

void KeepSound(MoviePlayer* p, const uint8_t** input, int samples) {
    const int room = swr_get_out_samples(p->resample, samples);
    if (room <= 0) return;
    p->resampled.resize(size_t(room) * 2);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(p->resampled.data())};
    const int got = swr_convert(p->resample, out, room, input, samples);
    if (got > 0) p->pendingSound.insert(p->pendingSound.end(), p->resampled.begin(), p->resampled.begin() + got * 2);
}

void DrainDecoder(MoviePlayer* p, AVCodecContext* context) {
    while (avcodec_receive_frame(context, p->decoded) == 0) {
        if (context == p->video) {
            QueueVideoFrame(p, p->decoded);
        } else if (p->stream != nullptr) {
            KeepSound(p, const_cast<const uint8_t**>(p->decoded->extended_data), p->decoded->nb_samples);
        }
        av_frame_unref(p->decoded);
    }
}

// The end of the file: the decoders give what they hold, the sound stream is told no more comes.
void EndDecoding(MoviePlayer* p) {
    for (AVCodecContext* context : {p->video, p->audio}) {
        if (context == nullptr) continue;
        avcodec_send_packet(context, nullptr);
        DrainDecoder(p, context);
    }
    if (p->stream != nullptr) KeepSound(p, nullptr, 0);
    std::lock_guard<std::mutex> hold(p->mutex);
    p->decodeEnded = true;
    p->changed.notify_all();
}

// One packet read and decoded; false once the file has ended.
bool DecodeStep(MoviePlayer* p) {
    {
        std::lock_guard<std::mutex> hold(p->mutex);
        if (p->decodeEnded) return false;
    }
    if (av_read_frame(p->format, p->packet) < 0) {
        EndDecoding(p);
        return false;
    }
    AVCodecContext* context = nullptr;
    if (p->packet->stream_index == p->videoIndex && p->sink != nullptr) context = p->video;
    if (p->packet->stream_index == p->audioIndex && p->stream != nullptr) context = p->audio;
    if (context != nullptr && avcodec_send_packet(context, p->packet) >= 0) DrainDecoder(p, context);
    av_packet_unref(p->packet);
    return true;
}

bool DecodeEnded(MoviePlayer* p) {
    std::lock_guard<std::mutex> hold(p->mutex);
    return p->decodeEnded;
}

// The sound stream's end mark goes after the last resampled sound.
void MarkSoundEnd(MoviePlayer* p) {
    if (p->stream != nullptr && DecodeEnded(p) && p->pendingSound.empty()) EndSoundStream(p->stream);
}

// Headless: the mixer is about to play `frames` the ring does not hold yet.
void RefillSound(void* context, size_t frames) {
    auto* p = static_cast<MoviePlayer*>(context);
    for (;;) {
        if (!FlushSound(p, false)) return;
        if (posix::SoundStreamQueued(p->stream) >= frames) return;
        if (!DecodeStep(p)) break;
    }
    FlushSound(p, false);
    MarkSoundEnd(p);
}

void DeliverFrame(MoviePlayer* p, AVFrame* frame) {
    if (frame->width != p->width || frame->height != p->height) return;
    p->scale = sws_getCachedContext(p->scale, frame->width, frame->height, AVPixelFormat(frame->format), p->width,
                                    p->height, AV_PIX_FMT_BGR24, SWS_POINT | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (p->scale == nullptr) return;
    // Written from the last row up: the sink takes bottom-up rows.
    uint8_t* planes[4] = {p->picture.data() + size_t(p->height - 1) * size_t(p->pitch), nullptr, nullptr, nullptr};
    int strides[4] = {-p->pitch, 0, 0, 0};
    sws_scale(p->scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
    p->sink->DoRenderSample(p->picture.data(), p->picture.size());
}

int64_t ElapsedMs(const MoviePlayer* p) { return int64_t(int32_t(TimeGetTime() - p->startTime)); }

// The frames due by `elapsed` leave the queue; the latest of them is returned (the others are late).
AVFrame* TakeDueFrame(MoviePlayer* p, int64_t elapsed) {
    AVFrame* due = nullptr;
    std::lock_guard<std::mutex> hold(p->mutex);
    while (!p->frames.empty() && p->frames.front().dueMs <= elapsed) {
        av_frame_free(&due);
        due = p->frames.front().frame;
        p->frames.pop_front();
    }
    p->changed.notify_all();
    return due;
}

bool HasFrameAfter(MoviePlayer* p, int64_t elapsed) {
    std::lock_guard<std::mutex> hold(p->mutex);
    return !p->frames.empty() && p->frames.back().dueMs > elapsed;
}

// Headless: decodes until the frame after the due one is known (or the file ends), then shows the due one.
void DeliverDue(MoviePlayer* p) {
    if (!p->running || p->sink == nullptr) return;
    const int64_t elapsed = ElapsedMs(p);
    while (!HasFrameAfter(p, elapsed) && DecodeStep(p)) {
    }
    MarkSoundEnd(p);
    AVFrame* frame = TakeDueFrame(p, elapsed);
    if (frame != nullptr) DeliverFrame(p, frame);
    av_frame_free(&frame);
}

void DecoderThread(MoviePlayer* p) {
    while (!p->stopping) {
        if (!FlushSound(p, true)) break;
        {
            std::unique_lock<std::mutex> hold(p->mutex);
            p->changed.wait(hold, [p] { return p->stopping || p->frames.size() < kQueuedFrames; });
        }
        if (p->stopping) break;
        if (!DecodeStep(p)) {
            FlushSound(p, true);
            MarkSoundEnd(p);
            break;
        }
    }
}

void DeliveryThread(MoviePlayer* p) {
    for (;;) {
        int64_t due = 0;
        {
            std::unique_lock<std::mutex> hold(p->mutex);
            p->changed.wait(hold, [p] { return p->stopping || !p->frames.empty() || p->decodeEnded; });
            if (p->stopping || p->frames.empty()) return;
            due = p->frames.front().dueMs;
        }
        const int64_t wait = due - ElapsedMs(p);
        if (wait > 0) {
            std::unique_lock<std::mutex> hold(p->mutex);
            p->changed.wait_for(hold, std::chrono::milliseconds(std::min<int64_t>(wait, 10)));
            continue;
        }
        AVFrame* frame = TakeDueFrame(p, ElapsedMs(p));
        if (frame != nullptr && !p->stopping) DeliverFrame(p, frame);
        av_frame_free(&frame);
    }
}

void JoinThreads(MoviePlayer* p) {
    p->stopping = true;
    if (p->stream != nullptr) StopSoundStreamWriter(p->stream);
    {
        std::lock_guard<std::mutex> hold(p->mutex);
        p->changed.notify_all();
    }
    if (p->decoder.joinable()) p->decoder.join();
    if (p->delivery.joinable()) p->delivery.join();
}

bool ConnectVideo(MoviePlayer* p, MovieVideoSink* sink) {
    if (sink == nullptr) return false;
    p->videoIndex = av_find_best_stream(p->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (p->videoIndex < 0) return false;
    const AVCodecParameters* parameters = p->format->streams[p->videoIndex]->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > kMaxMovieSide ||
        parameters->height > kMaxMovieSide)
        return false;
    MovieMediaType type;
    type.width = parameters->width;
    type.height = parameters->height;
    if (sink->CheckMediaType(type) != kMovieOk || sink->SetMediaType(type) != kMovieOk) return false;
    p->video = OpenDecoder(p->format, p->videoIndex);
    if (p->video == nullptr) return false;
    p->width = type.width;
    p->height = type.height;
    p->pitch = (3 * type.width + 3) & ~3;
    p->picture.assign(size_t(p->pitch) * size_t(p->height), 0);
    p->sink = sink;
    return true;
}

bool ConnectAudio(MoviePlayer* p, SoundDevice* device) {
    if (device == nullptr) return false;
    p->audioIndex = av_find_best_stream(p->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (p->audioIndex < 0) return false;
    p->audio = OpenDecoder(p->format, p->audioIndex);
    if (p->audio == nullptr) return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&p->resample, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &p->audio->ch_layout,
                            p->audio->sample_fmt, p->audio->sample_rate, 0, nullptr) < 0 ||
        swr_init(p->resample) < 0)
        return false;
    p->stream = CreateSoundStream(device);
    return p->stream != nullptr;
}

void FreePlayer(MoviePlayer* p) {
    for (QueuedFrame& queued : p->frames) av_frame_free(&queued.frame);
    p->frames.clear();
    if (p->stream != nullptr) ReleaseSoundStream(p->stream);
    sws_freeContext(p->scale);
    swr_free(&p->resample);
    avcodec_free_context(&p->video);
    avcodec_free_context(&p->audio);
    av_packet_free(&p->packet);
    av_frame_free(&p->decoded);
    avformat_close_input(&p->format);
    if (p->io != nullptr) av_freep(&p->io->buffer);
    avio_context_free(&p->io);
    if (p->file != nullptr) CloseFile(p->file);
    delete p;
}

} // namespace

MoviePlayer* OpenMovie(const char* path) {
    if (path == nullptr || g_OpenFails) return nullptr;
    av_log_set_level(AV_LOG_QUIET);
    auto* p = new MoviePlayer;
    p->file = OpenFileRead(path);
    auto fail = [p]() -> MoviePlayer* {
        FreePlayer(p);
        return nullptr;
    };
    if (p->file == nullptr) return fail();
    p->size = GetFileSize(p->file);
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    if (buffer == nullptr) return fail();
    p->io = avio_alloc_context(buffer, kIoBufferBytes, 0, p, ReadPacket, nullptr, SeekPacket);
    if (p->io == nullptr) {
        av_free(buffer);
        return fail();
    }
    p->format = avformat_alloc_context();
    if (p->format == nullptr) return fail();
    p->format->pb = p->io;
    p->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    p->format->io_open = RefuseNestedOpen;
    // On failure the library frees the context itself.
    if (avformat_open_input(&p->format, "", nullptr, nullptr) < 0) return fail();
    if (avformat_find_stream_info(p->format, nullptr) < 0) return fail();
    p->packet = av_packet_alloc();
    p->decoded = av_frame_alloc();
    if (p->packet == nullptr || p->decoded == nullptr) return fail();
    {
        std::lock_guard<std::mutex> hold(g_PlayersMutex);
        g_Players.push_back(p);
    }
    ++g_LivePlayers;
    return p;
}

bool RenderMovie(MoviePlayer* p, MovieVideoSink* sink, SoundDevice* device) {
    if (p == nullptr || p->rendered) return false;
    const bool video = ConnectVideo(p, sink);
    if (!video) {
        avcodec_free_context(&p->video);
        p->videoIndex = -1;
    }
    const bool audio = ConnectAudio(p, device);
    if (!audio) {
        if (p->stream != nullptr) ReleaseSoundStream(p->stream);
        p->stream = nullptr;
        avcodec_free_context(&p->audio);
        p->audioIndex = -1;
    }
    p->rendered = video || audio;
    if (!p->rendered) return false;
    p->threaded = !RendersOnLogicFrames();
    if (p->threaded) {
        // Some sound and the first frame ready before the clock starts.
        while ((p->stream != nullptr && p->pendingSound.size() / 2 < kPrerollFrames) ||
               (p->sink != nullptr && !HasFrameAfter(p, -1))) {
            if (!DecodeStep(p)) break;
        }
        FlushSound(p, false);
        MarkSoundEnd(p);
    } else if (p->stream != nullptr) {
        posix::SetSoundStreamRefill(p->stream, RefillSound, p);
    }
    return true;
}

bool RunMovie(MoviePlayer* p) {
    if (p == nullptr || !p->rendered) return false;
    {
        std::lock_guard<std::mutex> hold(p->mutex);
        if (p->running || p->stopping) return true;
        p->running = true;
        p->startTime = TimeGetTime();
    }
    if (p->stream != nullptr) PlaySoundStream(p->stream);
    if (p->threaded) {
        p->decoder = std::thread(DecoderThread, p);
        if (p->sink != nullptr) p->delivery = std::thread(DeliveryThread, p);
    }
    return true;
}

void StopMovie(MoviePlayer* p) {
    if (p == nullptr) return;
    JoinThreads(p);
    std::lock_guard<std::mutex> hold(p->mutex);
    p->running = false;
}

void CloseMovie(MoviePlayer* p) {
    if (p == nullptr) return;
    StopMovie(p);
    {
        std::lock_guard<std::mutex> hold(g_PlayersMutex);
        g_Players.erase(std::remove(g_Players.begin(), g_Players.end(), p), g_Players.end());
    }
    --g_LivePlayers;
    FreePlayer(p);
}

bool SetMovieVolume(MoviePlayer* p, int32_t volume) {
    if (p == nullptr) return false;
    return p->stream == nullptr || SetSoundStreamVolume(p->stream, volume);
}

MovieEvent PollMovieEvent(MoviePlayer* p) {
    if (p == nullptr) return MovieEvent::None;
    {
        std::lock_guard<std::mutex> hold(p->mutex);
        if (p->otherEvents > 0) {
            --p->otherEvents;
            return MovieEvent::Other;
        }
        if (!p->running || p->completeReported) return MovieEvent::None;
    }
    const int64_t elapsed = ElapsedMs(p);
    // Headless: the file's end is found by decoding up to now.
    if (!p->threaded && p->sink != nullptr)
        while (!HasFrameAfter(p, elapsed) && DecodeStep(p)) {
        }
    if (p->stream != nullptr && !IsSoundStreamDrained(p->stream)) return MovieEvent::None;
    std::lock_guard<std::mutex> hold(p->mutex);
    if (!p->decodeEnded && p->sink != nullptr) return MovieEvent::None;
    if (elapsed < p->videoEndMs) return MovieEvent::None;
    p->completeReported = true;
    return MovieEvent::Complete;
}

namespace posix {

void DeliverDueMovieFrames() {
    std::vector<MoviePlayer*> players;
    {
        std::lock_guard<std::mutex> hold(g_PlayersMutex);
        players = g_Players;
    }
    for (MoviePlayer* p : players)
        if (!p->threaded) DeliverDue(p);
}

void SetMovieOpenFails(bool fails) { g_OpenFails = fails; }

void QueueOtherMovieEvent() {
    std::lock_guard<std::mutex> hold(g_PlayersMutex);
    for (MoviePlayer* p : g_Players) {
        std::lock_guard<std::mutex> inner(p->mutex);
        ++p->otherEvents;
    }
}

int32_t LiveMoviePlayers() { return g_LivePlayers; }

} // namespace posix

} // namespace platform
