/*
 * Turns a plan and a drawing callback into one MP4 file. Each picture is drawn with cairo on a
 * reused surface, converted to planar YUV, encoded and handed to the muxer, followed by the sound
 * due by the end of that picture, so the two streams grow side by side. FFmpeg dictates the order:
 * encoders are opened and their streams added, then the header is written, then frames, then both
 * encoders are flushed, then the trailer. One muxer context and one packet are shared by both
 * streams, and negative FFmpeg codes become exceptions.
 */
#include "VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace contentgen::video {
namespace {

// Owns the muxer context and its output file. The file must be closed first, because
// avformat_free_context does not close pb, and the pointer to it would be lost. A null format
// means allocation never happened. Streams belong to the context and are freed with it, which is
// why they are held as plain pointers elsewhere.
struct Output {
    AVFormatContext* format = nullptr;
    ~Output() {
        if (!format) return;
        if (format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }
};
// FFmpeg's free functions take the address of a pointer so they can null it. Here that only clears
// the deleter's own parameter.
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;

class Writer {
public:
    explicit Writer(std::filesystem::path file) : file_(std::move(file)) {}

    // FFmpeg reports failure as a negative number, so zero and positive results pass.
    // avformat_write_header, for example, may succeed with 0 or 1.
    void Check(int code, const char* what) const {
        if (code >= 0) return;
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, text, sizeof text);
        throw std::runtime_error(file_.string() + ": " + what + " (" + text + ")");
    }

