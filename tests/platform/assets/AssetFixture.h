#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace assets_test {

// A small content folder written by the test itself: the marker, keys, labels, pictures, WAV
// clips and packs with their manifests.
class FixtureContent {
public:
    FixtureContent();

    const std::filesystem::path& Root() const { return dir_.Path(); }

    void Write(const std::string& path, const std::string& text);
    std::string Read(const std::string& path) const;
    void WritePicture(const std::string& path, int width, int height, platform::render::Rgba8 colour);
    // A 16-bit stereo WAV of `frames` sample frames at 44100 Hz.
    void WriteClip(const std::string& path, int frames);

    // A key of catalogue/keys.json; WriteIndex() writes keys.json and labels.json.
    void AddKey(const std::string& key, const std::string& kind, const std::string& path, const std::string& pack = "");
    void AddLabel(const std::string& label, std::vector<std::string> keys);
    void WriteIndex();

    // packs/<name>/ with `files` (path -> bytes) and a manifest listing them with size and SHA-256.
    void WritePack(const std::string& name, const std::map<std::string, std::string>& files);

private:
    struct Key {
        std::string kind, path, pack;
    };
    testing_support::TempDir dir_;
    std::map<std::string, Key> keys_;
    std::map<std::string, std::vector<std::string>> labels_;
};

// Runs frames, letting real time pass between them for the worker threads, until `done` holds
// after a frame; false when it never does within ten seconds.
bool StepUntil(testing_support::HeadlessGame& game, const std::function<bool()>& done);

// A payload of `size` bytes that differs per seed, for pack files.
std::string Payload(std::size_t size, unsigned seed);

}  // namespace assets_test
