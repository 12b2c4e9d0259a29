/*
 * Decodes a video on a worker thread into a fixed set of picture slots, from which the main thread
 * takes the one due. The worker opens the file, decodes the whole sound track, sets Ready and then
 * fills slots until the file ends. A slot goes from free to being filled, to the queue, to
 * current_, and back to free once FrameAt moves past it. mutex_ guards the state, the queue and
 * the free marks, and changed_ wakes either side. The worker fills a slot without the lock, which
 * works because a slot that is neither free nor queued belongs to it alone.
 */
#include "platform/video/VideoDecoder.h"

#include "platform/video/Ffmpeg.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/audio/AudioFormat.h"

namespace platform::video {
namespace {

// The free functions that take an address null the pointer they are given; here that is the
// parameter's own copy, and the unique_ptr looks after its own value.
struct FormatCloser {
    void operator()(AVFormatContext* context) const { FFMPEG(avformat_close_input)(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { FFMPEG(avcodec_free_context)(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { FFMPEG(av_packet_free)(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { FFMPEG(av_frame_free)(&frame); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { FFMPEG(swr_free)(&context); }
};
// Unlike the others, sws_freeContext takes the pointer itself.
struct ScalerFreer {
    void operator()(SwsContext* context) const { FFMPEG(sws_freeContext)(context); }
};
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;
using Scaler = std::unique_ptr<SwsContext, ScalerFreer>;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    FFMPEG(av_strerror)(code, text, sizeof text);
    return text;
}

// Joins the step and FFmpeg's reason, as in "cannot open the file (No such file or directory)".
[[noreturn]] void Fail(const std::string& what, int code) { throw std::runtime_error(what + " (" + AvError(code) + ")"); }

// FFmpeg asks this while it reads, so a decoder being destroyed does not wait for a long read.
int Interrupted(void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; }

Format OpenFile(const std::filesystem::path& file, const std::atomic<bool>& abandoned) {
    AVFormatContext* raw = FFMPEG(avformat_alloc_context)();
    if (!raw) throw std::runtime_error("out of memory");
    // The context is allocated by hand so that the callback is already in place while the file is
    // being opened. It keeps the address of `abandoned`, which must outlive the returned Format.
    raw->interrupt_callback.callback = Interrupted;
    raw->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(&abandoned);
    // On failure avformat_open_input frees the context itself, so ownership passes to Format after
    // it has succeeded.
    if (int code = FFMPEG(avformat_open_input)(&raw, file.c_str(), nullptr, nullptr); code < 0) {
        Fail("cannot open the file", code);
    }
    Format format(raw);
    if (int code = FFMPEG(avformat_find_stream_info)(format.get(), nullptr); code < 0) Fail("cannot read its streams", code);
    return format;
}

// The decoder of one stream; `threads` 0 lets FFmpeg choose.
Codec OpenDecoder(const AVStream& stream, const AVCodec* decoder, int threads) {
    if (!decoder) throw std::runtime_error("no decoder for its codec");
    Codec codec(FFMPEG(avcodec_alloc_context3)(decoder));
    if (!codec) throw std::runtime_error("out of memory");
    // The stream's parameters, such as picture size or sample rate, must be in the context before
    // avcodec_open2 sets the decoder up from them.
    if (int code = FFMPEG(avcodec_parameters_to_context)(codec.get(), stream.codecpar); code < 0) Fail("bad codec parameters", code);
    codec->thread_count = threads;
    if (int code = FFMPEG(avcodec_open2)(codec.get(), decoder, nullptr); code < 0) Fail("cannot open its decoder", code);
    return codec;
}

// The file's clock starts at its first timestamp, so pictures and sound count from 0 together.
double OriginSeconds(const AVFormatContext& format) {
    // start_time counts in units of AV_TIME_BASE, a millionth of a second: 1500000 gives 1.5.
    return format.start_time == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(format.start_time) / AV_TIME_BASE;
}

// Decodes the whole sound track into the mixer's format: 16-bit at the mixer's rate, mono kept
// mono and anything else stereo, with silence in front when the sound starts after the
// pictures. (A story video is a few seconds long; the long music that streams is the songs'.) Packets that do not decode
// are skipped (a damaged stretch is heard as a gap rather than ending the video).
std::shared_ptr<const audio::AudioClip> DecodeSoundTrack(const std::filesystem::path& file,
                                                         const std::atomic<bool>& abandoned) {
    // The file is opened a second time for the sound, so reading this track to its end leaves the
    // read position of the picture stream alone.
    Format format = OpenFile(file, abandoned);
    const AVCodec* decoder = nullptr;
    const int index = FFMPEG(av_find_best_stream)(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    // A video without sound is no error: the null clip makes it play silently. The exceptions
    // further down do pass through Decode to Run and end the video as Failed.
    if (index < 0) return nullptr;
    // Packets of discarded streams can be dropped by the demuxer; the index check in the read loop
    // still covers those that come through.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != index) format->streams[i]->discard = AVDISCARD_ALL;
    }
    const AVStream& stream = *format->streams[index];
    Codec codec = OpenDecoder(stream, decoder, 1);

    const int channels = codec->ch_layout.nb_channels == 1 ? 1 : 2;
    AVChannelLayout layout{};
    FFMPEG(av_channel_layout_default)(&layout, channels);
    SwrContext* rawResampler = nullptr;
    if (int code = FFMPEG(swr_alloc_set_opts2)(&rawResampler, &layout, AV_SAMPLE_FMT_S16, audio::kMixerSampleRate,
                                       &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0, nullptr);
        code < 0) {
        Fail("cannot convert its sound", code);
    }
    Resampler resampler(rawResampler);
    if (int code = FFMPEG(swr_init)(resampler.get()); code < 0) Fail("cannot convert its sound", code);

    auto clip = std::make_shared<audio::AudioClip>();
    clip->name = file.stem().string();
    clip->channels = channels;
    const double origin = OriginSeconds(*format);
    bool first = true;
    std::vector<std::int16_t> chunk;
    auto convert = [&](const AVFrame* frame) {
        if (first && frame) {
            first = false;
            const std::int64_t pts = frame->best_effort_timestamp;
            if (pts != AV_NOPTS_VALUE) {
                // The first frame alone decides the silence, while the clip is still empty. At
                // 48000 Hz in stereo, a lead of 0.25 seconds would be 12000 sample frames, so
                // 24000 zeros. A lead of zero or less adds nothing.
                const double lead = pts * av_q2d(stream.time_base) - origin;
                if (lead > 0.0) clip->samples.assign(static_cast<std::size_t>(std::llround(lead * audio::kMixerSampleRate) * channels), 0);
            }
        }
        const int inFrames = frame ? frame->nb_samples : 0;
        // This is an upper bound that includes samples the resampler still holds, counted per
        // channel. The chunk is sized by it, and then just the `made` samples are appended.
        const int room = FFMPEG(swr_get_out_samples)(resampler.get(), inFrames);
        if (room <= 0) return;
        chunk.resize(static_cast<std::size_t>(room * channels));
        std::uint8_t* out = reinterpret_cast<std::uint8_t*>(chunk.data());
        const int made = FFMPEG(swr_convert)(resampler.get(), &out, room,
                                     frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, inFrames);
        if (made > 0) clip->samples.insert(clip->samples.end(), chunk.begin(), chunk.begin() + made * channels);
    };

    Packet packet(FFMPEG(av_packet_alloc)());
    Frame frame(FFMPEG(av_frame_alloc)());
    auto receive = [&] {
        // One packet can yield several frames, so the decoder is emptied after each. Any code
        // other than 0, be it a need for more input, the end or an error, ends the loop.
        while (FFMPEG(avcodec_receive_frame)(codec.get(), frame.get()) == 0) {
            convert(frame.get());
            FFMPEG(av_frame_unref)(frame.get());
        }
    };
    // Ends at the end of the file, on a read error, or when the destructor sets abandoned_ and
    // Interrupted breaks off the read.
    while (FFMPEG(av_read_frame)(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            FFMPEG(avcodec_send_packet)(codec.get(), packet.get());
            receive();
        }
        FFMPEG(av_packet_unref)(packet.get());
    }
    // The null packet makes the decoder hand out the frames it held back. Only then may
    // convert(nullptr) draw the last samples from the resampler, or the end of the sound would be
    // out of order.
    FFMPEG(avcodec_send_packet)(codec.get(), nullptr);
    receive();
    convert(nullptr);
    return clip;
}

}  // namespace

VideoDecoder::VideoDecoder(std::filesystem::path file, render::SizeI bounds)
    : file_(std::move(file)), bounds_(bounds) {
    // What goes wrong is reported once, as our own warning naming the file; FFmpeg's own lines
    // would only repeat it on standard error.
    static std::once_flag quiet;
    // The log level holds for the whole process, so once is enough. If FFmpeg cannot be loaded,
    // the LibraryError leaves the constructor here, before there is a thread to join.
    std::call_once(quiet, [] { FFMPEG(av_log_set_level)(AV_LOG_QUIET); });
    free_.fill(true);
    // The thread starts last, when the members exist and each slot is marked free, since it may
    // use them at once.
    worker_ = std::thread([this] { Run(); });
}

VideoDecoder::~VideoDecoder() {
    // Two flags stop the worker: abandoned_ breaks off a read inside FFmpeg, and stop_ ends the
    // wait for a free slot. stop_ is set under the lock so that the worker cannot check it, miss
    // the change and then sleep through the notification.
    abandoned_ = true;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

VideoDecoder::State VideoDecoder::GetState(Wait wait) const {
    std::unique_lock lock(mutex_);
    // The wait ends with Ready or Failed, and Ready comes after the whole sound track has been
    // decoded.
    if (wait == Wait::UntilKnown) changed_.wait(lock, [this] { return state_ != State::Opening; });
    return state_;
}

std::string VideoDecoder::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void VideoDecoder::SetBounds(render::SizeI bounds) {
    std::lock_guard lock(mutex_);
    // Takes effect with the next picture the worker starts to scale; pictures already queued keep
    // their size.
    bounds_ = bounds;
}

// The smaller ratio keeps the whole picture inside the bounds: 1920x1080 in 1280x1024 has ratios
// 0.667 and 0.948 and becomes 1280x720. Small pictures are enlarged the same way, very thin ones
// keep at least one pixel, and without usable bounds the source size stands.
render::SizeI VideoDecoder::Fit(render::SizeI source, render::SizeI bounds) {
    if (source.width <= 0 || source.height <= 0 || bounds.width <= 0 || bounds.height <= 0) return source;
    const double scale = std::min(static_cast<double>(bounds.width) / source.width,
                                  static_cast<double>(bounds.height) / source.height);
    return {std::max(1, static_cast<int>(std::lround(source.width * scale))),
            std::max(1, static_cast<int>(std::lround(source.height * scale)))};
}

// Takes each queued picture whose start has come, so late ones are passed over: with starts at 0,
// 0.04 and 0.08, a call at 0.09 returns the third and frees the first two. The result is null
// before the first picture is due. Its slot stays reserved as current_, so the pointer holds until
// a later call moves on.
const VideoFrame* VideoDecoder::FrameAt(double seconds, Wait wait) {
    std::unique_lock lock(mutex_);
    for (;;) {
        bool took = false;
        while (queueCount_ > 0 && slots_[static_cast<std::size_t>(queue_[queueHead_])].startSeconds <= seconds) {
            if (current_ >= 0) free_[static_cast<std::size_t>(current_)] = true;
            current_ = queue_[queueHead_];
            queueHead_ = (queueHead_ + 1) % kSlots;
            --queueCount_;
            took = true;
        }
        if (took) changed_.notify_all();
        // Known: a later picture is queued, or none will come.
        if (wait == Wait::No || queueCount_ > 0 || endOfFile_ || state_ == State::Failed) break;
        // After waking, the loop looks again, because the picture that arrived may itself be due
        // already. One slot stays held as current_ meanwhile, so the worker needs at least one
        // more to make progress.
        changed_.wait(lock, [this] { return queueCount_ > 0 || endOfFile_ || state_ == State::Failed; });
    }
    return current_ >= 0 ? &slots_[static_cast<std::size_t>(current_)] : nullptr;
}

bool VideoDecoder::Exhausted() const {
    std::lock_guard lock(mutex_);
    // Turns true when the last picture is taken, not when its time on screen is over;
    // LastEndSeconds gives that moment.
    return (endOfFile_ || state_ == State::Failed) && queueCount_ == 0;
}

double VideoDecoder::LastEndSeconds() const {
    std::lock_guard lock(mutex_);
    return lastEndSeconds_;
}

// An exception leaving a thread's function would end the program, so it becomes the Failed state
// and its text. The final notification wakes callers waiting in GetState or FrameAt, whichever way
// decoding ended.
void VideoDecoder::Run() {
    try {
        Decode();
    } catch (const std::exception& error) {
        std::lock_guard lock(mutex_);
        error_ = error.what();
        state_ = State::Failed;
    }
    changed_.notify_all();
}

void VideoDecoder::Decode() {
    Format format = OpenFile(file_, abandoned_);
    const AVCodec* decoder = nullptr;
    const int index = FFMPEG(av_find_best_stream)(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0) throw std::runtime_error("it has no video stream");
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != index) format->streams[i]->discard = AVDISCARD_ALL;
    }
    const AVStream& stream = *format->streams[index];
    // Two threads at most: the game and this worker share small machines.
    Codec codec = OpenDecoder(stream, decoder, 2);
    if (codec->width <= 0 || codec->height <= 0) throw std::runtime_error("its pictures have no size");

    sourceSize_ = {codec->width, codec->height};
    AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    // The inverse of the rate is the length of one picture: 30000/1001 per second gives about
    // 0.0334 seconds. It serves for pictures that carry no duration of their own.
    if (rate.num > 0 && rate.den > 0) frameSeconds_ = av_q2d(av_inv_q(rate));
    if (format->duration > 0) durationSeconds_ = static_cast<double>(format->duration) / AV_TIME_BASE;
    {
        // Every slot at its size before the first picture, so steady play allocates nothing.
        std::lock_guard lock(mutex_);
        const render::SizeI size = Fit(sourceSize_, bounds_);
        for (VideoFrame& slot : slots_) slot.image = render::DecodedImage(size.width, size.height);
    }
    // Decoded before Ready is set, so a caller that sees Ready finds the sound complete and can
    // start it together with the pictures.
    sound_ = DecodeSoundTrack(file_, abandoned_);
    {
        std::lock_guard lock(mutex_);
        state_ = State::Ready;
    }
    changed_.notify_all();

    const double origin = OriginSeconds(*format);
    const double timeBase = av_q2d(stream.time_base);
    Packet packet(FFMPEG(av_packet_alloc)());
    Frame frame(FFMPEG(av_frame_alloc)());
    SwsContext* scaler = nullptr;
    Scaler scalerOwner;
    std::uint64_t sequence = 0;
    double nextStart = 0.0;
    int decoded = 0;

    // Hands one picture to the main thread; false once asked to stop.
    auto deliver = [&](const AVFrame& picture) {
        int slot = -1;
        render::SizeI size;
        {
            std::unique_lock lock(mutex_);
            // With no slot free the worker sleeps here, which keeps decoding a bounded number of
            // pictures ahead. FrameAt wakes it by freeing slots, the destructor by setting stop_.
            changed_.wait(lock, [this] { return stop_ || std::find(free_.begin(), free_.end(), true) != free_.end(); });
            if (stop_) return false;
            slot = static_cast<int>(std::find(free_.begin(), free_.end(), true) - free_.begin());
            free_[static_cast<std::size_t>(slot)] = false;
            size = Fit({picture.width, picture.height}, bounds_);
        }
        VideoFrame& out = slots_[static_cast<std::size_t>(slot)];
        // Memory is allocated again just when the fitted size changed, for example after a window
        // resize.
        if (out.image.width != size.width || out.image.height != size.height) {
            out.image = render::DecodedImage(size.width, size.height);
        }
        scaler = FFMPEG(sws_getCachedContext)(scaler, picture.width, picture.height, static_cast<AVPixelFormat>(picture.format),
                                      size.width, size.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // sws_getCachedContext has either kept the old context or freed it and made another. The
        // owner must therefore let go of its old pointer without freeing it, or the context would
        // be freed twice.
        scalerOwner.release();
        scalerOwner.reset(scaler);
        if (!scaler) throw std::runtime_error("cannot scale its pictures");
        std::uint8_t* planes[1] = {out.image.rgba.data()};
        // Rows are packed without padding, four bytes to an RGBA pixel.
        const int strides[1] = {size.width * 4};
        FFMPEG(sws_scale)(scaler, picture.data, picture.linesize, 0, picture.height, planes, strides);

        const std::int64_t pts = picture.best_effort_timestamp;
        // A picture without a timestamp starts where the one before ended. With a time base of
        // 1/90000 and an origin of 1 second, a timestamp of 93000 starts at about 0.033. Times
        // before the origin are moved to 0.
        double start = pts == AV_NOPTS_VALUE ? nextStart : pts * timeBase - origin;
        start = std::max(start, 0.0);
        double duration = picture.pkt_duration > 0 ? picture.pkt_duration * timeBase : frameSeconds_;
        out.startSeconds = start;
        out.endSeconds = start + duration;
        out.sequence = ++sequence;
        nextStart = out.endSeconds;
        {
            std::lock_guard lock(mutex_);
            // Queued last, when pixels and times are complete, because FrameAt may take the slot
            // from here on. The position wraps: with four slots, head 3 and two queued, the next
            // goes to position 1. Each entry is a different slot, so the ring cannot overflow.
            queue_[(queueHead_ + queueCount_) % kSlots] = slot;
            ++queueCount_;
            lastEndSeconds_ = std::max(lastEndSeconds_, out.endSeconds);
        }
        changed_.notify_all();
        return true;
    };
    auto receive = [&] {
        for (;;) {
            const int code = FFMPEG(avcodec_receive_frame)(codec.get(), frame.get());
            // Both codes are normal: the decoder wants another packet, or has nothing left after
            // the flush. True means go on reading; false is returned when deliver was told to
            // stop.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
            if (code < 0) return true;  // a damaged picture is skipped
            ++decoded;
            const bool more = deliver(*frame);
            FFMPEG(av_frame_unref)(frame.get());
            if (!more) return false;
        }
    };

    bool going = true;
    while (going) {
        const int code = FFMPEG(av_read_frame)(format.get(), packet.get());
        if (code < 0) break;
        if (packet->stream_index == index) {
            FFMPEG(avcodec_send_packet)(codec.get(), packet.get());
            going = receive();
        }
        FFMPEG(av_packet_unref)(packet.get());
    }
    // Decoders can hold pictures back to put them in display order, and the null packet releases
    // them. This is skipped after a stop, when no one will take them.
    if (going) {
        FFMPEG(avcodec_send_packet)(codec.get(), nullptr);
        receive();
    }
    std::lock_guard lock(mutex_);
    // A file that yields no picture at all counts as failed rather than as an empty video that
    // finished, unless it was stopped before one could arrive.
    if (decoded == 0 && !stop_) {
        error_ = "none of its pictures could be decoded";
        state_ = State::Failed;
    }
    // Set under the same lock as the failure above, so a waiting FrameAt sees both together. An
    // exception skips this line, which is why the waits and Exhausted also check for Failed.
    endOfFile_ = true;
}

}  // namespace platform::video