    // Opens an encoder and adds a matching stream to the muxer, returned through the reference.
    // The muxer context must already exist and its header must not be written yet, since streams
    // have to be known by then.
    Codec OpenEncoder(AVCodecID id, AVStream*& stream, const std::function<void(AVCodecContext&)>& setUp) {
        const AVCodec* encoder = avcodec_find_encoder(id);
        if (!encoder) throw std::runtime_error(file_.string() + ": FFmpeg has no encoder for " + avcodec_get_name(id));
        Codec codec(avcodec_alloc_context3(encoder));
        // Settings must be in place before avcodec_open2. The flags below are added with |= so
        // that those chosen by the callback survive.
        setUp(*codec);
        codec->thread_count = 1;
        codec->flags |= AV_CODEC_FLAG_BITEXACT;
        // Such containers keep the codec's setup data in the file header instead of in the
        // packets. The encoder has to know this when it is opened.
        if (out_.format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Check(avcodec_open2(codec.get(), encoder, nullptr), "cannot open an encoder");
        stream = avformat_new_stream(out_.format, nullptr);
        if (!stream) throw std::runtime_error(file_.string() + ": cannot add a stream");
        // Copied after opening, because the encoder fills in its setup data (extradata) while it
        // opens.
        Check(avcodec_parameters_from_context(stream->codecpar, codec.get()), "bad stream parameters");
        // This is only a request: the muxer may pick another time base when the header is written,
        // so Encode rescales every packet.
        stream->time_base = codec->time_base;
        return codec;
    }

    // Sends one frame (nullptr flushes) and writes what comes out.
    void Encode(AVCodecContext& codec, AVStream& stream, const AVFrame* frame) {
        Check(avcodec_send_frame(&codec, frame), "cannot encode");
        for (;;) {
            const int code = avcodec_receive_packet(&codec, packet_.get());
            // EAGAIN means the encoder wants more input before it gives another packet; EOF means
            // a flush has drained it. Both are normal ends, so one frame may yield no packet or
            // several.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
            Check(code, "cannot encode");
            av_packet_rescale_ts(packet_.get(), codec.time_base, stream.time_base);
            packet_->stream_index = stream.index;
            // The muxer takes over the packet's data and leaves the packet blank, so the same one
            // can be filled again. It may hold packets back to order the streams by time.
            Check(av_interleaved_write_frame(out_.format, packet_.get()), "cannot write");
        }
    }

    void Write(const VideoPlan& plan, const DrawFrame& draw) {
        std::filesystem::create_directories(file_.parent_path());
        av_log_set_level(AV_LOG_ERROR);  // the AAC encoder's statistics are not for the build log
        Check(avformat_alloc_output_context2(&out_.format, nullptr, "mp4", file_.c_str()), "no MP4 muxer");
        out_.format->flags |= AVFMT_FLAG_BITEXACT;

        AVStream* pictureStream = nullptr;
        Codec pictures = OpenEncoder(AV_CODEC_ID_MPEG4, pictureStream, [&](AVCodecContext& c) {
            c.width = plan.width;
            c.height = plan.height;
            c.pix_fmt = AV_PIX_FMT_YUV420P;
            c.time_base = AVRational{1, plan.framesPerSecond};
            c.framerate = AVRational{plan.framesPerSecond, 1};
            c.gop_size = plan.framesPerSecond;
            c.max_b_frames = 0;
            c.mb_decision = FF_MB_DECISION_RD;  // no stale blocks left behind moving shapes
            // Selects a fixed quantiser instead of a target bit rate. Quality is given in lambda
            // units, hence FF_QP2LAMBDA * 2 for quantiser 2.
            c.flags |= AV_CODEC_FLAG_QSCALE;
            c.global_quality = FF_QP2LAMBDA * 2;
        });
        // Without samples no sound stream is added and the sound encoder stays null, so each later
        // use of it is guarded by this flag.
        const bool withSound = !plan.stereoSamples.empty();
        AVStream* soundStream = nullptr;
        Codec sound;
        if (withSound) {
            sound = OpenEncoder(AV_CODEC_ID_AAC, soundStream, [&](AVCodecContext& c) {
                c.sample_fmt = AV_SAMPLE_FMT_FLTP;
                c.sample_rate = plan.sampleRate;
                c.ch_layout = AV_CHANNEL_LAYOUT_STEREO;
                c.bit_rate = 128000;
                c.time_base = AVRational{1, plan.sampleRate};
            });
        }
        Check(avio_open(&out_.format->pb, file_.c_str(), AVIO_FLAG_WRITE), "cannot create the file");
        Check(avformat_write_header(out_.format, nullptr), "cannot write the header");

        // Pictures: drawn with cairo, turned into 4:2:0 with fixed integer maths (no scaler
        // whose output could depend on the CPU's features).
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, plan.width, plan.height);
        Frame picture(av_frame_alloc());
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = plan.width;
        picture->height = plan.height;
        Check(av_frame_get_buffer(picture.get(), 0), "out of memory");

        Frame block;
        // The block size is chosen by the encoder, so it can be read only once the encoder is
        // open.
        const int blockFrames = withSound ? sound->frame_size : 0;
        if (withSound) {
            block.reset(av_frame_alloc());
            block->format = sound->sample_fmt;
            block->sample_rate = plan.sampleRate;
            block->nb_samples = blockFrames;
            av_channel_layout_copy(&block->ch_layout, &sound->ch_layout);
            Check(av_frame_get_buffer(block.get(), 0), "out of memory");
        }
        // One sound frame is a left and right pair, so 10 stored values make 5 frames.
        const std::int64_t soundFrames = static_cast<std::int64_t>(plan.stereoSamples.size() / 2);
        std::int64_t soundDone = 0;

        for (int index = 0; index < plan.frameCount; ++index) {
            cairo_t* cr = cairo_create(surface);
            // The surface still holds the previous picture. SOURCE overwrites it with opaque black
            // whatever was there, and OVER restores normal blending for the callback.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            draw(cr, index);
            cairo_destroy(cr);
            // Pending drawing must reach memory before ToYuv reads the pixels directly.
            cairo_surface_flush(surface);
            // The encoder may still hold a reference to the last picture's buffer. This gives the
            // frame its own buffer in that case, so writing cannot alter data in use.
            Check(av_frame_make_writable(picture.get()), "out of memory");
            ToYuv(surface, *picture);
            picture->pts = index;
            picture->quality = pictures->global_quality;
            Encode(*pictures, *pictureStream, picture.get());

            // Sound up to the end of this picture, a block at a time.
            const std::int64_t soundDue =
                std::min(soundFrames, static_cast<std::int64_t>(index + 1) * plan.sampleRate / plan.framesPerSecond);
            // Whole blocks are sent until the due point is reached or passed. At 44100 Hz, 24
            // pictures a second and blocks of 1024, picture 0 is due 1837 frames and sends two
            // blocks (2048); picture 1 is due 3675 and sends two more (4096). Computing the due
            // point from the index keeps rounding from adding up.
            while (withSound && soundDone < soundDue) {
                Check(av_frame_make_writable(block.get()), "out of memory");
                auto* left = reinterpret_cast<float*>(block->data[0]);
                auto* right = reinterpret_cast<float*>(block->data[1]);
                for (int i = 0; i < blockFrames; ++i) {
                    const std::int64_t at = soundDone + i;
                    // The interleaved input is split into one plane per channel. Past the end of
                    // the samples the last block is filled with silence.
                    left[i] = at < soundFrames ? plan.stereoSamples[static_cast<std::size_t>(at * 2)] : 0.0f;
                    right[i] = at < soundFrames ? plan.stereoSamples[static_cast<std::size_t>(at * 2 + 1)] : 0.0f;
                }
                block->pts = soundDone;
                Encode(*sound, *soundStream, block.get());
                soundDone += blockFrames;
            }
        }
        cairo_surface_destroy(surface);
        // Both encoders are flushed before the trailer, since they may still hold packets and
        // nothing can be added after it.
        Encode(*pictures, *pictureStream, nullptr);
        if (withSound) Encode(*sound, *soundStream, nullptr);
        Check(av_write_trailer(out_.format), "cannot finish the file");
    }

private:
    // Converts to limited-range YUV: white gives (220 * 255 + 128) >> 8 = 219, plus 16 is 235, and
    // black gives 16. Greys have chroma 128 because those weights sum to zero. Rows are stepped by
    // stride and linesize, which may be wider than the picture.
    static void ToYuv(cairo_surface_t* surface, AVFrame& frame) {
        const int w = frame.width, h = frame.height;
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        auto rgb = [&](int x, int y, int& r, int& g, int& b) {
            // Cairo's ARGB32 is native-endian 0xAARRGGBB, opaque here.
            const std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            r = static_cast<int>((p >> 16) & 0xff);
            g = static_cast<int>((p >> 8) & 0xff);
            b = static_cast<int>(p & 0xff);
        };
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int r, g, b;
                rgb(x, y, r, g, b);
                frame.data[0][y * frame.linesize[0] + x] =
                    static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
            }
        }
        for (int y = 0; y < h / 2; ++y) {
            for (int x = 0; x < w / 2; ++x) {
                int sr = 0, sg = 0, sb = 0;
                for (int k = 0; k < 4; ++k) {
                    int r, g, b;
                    // The two bits of k walk a 2x2 square: for x = 3, y = 1 it reads columns 6 and
                    // 7 of rows 2 and 3. Their average becomes one chroma sample.
                    rgb(x * 2 + (k & 1), y * 2 + (k >> 1), r, g, b);
                    sr += r;
                    sg += g;
                    sb += b;
                }
                const int r = sr / 4, g = sg / 4, b = sb / 4;
                frame.data[1][y * frame.linesize[1] + x] =
                    static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
                frame.data[2][y * frame.linesize[2] + x] =
                    static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
            }
        }
    }

    std::filesystem::path file_;
    Output out_;
    Packet packet_{av_packet_alloc()};
};

}  // namespace

void WriteVideo(const std::filesystem::path& file, const VideoPlan& plan, const DrawFrame& draw) {
    // Chroma has half the width and height, so an odd size would leave a last column or row
    // without its own sample. Checked before any folder or file is created.
    if (plan.width % 2 != 0 || plan.height % 2 != 0) throw std::invalid_argument("video sizes must be even");
    Writer(file).Write(plan, draw);
}

}  // namespace contentgen::video
