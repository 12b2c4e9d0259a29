/*
 * Makes the audio that the tests feed in and compare against. Music and Tone compute interleaved
 * float samples, WavBytes and VorbisBytes encode such samples into complete files in memory, and
 * StereoReference decodes a Vorbis file with vorbisfile and SDL into stereo at 44100 Hz. Small
 * clips with known values are built directly, without a file. The signals are computed or drawn
 * from a fixed seed, so a failing comparison can be repeated.
 */
#include "TestSignals.h"

#include <SDL_audio.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <stdexcept>

namespace audio_test {

// Left counts up from firstValue and right is its negation: RampClip(3, 10) holds 10, -10, 11,
// -11, 12, -12. Values are narrowed to 16 bits, so firstValue + frames - 1 should stay within
// 32767 for each frame to keep its own value.
std::shared_ptr<const AudioClip> RampClip(int frames, int firstValue) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "ramp";
    for (int i = 0; i < frames; ++i) {
        clip->samples.push_back(static_cast<std::int16_t>(firstValue + i));
        clip->samples.push_back(static_cast<std::int16_t>(-(firstValue + i)));
    }
    return clip;
}

std::shared_ptr<const AudioClip> ConstantClip(int frames, std::int16_t left, std::int16_t right) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "constant";
    for (int i = 0; i < frames; ++i) {
        clip->samples.push_back(left);
        clip->samples.push_back(right);
    }
    return clip;
}

