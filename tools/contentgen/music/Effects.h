#pragma once

// The game's sound effects and menu music: one entry per key of authored/sounds.json.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace contentgen::music {

struct SoundEffect {
    std::string key;           // "sfx/countIn"
    std::string relativePath;  // "audio/sfx/countIn.ogg"
    double costSeconds;        // rough length, to start the long ones first
    std::function<void(const std::filesystem::path& contentRoot)> write;
};

std::vector<SoundEffect> SoundEffects();

}  // namespace contentgen::music
