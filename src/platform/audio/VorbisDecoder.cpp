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

// libvorbisfile reads through these callbacks, so memory and files take the same path.
struct MemoryReader {
    std::span<const std::byte> bytes;
    std::size_t position = 0;
};

std::size_t Read(void* destination, std::size_t size, std::size_t count, void* source) {
    auto& reader = *static_cast<MemoryReader*>(source);
    if (size == 0) {
        return 0;
    }
    const std::size_t left = reader.bytes.size() - reader.position;
    const std::size_t items = std::min(count, left / size);
    std::memcpy(destination, reader.bytes.data() + reader.position, items * size);
    reader.position += items * size;
    return items;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
    auto& reader = *static_cast<MemoryReader*>(source);
    ogg_int64_t base = 0;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<ogg_int64_t>(reader.position); break;
    case SEEK_END: base = static_cast<ogg_int64_t>(reader.bytes.size()); break;
    default: return -1;
    }
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(reader.bytes.size())) {
        return -1;
    }
    reader.position = static_cast<std::size_t>(target);
    return 0;
}

long Tell(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->position);
}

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

}  // namespace

std::vector<std::int16_t> DecodeVorbis(std::span<const std::byte> bytes, const std::string& label) {
    MemoryReader reader{bytes};
    const ov_callbacks callbacks{&Read, &Seek, nullptr, &Tell};
    OggVorbis_File file;
    if (const int opened = ov_open_callbacks(&reader, &file, nullptr, 0, callbacks); opened != 0) {
        throw AudioDecodeError("audio file '" + label + "': not a readable Ogg Vorbis file: " +
                               VorbisErrorText(opened));
    }
    struct Closer {
        OggVorbis_File* file;
        ~Closer() { ov_clear(file); }
    } closer{&file};

    const vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr) {
        throw AudioDecodeError("audio file '" + label + "': Ogg Vorbis stream has no header");
    }
    PcmConverter converter(AUDIO_S16SYS, info->channels, static_cast<int>(info->rate), label);
    converter.ExpectFrames(ov_pcm_total(&file, -1));

    const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
    std::array<char, 16384> chunk;
    for (;;) {
        int section = 0;
        const long got = ov_read(&file, chunk.data(), static_cast<int>(chunk.size()), bigEndian, 2, 1,
                                 &section);
        if (got == 0) {
            break;
        }
        if (got == OV_HOLE) {
            continue;  // a gap in the page sequence: vorbisfile resyncs on the next page
        }
        if (got < 0) {
            throw AudioDecodeError("audio file '" + label + "': " + VorbisErrorText(got));
        }
        converter.Put(chunk.data(), static_cast<std::size_t>(got));
    }
    return converter.Finish();
}

}  // namespace platform::audio::detail
