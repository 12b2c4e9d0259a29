/*
 * Encodes planar float samples to Vorbis and writes them to disk as Ogg pages while they come in.
 * The constructor opens the file and writes the three header packets, Write feeds samples in
 * chunks and drains the encoder, and Finish ends the stream and writes what is left. The caller
 * must call Finish, since the destructor just frees the codec state.
 */
#include "music/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace contentgen::music {

// The codec structs point at one another (dsp at info, block at dsp), so they live together on the
// heap at a fixed address.
struct OggWriter::State {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
};

OggWriter::OggWriter(const std::filesystem::path& file, int channels, int sampleRate, float quality,
                     std::uint32_t serial)
    : state_(std::make_unique<State>()), channels_(channels) {
    std::filesystem::create_directories(file.parent_path());
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) throw std::runtime_error("cannot write " + file.string());
    vorbis_info_init(&state_->info);
    if (vorbis_encode_init_vbr(&state_->info, channels, sampleRate, quality) != 0)
        throw std::runtime_error("vorbis encoder set-up failed for " + file.string());
    vorbis_comment_init(&state_->comment);
    vorbis_analysis_init(&state_->dsp, &state_->info);
    vorbis_block_init(&state_->dsp, &state_->block);
    // Ogg takes a signed serial, so the top bit is dropped.
    ogg_stream_init(&state_->stream, static_cast<int>(serial & 0x7FFFFFFF));

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&state_->dsp, &state_->comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&state_->stream, &header);
    ogg_stream_packetin(&state_->stream, &commentHeader);
    ogg_stream_packetin(&state_->stream, &codeHeader);
    ogg_page page;
    // Flush forces the headers out even on a part-filled page, since Vorbis needs audio to begin
    // on a fresh page.
    while (ogg_stream_flush(&state_->stream, &page) != 0) {
        out_.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out_.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

OggWriter::~OggWriter() {
    // Freed in reverse order of set-up, as block and dsp still refer to what was made before them.
    ogg_stream_clear(&state_->stream);
    vorbis_block_clear(&state_->block);
    vorbis_dsp_clear(&state_->dsp);
    vorbis_comment_clear(&state_->comment);
    vorbis_info_clear(&state_->info);
}

void OggWriter::Write(const float* const* planes, std::int64_t frames) {
    std::int64_t done = 0;
    while (done < frames) {
        // 10000 frames go in as 4096, 4096 and 1808. The count can't be 0 here, which matters
        // because libvorbis reads 0 as the end of the stream.
        const int count = static_cast<int>(std::min<std::int64_t>(4096, frames - done));
        float** buffer = vorbis_analysis_buffer(&state_->dsp, count);
        for (int c = 0; c < channels_; ++c)
            std::copy(planes[c] + done, planes[c] + done + count, buffer[c]);
        vorbis_analysis_wrote(&state_->dsp, count);
        Drain();
        done += count;
    }
}

void OggWriter::Drain() {
    while (vorbis_analysis_blockout(&state_->dsp, &state_->block) == 1) {
        vorbis_analysis(&state_->block, nullptr);
        vorbis_bitrate_addblock(&state_->block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&state_->dsp, &packet) != 0) {
            ogg_stream_packetin(&state_->stream, &packet);
            ogg_page page;
            // Gives out full pages; a part-filled one waits for more packets or for the flush in
            // Finish.
            while (ogg_stream_pageout(&state_->stream, &page) != 0) {
                out_.write(reinterpret_cast<const char*>(page.header), page.header_len);
                out_.write(reinterpret_cast<const char*>(page.body), page.body_len);
            }
        }
    }
}

void OggWriter::Finish() {
    if (finished_) return;
    finished_ = true;
    vorbis_analysis_wrote(&state_->dsp, 0);  // marks the end of the stream
    Drain();
    ogg_page page;
    while (ogg_stream_flush(&state_->stream, &page) != 0) {
        out_.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out_.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
    out_.close();
    // Checked after close, so a failure to write the last buffered bytes is seen too. Earlier
    // write errors stay set in the stream and also show up here.
    if (!out_) throw std::runtime_error("writing an Ogg file failed");
}

std::uint32_t SerialFor(const std::string& relativePath) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    // An unsigned char keeps bytes above 127 from being sign-extended into the hash.
    for (unsigned char c : relativePath) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace contentgen::music
