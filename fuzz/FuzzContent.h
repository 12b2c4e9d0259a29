/*
 * Sets up a throwaway content folder on disk, points a catalogue at it and judges how a load from
 * it ends. A target keeps one Content for the whole process, overwrites a record with Write for
 * each input, then calls Load with the key that leads to that record. The folder is therefore
 * shared state: what one input wrote stays there until a later Write replaces it.
 */
#pragma once

// A small content folder of one song, a menu, a week and the files they may name, served by a
// real catalogue: the fuzz targets of catalogue records load what they are given through it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "content/ContentLoader.h"
#include "platform/assets/Catalogue.h"

namespace fuzz_content {

namespace fs = std::filesystem;

inline void Write(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so a Load that follows reads the
    // whole record; truncation keeps no tail of a longer earlier one.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds a silent 16-bit stereo file at 44100 Hz, four bytes a frame. The RIFF size counts the 36
// header bytes after that field plus the data: 8 frames give 32 data bytes and a size of 68.
inline std::string Wav(int frames) {
    // Shifting writes the low byte first, as RIFF needs, whatever the host's byte order.
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const std::uint32_t bytes = static_cast<std::uint32_t>(frames) * 4;
    return "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(2) + u32(44100) + u32(44100 * 4) + u16(4) +
           u16(16) + "data" + u32(bytes) + std::string(bytes, '\0');
}

struct Content {
    fs::path root;
    platform::assets::Catalogue catalogue;

    Content() {
        std::string pattern = (fs::temp_directory_path() / "catalogue-fuzz-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern holds the real folder name afterwards.
        if (!::mkdtemp(pattern.data())) std::abort();
        root = pattern;
        static const unsigned char png[] = {
            0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
            0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49,
            0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x19, 0x60, 0x0c, 0x00, 0x47, 0xca, 0x07,
            0xf9, 0x67, 0x59, 0x6e, 0xb7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
        Write(root / "content.json", R"({"format": "beatduel-content", "version": 1})");
        Write(root / "art/p.png", std::string_view(reinterpret_cast<const char*>(png), sizeof png));
        Write(root / "art/s.png", std::string_view(reinterpret_cast<const char*>(png), sizeof png));
        Write(root / "audio/c.wav", Wav(8));
        Write(root / "charts/c.json", R"({"song":{"song":"C","bpm":120,"speed":2,"notes":[]}})");
        Write(root / "catalogue/scenes/Menu.json", R"({"name": "Menu", "buildIndex": 0, "catalogue": "catalogue/menu.json"})");
        // The song and week records named here, like the menu.json named above, are not written by
        // this constructor; a target writes them before loading.
        Write(root / "catalogue/keys.json",
              R"({"keys": {"S_a": {"kind": "song", "path": "catalogue/songs/S_a.json"},)"
              R"( "Menu": {"kind": "scene", "path": "catalogue/scenes/Menu.json"},)"
              R"( "W": {"kind": "week", "path": "catalogue/weeks/W.json"}}})");
        Write(root / "catalogue/labels.json", R"({"labels": {}})");
        catalogue.SetContentRoot(root);
        catalogue.SetDataFolder(root / "data");
        content::RegisterContentLoaders(catalogue);
    }
    ~Content() {
        // With an error code remove_all reports failure without throwing, which would end the
        // process from a destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// Loading either fails with a message naming `file` (or the sidecar), or gives the record; an
// error without a file stops the fuzzer. `name` is the fuzz target's, for the message.
template <class T>
void Load(const char* name, Content& content, const std::string& key, const char* file) {
    auto handle = content.catalogue.LoadAsync<T>(key);
    handle->Wait();
    // The sidecar counts too, because a song can fail over its picture's sidecar while `file`
    // names the song record.
    if (handle->Failed() && handle->Error().find(file) == std::string::npos &&
        handle->Error().find("art/s.png.json") == std::string::npos) {
        std::fprintf(stderr, "%s: an error that names no file: %s\n", name, handle->Error().c_str());
        std::abort();
    }
    (void)handle->Result();
    handle->Release();
}

}  // namespace fuzz_content
