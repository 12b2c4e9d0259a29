#pragma once

// Writes song bundles in the old layout ("Songs/<bundle>/<song>/meta.json" and "Chart.json")
// into a data folder, for the conversion tests.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace testing_support {

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A chart text that names its song, so a moved chart can be told apart.
inline std::string ChartFor(const std::string& song) {
    return "{\"song\":{\"song\":\"" + song + "\",\"bpm\":120,\"notes\":[{\"mustHitSection\":true,\"sectionNotes\":[[2000,0,0]]}]}}";
}

inline std::string OldMeta(const std::string& name, const std::optional<std::string>& difficulty) {
    std::string text = "{\"songName\":\"" + name + "\",\"authorName\":\"Author\",\"charterName\":\"Charter of " + name +
                       "\",\"difficultyColor\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1},\"songDescription\":\"About " + name +
                       "\",\"formatVersion\":2";
    if (difficulty) {
        std::string escaped;
        for (char c : *difficulty) {
            if (c == '"' || c == '\\') escaped += '\\';
            escaped += c;
        }
        text += ",\"difficultyName\":\"" + escaped + "\"";
    }
    return text + "}";
}

// One old song folder: its meta (unless `meta` is empty) and its chart.
inline void AddOldSong(const std::filesystem::path& data, const std::string& bundle, const std::string& song,
                       const std::optional<std::string>& meta) {
    const auto folder = data / "Songs" / bundle / song;
    std::filesystem::create_directories(folder);
    if (meta) WriteFile(folder / "meta.json", *meta);
    WriteFile(folder / "Chart.json", ChartFor(song));
}

}  // namespace testing_support
