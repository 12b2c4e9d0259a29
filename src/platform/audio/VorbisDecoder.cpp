/*
 * Decodes Ogg Vorbis data into a clip in one of three ways: its length alone, a stream decoded as
 * it plays, or all samples converted at once. libvorbisfile pulls its bytes through the callbacks
 * from a memory or file reader, and ReadBytes places the decoded samples by their position in the
 * file before the converter or the stream takes them. Ownership is a chain: the VorbisFile owns
 * the reader, and for a streamed clip the VorbisSource owns the VorbisFile. Failures to open, seek
 * or decode surface as AudioDecodeError.
 */
#include "platform/audio/AudioDecode.h"
#include "platform/audio/Decoders.h"
#include "platform/audio/PcmConverter.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace platform::audio::detail {
namespace {

// libvorbisfile reads through these callbacks, from memory or from the open file alike.
std::size_t ReadCallback(void* destination, std::size_t size, std::size_t count, void* source) {
    // Keeps the division below from dividing by zero.
    if (size == 0) {
        return 0;
    }
    // The callback follows fread and counts items, while ByteReader counts bytes.
    return static_cast<ByteReader*>(source)->Read(destination, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    // Follows fseek: 0 for success, -1 for failure. libvorbisfile also tries a seek on opening and
    // treats a source that fails it as unseekable, which makes TotalFrames return -1.
    return static_cast<ByteReader*>(source)->Seek(offset, whence) ? 0 : -1;
}

long TellCallback(void* source) {
    return static_cast<long>(static_cast<ByteReader*>(source)->Tell());
}

// Owns its bytes and keeps position_ within 0..size: Seek refuses anything outside, and Read
// relies on it.
class MemoryReader : public ByteReader {
public:
    explicit MemoryReader(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(void* out, std::size_t bytes) override {
        // Cannot wrap, since position_ is never past the end. At the end the count is 0, which the
        // library takes as end of file.
        const std::size_t count = std::min(bytes, bytes_.size() - position_);
        std::memcpy(out, bytes_.data() + position_, count);
        position_ += count;
        return count;
    }
    bool Seek(std::int64_t offset, int whence) override {
        std::int64_t base = 0;
        switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
        case SEEK_END: base = static_cast<std::int64_t>(bytes_.size()); break;
        default: return false;
        }
        const std::int64_t target = base + offset;
        // The end itself is a valid target, because the library seeks there to learn the length.
        // With 100 bytes, SEEK_END and -10 give 90, while +1 gives 101 and is refused with
        // position_ unchanged.
        if (target < 0 || target > static_cast<std::int64_t>(bytes_.size())) {
            return false;
        }
        position_ = static_cast<std::size_t>(target);
        return true;
    }
    std::int64_t Tell() const override { return static_cast<std::int64_t>(position_); }

private:
    std::vector<std::byte> bytes_;
    std::size_t position_ = 0;
};

// Owns the open file and closes it when destroyed; a copy would close the same handle twice, so
// copying is deleted.
class FileReader : public ByteReader {
public:
    explicit FileReader(std::FILE* file) : file_(file) {}
    ~FileReader() override { std::fclose(file_); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    // An item size of 1 makes fread's result a byte count.
    std::size_t Read(void* out, std::size_t bytes) override { return std::fread(out, 1, bytes, file_); }
    bool Seek(std::int64_t offset, int whence) override { return fseeko(file_, static_cast<off_t>(offset), whence) == 0; }
    std::int64_t Tell() const override { return static_cast<std::int64_t>(ftello(file_)); }

private:
    std::FILE* file_;
};

const char* VorbisErrorText(long code) {
    switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not Vorbis data";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "bad Vorbis header";
    case OV_EFAULT: return "internal decoder fault";
    case OV_EBADLINK: return "corrupt stream";
    case OV_EINVAL: return "invalid stream";
    default: return "decode error";
    }
}

// An open Ogg Vorbis file, read as 16-bit samples at its own rate and channel count.
class VorbisFile {
public:
    VorbisFile(std::unique_ptr<ByteReader> input, std::string label) : input_(std::move(input)), label_(std::move(label)) {
        // The null entry is the close callback: input_ owns the reader, so ov_clear must not close
        // it.
        const ov_callbacks callbacks{&ReadCallback, &SeekCallback, nullptr, &TellCallback};
        if (const int opened = ov_open_callbacks(input_.get(), &file_, nullptr, 0, callbacks); opened != 0) {
            throw AudioDecodeError("audio file '" + label_ + "': not a readable Ogg Vorbis file: " +
                                   VorbisErrorText(opened));
        }
        info_ = ov_info(&file_, -1);
        if (info_ == nullptr) {
            // The destructor does not run when a constructor throws, so the decoder is released
            // here. A failed open above needs no such call, as the library clears up after itself.
            ov_clear(&file_);
            throw AudioDecodeError("audio file '" + label_ + "': Ogg Vorbis stream has no header");
        }
    }
    // The body runs before the members are destroyed, so the reader is still alive while the
    // decoder is torn down.
    ~VorbisFile() { ov_clear(&file_); }
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    int Channels() const { return info_->channels; }
    long Rate() const { return info_->rate; }
    // Frames in the whole file by its last page, or -1 when that cannot be known.
    std::int64_t TotalFrames() { return ov_seekable(&file_) && ov_streams(&file_) == 1 ? ov_pcm_total(&file_, -1) : -1; }

    void SeekTo(std::int64_t frame) {
        if (const int result = ov_pcm_seek(&file_, frame); result != 0) {
            throw AudioDecodeError("audio file '" + label_ + "': cannot seek: " + VorbisErrorText(result));
        }
        // Reached only after a successful seek. The pending samples belong to the old place and
        // would be taken for a gap or an overlap at the new one.
        position_ = frame;
        pendingBegin_ = pendingEnd_ = 0;
    }

    // Up to `bytes` bytes of samples; 0 at the end. Samples go where the file's page positions
    // put them, so a gap in the pages (damage) is heard as silence of its length and what
    // follows keeps its place in time; the result does not depend on the sizes asked for.
    std::size_t ReadBytes(char* out, std::size_t bytes) {
        // `bytes` must hold at least one frame, because a result of 0 reads as the end. Only whole
        // frames are handed out: with six channels, 16384 bytes give 1365 frames, or 16380 bytes.
        const std::size_t frameBytes = static_cast<std::size_t>(Channels()) * sizeof(std::int16_t);
        const auto wantedFrames = static_cast<std::int64_t>(bytes / frameBytes);
        for (;;) {
            const auto pendingFrames = static_cast<std::int64_t>((pendingEnd_ - pendingBegin_) / frameBytes);
            if (pendingFrames > 0) {
                if (pendingPosition_ > position_) {
                    // With position_ 1000, pending samples from 1600 and 512 frames wanted, this
                    // call gives 512 silent frames, the next one 88, and the one after that starts
                    // on the samples at 1600.
                    const std::int64_t gap = std::min(pendingPosition_ - position_, wantedFrames);
                    std::memset(out, 0, static_cast<std::size_t>(gap) * frameBytes);
                    position_ += gap;
                    return static_cast<std::size_t>(gap) * frameBytes;
                }
                if (pendingPosition_ < position_) {  // decoded twice over a damaged stretch
                    // With position_ 1600 and 300 pending frames from 1500, the first 100 are
                    // dropped and 200 remain. When all of them lie before position_, the buffer
                    // empties and the loop decodes more.
                    const std::int64_t dropped = std::min(position_ - pendingPosition_, pendingFrames);
                    pendingBegin_ += static_cast<std::size_t>(dropped) * frameBytes;
                    pendingPosition_ += dropped;
                    continue;
                }
                const std::int64_t count = std::min(pendingFrames, wantedFrames);
                const std::size_t size = static_cast<std::size_t>(count) * frameBytes;
                std::memcpy(out, pending_.data() + pendingBegin_, size);
                pendingBegin_ += size;
                pendingPosition_ += count;
                position_ += count;
                return size;
            }
            int section = 0;
            const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
            // Asks for signed 16-bit samples in the machine's own byte order, so the bytes can be
            // copied out as int16_t and match AUDIO_S16SYS.
            const long got = ov_read(&file_, pending_.data(), static_cast<int>(pending_.size()), bigEndian, 2, 1, &section);
            if (got == OV_HOLE) {
                continue;  // vorbisfile resyncs on the next page
            }
            if (got < 0) {
                throw AudioDecodeError("audio file '" + label_ + "': " + VorbisErrorText(got));
            }
            if (got == 0) {
                return 0;
            }
            pendingBegin_ = 0;
            pendingEnd_ = static_cast<std::size_t>(got);
            const ogg_int64_t next = ov_pcm_tell(&file_);
            const auto frames = static_cast<std::int64_t>(static_cast<std::size_t>(got) / frameBytes);
            // ov_pcm_tell already stands after the samples just read, so their start lies `frames`
            // earlier: 4096 bytes of stereo are 1024 frames, and a tell of 5000 puts the first at
            // 3976. A tell too small for that, or a negative error, places them at position_
            // instead, with neither gap nor overlap.
            pendingPosition_ = next >= frames ? next - frames : position_;
        }
    }

private:
    std::unique_ptr<ByteReader> input_;
    std::string label_;
    OggVorbis_File file_{};
    // Points into file_'s own data, so it is valid only until ov_clear.
    const vorbis_info* info_ = nullptr;
    std::int64_t position_ = 0;  // the frame the next sample handed out belongs to
    // Decoded samples not handed out yet, and the frame the first of them belongs to.
    std::array<char, 16384> pending_{};
    // Byte offsets into pending_, equal when nothing is pending; pendingPosition_ has to advance
    // by the same frames as pendingBegin_.
    std::size_t pendingBegin_ = 0;
    std::size_t pendingEnd_ = 0;
    std::int64_t pendingPosition_ = 0;
};

// A streamed clip's source: the file as it is, mono or stereo at the mixer rate.
class VorbisSource : public PcmSource {
public:
    explicit VorbisSource(std::unique_ptr<VorbisFile> file) : file_(std::move(file)) {}

    void Seek(std::int64_t frame) override { file_->SeekTo(frame); }

    // Fewer frames than asked for is not the end, since ReadBytes stops where a gap or the pending
    // samples run out; only 0 is.
    std::int64_t Read(std::int16_t* out, std::int64_t frames) override {
        const std::size_t frameBytes = static_cast<std::size_t>(file_->Channels()) * sizeof(std::int16_t);
        // ov_read hands out whole frames.
        const std::size_t got = file_->ReadBytes(reinterpret_cast<char*>(out), static_cast<std::size_t>(frames) * frameBytes);
        return static_cast<std::int64_t>(got / frameBytes);
    }

private:
    std::unique_ptr<VorbisFile> file_;
};

}  // namespace

std::unique_ptr<ByteReader> ReadFromMemory(std::vector<std::byte> bytes) {
    return std::make_unique<MemoryReader>(std::move(bytes));
}

// Takes over the handle, which is closed when the reader is destroyed.
std::unique_ptr<ByteReader> ReadFromFile(std::FILE* file) {
    return std::make_unique<FileReader>(file);
}

void DecodeVorbis(std::unique_ptr<ByteReader> input, const std::string& label, const DecodePolicy& policy, AudioClip& clip) {
    auto file = std::make_unique<VorbisFile>(std::move(input), label);
    const std::int64_t total = file->TotalFrames();
    // An unknown (-1) or zero total cannot answer this, so such a file goes on to the paths below.
    if (policy.lengthOnly && total > 0) {
        // What the whole decode below would make: the converter's length at the mixer rate, mono
        // kept mono and anything else made stereo.
        const long rate = file->Rate();
        clip.channels = file->Channels() == 1 ? 1 : 2;
        // Adding half the rate rounds to the nearest frame: 48001 frames at 48000 Hz are 44100.92
        // at 44100 Hz and give 44101, where plain division would give 44100.
        clip.silentFrames = rate == kMixerSampleRate ? total : (total * kMixerSampleRate + rate / 2) / rate;
        return;
    }
    // Streamed frames bypass the converter, so the file must already have the mixer's rate and at
    // most two channels. An unknown total of -1 fails the last test, as the threshold is at least
    // 0 here.
    if (policy.streamFromFrames >= 0 && file->Rate() == kMixerSampleRate && file->Channels() <= 2 &&
        total >= policy.streamFromFrames) {
        // Read before `file` is moved into the source, which leaves it null.
        const int channels = file->Channels();
        clip.channels = channels;
        clip.stream = std::make_unique<StreamedPcm>(std::make_unique<VorbisSource>(std::move(file)), total, channels,
                                                    label, policy.sizes);
        return;
    }

    PcmConverter converter(AUDIO_S16SYS, file->Channels(), static_cast<int>(file->Rate()), label);
    converter.ExpectFrames(total);
    std::array<char, 16384> chunk;
    // ReadBytes may return less than a full chunk in mid-file, so the loop ends on 0 and not on a
    // short read.
    for (std::size_t got = file->ReadBytes(chunk.data(), chunk.size()); got > 0;
         got = file->ReadBytes(chunk.data(), chunk.size())) {
        converter.Put(chunk.data(), got);
    }
    clip.channels = converter.OutputChannels();
    clip.samples = converter.Finish();
}

}  // namespace platform::audio::detail
