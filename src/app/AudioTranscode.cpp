/*
 * Probes audio files and converts them to Ogg Vorbis through FFmpeg. Both jobs open their input
 * with OpenAudioInput, which returns an open demuxer and decoder. A conversion passes sound from
 * packet to decoded frame, resampler, sample FIFO, encoder and Ogg packet; the FIFO turns the
 * decoder's varying frame lengths into the block size the encoder takes. Output goes to a
 * temporary name, which becomes the final one once the trailer is written and the file closed.
 */
#include "app/AudioTranscode.h"

#include "platform/video/Ffmpeg.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace app {
namespace {

// Also the unit of length here: the limit, the timestamps and the FIFO's first size count samples
// per channel at this rate, so 2 seconds are 88200.
constexpr int kRate = 44100;

// Demuxers of audio files, by the names FFmpeg matches against its own.
constexpr const char* kAudioDemuxers =
    "ogg,wav,w64,mp3,flac,aiff,au,caf,mov,matroska,asf,aac,ac3,eac3,wv,ape,tta,mpc,mpc8,dts,amr,voc,dsf,truehd,mlp,xwma";
// Packets read while looking for the first sound, of any stream.
constexpr int kProbePackets = 256;

std::string ErrorText(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    FFMPEG(av_strerror)(code, buffer, sizeof buffer);
    return buffer;
}

// FFmpeg clears the pointer whose address it gets. Here that is the by-value parameter, so the
// unique_ptr's own copy stays as it was.
struct InputCloser {
    void operator()(AVFormatContext* context) const { FFMPEG(avformat_close_input)(&context); }
};
struct OutputCloser {
    void operator()(AVFormatContext* context) const {
        // Freeing an output context does not close its file, so that comes first. `pb` is null
        // when the failure came before the file was opened.
        if (context->pb) FFMPEG(avio_closep)(&context->pb);
        FFMPEG(avformat_free_context)(context);
    }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { FFMPEG(avcodec_free_context)(&context); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { FFMPEG(av_frame_free)(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { FFMPEG(av_packet_free)(&packet); }
};
struct ResamplerCloser {
    void operator()(SwrContext* context) const { FFMPEG(swr_free)(&context); }
};
struct FifoCloser {
    void operator()(AVAudioFifo* fifo) const { FFMPEG(av_audio_fifo_free)(fifo); }
};

// The input opened as the header says, its best audio stream found and its decoder open.
struct AudioInput {
    std::unique_ptr<AVFormatContext, InputCloser> format;
    std::unique_ptr<AVCodecContext, CodecCloser> decoder;
    int stream = -1;
};

// Each failing step throws with `failPrefix` in front of the reason; the unique_ptrs in `input`
// then close what was already open.
AudioInput OpenAudioInput(const std::filesystem::path& file, const std::string& failPrefix) {
    auto fail = [&](const std::string& what) -> void { throw std::runtime_error(failPrefix + what); };
    FFMPEG(av_log_set_level)(AV_LOG_FATAL);
    AudioInput input;
    AVDictionary* options = nullptr;
    FFMPEG(av_dict_set)(&options, "protocol_whitelist", "file", 0);
    FFMPEG(av_dict_set)(&options, "format_whitelist", kAudioDemuxers, 0);
    // "file:" keeps a colon in the name from reading as another protocol.
    const std::string url = "file:" + std::filesystem::absolute(file).string();
    AVFormatContext* context = nullptr;
    const int opened = FFMPEG(avformat_open_input)(&context, url.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed before either
    // check below can throw.
    FFMPEG(av_dict_free)(&options);
    // A demuxer outside the whitelist gives EINVAL, and unrecognised data one of the other two.
    // These get a plain reason; the rest, such as a missing file, keep FFmpeg's own text.
    if (opened == AVERROR(EINVAL) || opened == AVERROR_INVALIDDATA || opened == AVERROR_EOF)
        fail("it is not in an audio file format the import reads");
    if (opened < 0) fail("opening: " + ErrorText(opened));
    // Owned only from here, because avformat_open_input frees the context itself when it fails.
    input.format.reset(context);
    if (const int code = FFMPEG(avformat_find_stream_info)(context, nullptr); code < 0)
        fail("reading the stream information: " + ErrorText(code));
    const AVCodec* codec = nullptr;
    input.stream = FFMPEG(av_find_best_stream)(context, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (input.stream < 0 || !codec) fail("it holds no audio stream FFmpeg can decode");
    input.decoder.reset(FFMPEG(avcodec_alloc_context3)(codec));
    if (!input.decoder) fail("out of memory");
    if (const int code = FFMPEG(avcodec_parameters_to_context)(input.decoder.get(), context->streams[input.stream]->codecpar); code < 0)
        fail("setting the decoder up: " + ErrorText(code));
    if (const int code = FFMPEG(avcodec_open2)(input.decoder.get(), codec, nullptr); code < 0)
        fail("opening the decoder: " + ErrorText(code));
    return input;
}

// One object does one conversion: the sample count and the flushed codecs are not reset for a
// second Run. Temporary() still answers after Run has thrown, which the cleanup in TranscodeToOgg
// needs.
class Transcoder {
public:
    Transcoder(const std::filesystem::path& from, const std::filesystem::path& to, double maxSeconds)
        : from_(from), to_(to), maxFrames_(static_cast<std::int64_t>(maxSeconds * kRate)) {}

    void Run() {
        // The input comes first because OpenOutput builds the resampler from the decoder's format,
        // and an input that fails to open then leaves no output file behind.
        OpenInput();
        OpenOutput();
        std::unique_ptr<AVPacket, PacketCloser> packet(FFMPEG(av_packet_alloc)());
        std::unique_ptr<AVFrame, FrameCloser> frame(FFMPEG(av_frame_alloc)());
        while (FFMPEG(av_read_frame)(input_.get(), packet.get()) >= 0) {
            if (packet->stream_index == stream_) Check(FFMPEG(avcodec_send_packet)(decoder_.get(), packet.get()), "decoding");
            FFMPEG(av_packet_unref)(packet.get());
            Drain(frame.get());
        }
        // A null packet makes the decoder release the frames it holds back. The tail then moves on
        // stage by stage, through resampler, FIFO and encoder to the trailer; in another order,
        // samples still held by an earlier stage would be lost.
        Check(FFMPEG(avcodec_send_packet)(decoder_.get(), nullptr), "decoding");
        Drain(frame.get());
        // What the resampler still holds.
        Resample(nullptr, 0);
        Encode(true);
        Check(FFMPEG(av_write_trailer)(output_.get()), "writing");
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("cannot convert \"" + from_.string() + "\" to Ogg Vorbis: " + what);
    }
    // EAGAIN and end of stream are ordinary answers of FFmpeg's send and receive calls, so they
    // pass here and the loops that care test for them themselves.
    void Check(int code, const char* what) const {
        if (code < 0 && code != AVERROR(EAGAIN) && code != AVERROR_EOF) Fail(std::string(what) + ": " + ErrorText(code));
    }

    void OpenInput() {
        AudioInput input = OpenAudioInput(from_, "cannot convert \"" + from_.string() + "\" to Ogg Vorbis: ");
        input_ = std::move(input.format);
        decoder_ = std::move(input.decoder);
        stream_ = input.stream;
    }

    void OpenOutput() {
        const AVCodec* codec = FFMPEG(avcodec_find_encoder_by_name)("libvorbis");
        if (!codec) codec = FFMPEG(avcodec_find_encoder)(AV_CODEC_ID_VORBIS);
        if (!codec) Fail("this FFmpeg has no Vorbis encoder");
        AVFormatContext* raw = nullptr;
        // Set before the file can exist, so that cleanup knows its name: "a.ogg" gives
        // "a.ogg.part". That ending says nothing about the format, hence the explicit "ogg" below.
        temporary_ = to_;
        temporary_ += ".part";
        if (FFMPEG(avformat_alloc_output_context2)(&raw, nullptr, "ogg", temporary_.string().c_str()) < 0 || !raw)
            Fail("making the Ogg writer");
        output_.reset(raw);
        AVStream* stream = FFMPEG(avformat_new_stream)(output_.get(), nullptr);
        if (!stream) Fail("making the output stream");
        encoder_.reset(FFMPEG(avcodec_alloc_context3)(codec));
        encoder_->sample_rate = kRate;
        FFMPEG(av_channel_layout_default)(&encoder_->ch_layout, 2);
        encoder_->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        encoder_->time_base = AVRational{1, kRate};
        // Asks for a constant quality of 5 instead of a bit rate; with the QSCALE flag the encoder
        // reads this field in lambda units, hence the factor.
        encoder_->global_quality = 5 * FF_QP2LAMBDA;
        encoder_->flags |= AV_CODEC_FLAG_QSCALE;
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Check(FFMPEG(avcodec_open2)(encoder_.get(), codec, nullptr), "opening the encoder");
        // Must follow avcodec_open2, which produces the Vorbis headers that these parameters carry
        // into the file's header.
        Check(FFMPEG(avcodec_parameters_from_context)(stream->codecpar, encoder_.get()), "setting the stream up");
        stream->time_base = encoder_->time_base;
        AVDictionary* options = nullptr;
        FFMPEG(av_dict_set)(&options, "protocol_whitelist", "file", 0);
        const std::string url = "file:" + std::filesystem::absolute(temporary_).string();
        const int opened = FFMPEG(avio_open2)(&output_->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &options);
        FFMPEG(av_dict_free)(&options);
        Check(opened, "opening the output file");
        Check(FFMPEG(avformat_write_header)(output_.get(), nullptr), "writing the header");

        SwrContext* resampler = nullptr;
        AVChannelLayout inLayout;
        // Some inputs give a channel count without a speaker layout. FFmpeg's default for that
        // count is used: 2 becomes stereo, and 0 is raised to 1, mono.
        if (decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || decoder_->ch_layout.nb_channels == 0) {
            FFMPEG(av_channel_layout_default)(&inLayout, std::max(1, decoder_->ch_layout.nb_channels));
        } else {
            FFMPEG(av_channel_layout_copy)(&inLayout, &decoder_->ch_layout);
        }
        Check(FFMPEG(swr_alloc_set_opts2)(&resampler, &encoder_->ch_layout, encoder_->sample_fmt, kRate, &inLayout,
                                  decoder_->sample_fmt, decoder_->sample_rate, 0, nullptr),
              "setting the resampler up");
        FFMPEG(av_channel_layout_uninit)(&inLayout);
        resampler_.reset(resampler);
        Check(FFMPEG(swr_init)(resampler_.get()), "starting the resampler");
        fifo_.reset(FFMPEG(av_audio_fifo_alloc)(encoder_->sample_fmt, 2, kRate));
        if (!fifo_) Fail("out of memory");
    }

    // A packet may yield several frames or none, so this runs until the decoder wants more input
    // or has ended. Encoding after each frame keeps the FIFO short and stops overlong audio early.
    void Drain(AVFrame* frame) {
        while (true) {
            const int code = FFMPEG(avcodec_receive_frame)(decoder_.get(), frame);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
            Check(code, "decoding");
            Resample(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
            FFMPEG(av_frame_unref)(frame);
            Encode(false);
        }
    }

    // Null data with 0 samples flushes the resampler. `room` is FFmpeg's upper bound for this
    // input plus what earlier calls left buffered, with a small margin.
    void Resample(const std::uint8_t** data, int samples) {
        const int room = FFMPEG(swr_get_out_samples)(resampler_.get(), samples) + 16;
        std::uint8_t** converted = nullptr;
        Check(FFMPEG(av_samples_alloc_array_and_samples)(&converted, nullptr, 2, room, encoder_->sample_fmt, 0), "allocating");
        const int made = FFMPEG(swr_convert)(resampler_.get(), converted, room, data, samples);
        if (made > 0) FFMPEG(av_audio_fifo_write)(fifo_.get(), reinterpret_cast<void**>(converted), made);
        // The planes share one block starting at converted[0] and the pointer array is separate,
        // hence two frees. Both precede the Check, which may throw.
        FFMPEG(av_freep)(&converted[0]);
        FFMPEG(av_freep)(&converted);
        Check(made, "resampling");
    }

    // Sends whole blocks and leaves the rest for the next call, unless `last` is set. With 2500
    // samples waiting and blocks of 1024, two blocks go out and 452 samples stay, or follow as a
    // short final block.
    void Encode(bool last) {
        const int frameSize = encoder_->frame_size > 0 ? encoder_->frame_size : 1024;
        std::unique_ptr<AVFrame, FrameCloser> frame(FFMPEG(av_frame_alloc)());
        while (FFMPEG(av_audio_fifo_size)(fifo_.get()) >= frameSize || (last && FFMPEG(av_audio_fifo_size)(fifo_.get()) > 0)) {
            const int count = std::min(frameSize, FFMPEG(av_audio_fifo_size)(fifo_.get()));
            frame->nb_samples = count;
            frame->format = encoder_->sample_fmt;
            frame->sample_rate = kRate;
            Check(FFMPEG(av_channel_layout_copy)(&frame->ch_layout, &encoder_->ch_layout), "allocating");
            Check(FFMPEG(av_frame_get_buffer)(frame.get(), 0), "allocating");
            FFMPEG(av_audio_fifo_read)(fifo_.get(), reinterpret_cast<void**>(frame->data), count);
            frame->pts = written_;
            written_ += count;
            // Measures the sound produced, not the length the input claims. A limit of 1 second is
            // 44100 samples: after 43 blocks of 1024 (44032) a final 68 still fit, while another
            // full block (45056) fails.
            if (written_ > maxFrames_)
                Fail("it is longer than " + std::to_string(maxFrames_ / kRate) + " seconds");
            Check(FFMPEG(avcodec_send_frame)(encoder_.get(), frame.get()), "encoding");
            FFMPEG(av_frame_unref)(frame.get());
            WritePackets();
        }
        if (last) {
            // A null frame ends the encoding and releases the delayed packets; no further frame
            // may be sent after it.
            Check(FFMPEG(avcodec_send_frame)(encoder_.get(), nullptr), "encoding");
            WritePackets();
        }
    }

    void WritePackets() {
        std::unique_ptr<AVPacket, PacketCloser> packet(FFMPEG(av_packet_alloc)());
        while (true) {
            const int code = FFMPEG(avcodec_receive_packet)(encoder_.get(), packet.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
            Check(code, "encoding");
            // Writing the header may have changed the stream's time base, so the encoder's ticks
            // of 1/44100 second are converted to the one now in use.
            FFMPEG(av_packet_rescale_ts)(packet.get(), encoder_->time_base, output_->streams[0]->time_base);
            packet->stream_index = 0;
            Check(FFMPEG(av_interleaved_write_frame)(output_.get(), packet.get()), "writing");
        }
    }

public:
    const std::filesystem::path& Temporary() const { return temporary_; }

private:
    std::filesystem::path from_, to_, temporary_;
    std::unique_ptr<AVFormatContext, InputCloser> input_;
    std::unique_ptr<AVFormatContext, OutputCloser> output_;
    std::unique_ptr<AVCodecContext, CodecCloser> decoder_;
    std::unique_ptr<AVCodecContext, CodecCloser> encoder_;
    std::unique_ptr<SwrContext, ResamplerCloser> resampler_;
    std::unique_ptr<AVAudioFifo, FifoCloser> fifo_;
    int stream_ = -1;
    std::int64_t written_ = 0;
    std::int64_t maxFrames_ = 0;
};

}  // namespace

// The names are known once the file is open, but they are returned only after a frame with samples
// is decoded, since a readable header does not prove that the sound decodes.
AudioProbe ProbeAudio(const std::filesystem::path& file) {
    const std::string prefix = "\"" + file.filename().string() + "\" is not audio FFmpeg decodes: ";
    AudioInput input = OpenAudioInput(file, prefix);
    AudioProbe probe;
    probe.container = input.format->iformat->name;
    probe.codec = input.decoder->codec->name;
    std::unique_ptr<AVPacket, PacketCloser> packet(FFMPEG(av_packet_alloc)());
    std::unique_ptr<AVFrame, FrameCloser> frame(FFMPEG(av_frame_alloc)());
    if (!packet || !frame) throw std::runtime_error(prefix + "out of memory");
    bool flushed = false;
    for (int read = 0; read < kProbePackets && !flushed; ++read) {
        const int got = FFMPEG(av_read_frame)(input.format.get(), packet.get());
        if (got < 0) {
            // A short file can end while the decoder still holds its frames. The null packet
            // releases them to the loop below, and `flushed` makes this the last round.
            FFMPEG(avcodec_send_packet)(input.decoder.get(), nullptr);
            flushed = true;
        } else {
            const bool ours = packet->stream_index == input.stream;
            // The result is ignored: a damaged packet merely yields no frame, and a later one can
            // still show that there is sound.
            if (ours) FFMPEG(avcodec_send_packet)(input.decoder.get(), packet.get());
            FFMPEG(av_packet_unref)(packet.get());
            if (!ours) continue;
        }
        while (FFMPEG(avcodec_receive_frame)(input.decoder.get(), frame.get()) >= 0) {
            const bool sound = frame->nb_samples > 0;
            FFMPEG(av_frame_unref)(frame.get());
            if (sound) return probe;
        }
    }
    throw std::runtime_error(prefix + "no sound came out of its first packets");
}

void TranscodeToOgg(const std::filesystem::path& from, const std::filesystem::path& to, double maxSeconds) {
    std::filesystem::path temporary;
    // The transcoder lives inside this block so that its destructor has closed the file before it
    // is removed or renamed, which some systems refuse for an open file.
    try {
        Transcoder transcoder(from, to, maxSeconds);
        try {
            transcoder.Run();
        } catch (...) {
            // Copied here because unwinding destroys the transcoder before the outer handler runs.
            temporary = transcoder.Temporary();
            throw;
        }
        temporary = transcoder.Temporary();
    } catch (...) {
        std::error_code ignored;
        // The name is empty when the failure came before OpenOutput chose one. An error in
        // removing is dropped so that the first exception reaches the caller.
        if (!temporary.empty()) std::filesystem::remove(temporary, ignored);
        throw;
    }
    std::filesystem::rename(temporary, to);
}

}  // namespace app
