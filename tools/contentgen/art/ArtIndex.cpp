/*
 * Collects key and reference pairs in two sorted maps and prints them as JSON. Single adds and
 * merges pass through the same duplicate check, and the sorting makes the text independent of the
 * order in which keys arrived.
 */
#include "ArtIndex.h"

#include <fstream>
#include <stdexcept>

#include "Sheet.h"

namespace contentgen::art {

void ArtIndex::AddSprite(const std::string& key, const std::string& ref) {
    // emplace leaves an existing entry untouched and reports false. Sprites and frames are checked
    // separately, so one key may stand in both maps.
    if (!sprites_.emplace(key, ref).second) throw std::logic_error("art key written twice: " + key);
}

void ArtIndex::AddFrames(const std::string& key, std::vector<std::string> refs) {
    if (refs.empty()) throw std::logic_error("empty frame list: " + key);
    if (!frames_.emplace(key, std::move(refs)).second)
        throw std::logic_error("art key written twice: " + key);
}

// If a duplicate throws halfway, the entries added before it stay in this index.
void ArtIndex::Merge(const ArtIndex& other) {
    for (const auto& [key, ref] : other.sprites_) AddSprite(key, ref);
    for (const auto& [key, refs] : other.frames_) AddFrames(key, refs);
}

void ArtIndex::Write(const std::filesystem::path& file) const {
    std::string text = "{\"sprites\":{";
    bool first = true;
    for (const auto& [key, ref] : sprites_) {
        // The separator goes before each entry, so no trailing comma, which JSON forbids, can
        // appear.
        text += first ? "\n" : ",\n";
        first = false;
        text += "  " + JsonString(key) + ":" + JsonString(ref);
    }
    text += "\n},\"frames\":{";
    first = true;
    for (const auto& [key, refs] : frames_) {
        text += first ? "\n" : ",\n";
        first = false;
        text += "  " + JsonString(key) + ":[";
        for (std::size_t i = 0; i < refs.size(); ++i) text += (i ? "," : "") + JsonString(refs[i]);
        text += "]";
    }
    text += "\n}}\n";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace contentgen::art
