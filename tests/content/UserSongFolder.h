/*
 * Builds small song folders on disk for tests to scan and load. WriteUserSong puts a folder
 * together: UserMeta and UserChart make the JSON text, WriteWav makes the sound in memory, and all
 * of it reaches the disk through WriteText, which creates the parent folders first. Names and
 * difficulties are pasted into the JSON without escaping, so a name must hold no quote or
 * backslash, and the difficulties must already be JSON.
 */
#pragma once

// Song folders of the player's own, written for the tests: a current meta, charts and a short
// WAV instrumental.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace content_test {

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Stereo 16-bit PCM at 44100 Hz, a quiet tone.
inline void WriteWav(const std::filesystem::path& file, double seconds) {
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * 44100);
    const std::uint32_t bytes = frames * 4;
    std::string data = "RIFF";
    // Bytes go out lowest first, as WAV needs, whatever the byte order of the machine.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) data += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](std::uint16_t v) { data += static_cast<char>(v & 0xFF); data += static_cast<char>(v >> 8); };
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header make 36, plus the samples.
    u32(36 + bytes);
    data += "WAVEfmt ";
    u32(16); u16(1); u16(2); u32(44100); u32(44100 * 4); u16(4); u16(16);
    data += "data";
    u32(bytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // A sawtooth that climbs from -2000 to 1960 every 100 frames, which is 441 Hz at this
        // rate.
        const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>((i % 100) * 40 - 2000));
        u16(sample);
        u16(sample);
    }
    WriteText(file, data);
}

inline std::string UserMeta(const std::string& name, const std::string& difficulties = "null") {
    return "{\"Song Name\":\"" + name + "\",\"Song Character\":\"Artist\",\"Song Difficulties\":" + difficulties +
           ",\"Song Description\":null,\"Stage\":null}";
}

inline std::string UserChart(int notes) {
    std::string list;
    // Notes start at 1500 ms, come every 500 ms, run through lanes 0 to 3 in turn and have no
    // hold.
    for (int i = 0; i < notes; ++i) list += std::string(i ? "," : "") + "[" + std::to_string(1500 + 500 * i) + "," + std::to_string(i % 4) + ",0]";
    return "{\"song\":{\"song\":\"x\",\"bpm\":120,\"speed\":2,\"notes\":[{\"mustHitSection\":true,\"sectionNotes\":[" + list + "]}]}}";
}

// A complete song folder with the given chart difficulties.
inline void WriteUserSong(const std::filesystem::path& folder, const std::string& name,
                          const std::vector<std::string>& difficulties, bool audio = true) {
    WriteText(folder / "meta.json", UserMeta(name));
    // The note count is the place in the list plus one, so tests can tell the charts apart: for
    // hard, easy the hard chart has one note and the easy one two.
    for (std::size_t i = 0; i < difficulties.size(); ++i)
        WriteText(folder / ("Chart-" + difficulties[i] + ".json"), UserChart(static_cast<int>(i) + 1));
    if (audio) WriteWav(folder / "Inst.wav", 0.25);
}

}  // namespace content_test