namespace {

void Append(std::vector<std::byte>& out, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::byte*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void AppendTag(std::vector<std::byte>& out, const char* tag) {
    // RIFF tags are four characters without a terminating zero, which is why "fmt " ends in a
    // space.
    Append(out, tag, 4);
}

// Writes as many bytes as T has, so the type of the argument sets the width of the field. The
// casts in WavBytes are there for that reason.
template <typename T>
void AppendValue(std::vector<std::byte>& out, T value) {
    Append(out, &value, sizeof value);  // the test machines are little-endian, like RIFF
}

}  // namespace

std::vector<std::byte> WavBytes(const std::vector<float>& samples, int channels, int rate,
                                WavEncoding encoding) {
    std::vector<std::byte> data;
    for (float sample : samples) {
        switch (encoding) {
        case WavEncoding::Unsigned8:
            // Unsigned 8-bit audio has its silence at 128: -1 becomes 1, 0 becomes 128 and 1
            // becomes 255.
            AppendValue(data, static_cast<std::uint8_t>(std::lround(128.0f + sample * 127.0f)));
            break;
        case WavEncoding::Signed16:
            AppendValue(data, static_cast<std::int16_t>(std::lround(sample * 32767.0f)));
            break;
        case WavEncoding::Float32: AppendValue(data, sample); break;
        }
    }
    const int bytesPerSample = encoding == WavEncoding::Unsigned8 ? 1 : encoding == WavEncoding::Signed16 ? 2 : 4;
    std::vector<std::byte> out;
    AppendTag(out, "RIFF");
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the fmt chunk with
    // its header and 8 for the data chunk's header make 36, and then the samples.
    AppendValue(out, static_cast<std::uint32_t>(36 + data.size()));
    AppendTag(out, "WAVE");
    AppendTag(out, "fmt ");
    AppendValue(out, std::uint32_t{16});
    // Format 3 is IEEE float and 1 is integer PCM; a reader needs it to tell float samples from
    // 32-bit integers.
    AppendValue(out, static_cast<std::uint16_t>(encoding == WavEncoding::Float32 ? 3 : 1));
    AppendValue(out, static_cast<std::uint16_t>(channels));
    AppendValue(out, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    AppendValue(out, static_cast<std::uint32_t>(rate * channels * bytesPerSample));
    AppendValue(out, static_cast<std::uint16_t>(channels * bytesPerSample));
    AppendValue(out, static_cast<std::uint16_t>(bytesPerSample * 8));
    AppendTag(out, "data");
    AppendValue(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::byte> VorbisBytes(const std::vector<float>& samples, int channels, int rate) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) {
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::vector<std::byte> out;
    ogg_page page;
    // The page points into memory owned by the Ogg stream, so it is copied out before the next
    // call on that stream.
    const auto writePage = [&] {
        Append(out, page.header, static_cast<std::size_t>(page.header_len));
        Append(out, page.body, static_cast<std::size_t>(page.body_len));
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // A flush also writes pages that are not full, so the three headers end on a page of their own
    // and the audio starts on a new one, as Vorbis requires.
    while (ogg_stream_flush(&stream, &page) != 0) {
        writePage();
    }

    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    constexpr std::size_t kChunk = 1024;
    // The loop runs once more after the last samples, with a count of 0, and that round ends the
    // stream: 132300 frames are 129 chunks of 1024, one of 204 and then the empty one. Empty input
    // goes straight to the last round.
    for (std::size_t start = 0;; start += kChunk) {
        const std::size_t count = start < frames ? std::min(kChunk, frames - start) : 0;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (std::size_t i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // The encoder takes one array per channel, so the interleaved input is taken
                    // apart here.
                    buffer[c][i] = samples[(start + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
                }
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));  // zero marks the end
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is asked for here, because the bitrate manager collects the blocks and
            // hands the packets out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage();
                }
            }
        }
        if (count == 0) {
            break;
        }
    }
    // pageout above gives only pages it considers ready, so the remaining packets have to be
    // flushed or the end of the audio would be missing.
    while (ogg_stream_flush(&stream, &page) != 0) {
        writePage();
    }
    // The info is cleared last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::shared_ptr<const AudioClip> StereoReference(const std::vector<std::byte>& vorbis) {
    OggVorbis_File file;
    // There is no data source; the whole file is passed as the bytes already read, so the decoder
    // finds the end of the data when they run out.
    if (ov_open_callbacks(nullptr, &file, reinterpret_cast<const char*>(vorbis.data()), static_cast<long>(vorbis.size()),
                          OV_CALLBACKS_NOCLOSE) != 0) {
        throw std::runtime_error("reference decode: not Vorbis");
    }
    const vorbis_info* info = ov_info(&file, -1);
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels), static_cast<int>(info->rate), AUDIO_S16SYS, 2, 44100);
    std::vector<char> chunk(16384);
    for (;;) {
        int section = 0;
        const long got = ov_read(&file, chunk.data(), static_cast<int>(chunk.size()), 0, 2, 1, &section);
        if (got == 0) break;
        // A negative result reports a gap or damaged data, not the end, so decoding goes on with
        // what follows.
        if (got < 0) continue;
        SDL_AudioStreamPut(stream, chunk.data(), static_cast<int>(got));
    }
    // The converter can hold back samples while it waits for more input; without the flush they
    // would not be counted as available.
    SDL_AudioStreamFlush(stream);
    auto clip = std::make_shared<AudioClip>();
    clip->name = "reference";
    clip->samples.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(std::int16_t));
    const int got = SDL_AudioStreamGet(stream, clip->samples.data(), static_cast<int>(clip->samples.size() * 2));
    // SDL counts in bytes and the vector in samples, hence the division, and the clip is cut to
    // what was really delivered.
    clip->samples.resize(static_cast<std::size_t>(got) / sizeof(std::int16_t));
    SDL_FreeAudioStream(stream);
    ov_clear(&file);
    return clip;
}

std::vector<std::byte> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty result.
    const std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const std::byte*>(chars.data());
    return {bytes, bytes + chars.size()};
}

std::vector<float> Music(double seconds, int channels, int rate) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    // The fixed seed gives the same noise on each call, so two calls with equal arguments return
    // the same samples.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    std::vector<float> samples;
    samples.reserve(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c) {
            // The channels differ in their first tone, 220 and 223 Hz, and in their noise, so
            // mixed-up channels can be noticed. The peaks add up to at most 0.3 + 0.2 + 0.05 =
            // 0.55, which leaves room before clipping.
            const double value = 0.3 * std::sin(2.0 * std::numbers::pi * (220.0 + 3.0 * c) * t) +
                                 0.2 * std::sin(2.0 * std::numbers::pi * (331.0 + 40.0 * std::sin(t)) * t);
            samples.push_back(static_cast<float>(value) + noise(random));
        }
    }
    return samples;
}

std::vector<float> Tone(double seconds, int channels, int rate, double hertz, double amplitude) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<float> samples;
    samples.reserve(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / rate);
        // Every channel gets the same value, so a mono and a stereo tone differ only in layout.
        for (int c = 0; c < channels; ++c) {
            samples.push_back(static_cast<float>(value));
        }
    }
    return samples;
}

}  // namespace audio_test
