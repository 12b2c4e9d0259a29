#pragma once

// The key -> sprite reference map that authored/art.json holds, so scene code and records find
// every picture by a stable key.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace contentgen::art {

class ArtIndex {
public:
    void AddSprite(const std::string& key, const std::string& ref);
    void AddFrames(const std::string& key, std::vector<std::string> refs);
    // Takes over the other index's keys; a key present in both is a mistake and throws.
    void Merge(const ArtIndex& other);

    const std::map<std::string, std::string>& Sprites() const { return sprites_; }
    const std::map<std::string, std::vector<std::string>>& Frames() const { return frames_; }

    // Writes {"sprites":{...},"frames":{...}} with keys in sorted order, one entry a line.
    void Write(const std::filesystem::path& file) const;

private:
    std::map<std::string, std::string> sprites_;
    std::map<std::string, std::vector<std::string>> frames_;
};

}  // namespace contentgen::art
