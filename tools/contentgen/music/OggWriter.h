#pragma once

// Streams float samples into an Ogg Vorbis file with libvorbisenc. The stream serial number is
// given by the caller and no comment carries a date, so the same samples always give the same
// bytes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

namespace contentgen::music {

class OggWriter {
public:
    OggWriter(const std::filesystem::path& file, int channels, int sampleRate, float quality,
              std::uint32_t serial);
    ~OggWriter();
    OggWriter(const OggWriter&) = delete;
    OggWriter& operator=(const OggWriter&) = delete;

    // Takes `frames` frames of planar samples, one array per channel, in -1..1.
    void Write(const float* const* planes, std::int64_t frames);
    // Ends the stream and closes the file; throws when the file could not be written.
    void Finish();

private:
    struct State;
    void Drain();

    std::unique_ptr<State> state_;
    std::ofstream out_;
    int channels_;
    bool finished_ = false;
};

// A stable serial number for a file, from its path inside the content folder.
std::uint32_t SerialFor(const std::string& relativePath);

}  // namespace contentgen::music
