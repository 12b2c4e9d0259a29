#pragma once

// Where each file of the content folder lives, in one place (docs/content-format.md describes
// the same layout).

#include <string>

#include "Composition.h"

namespace contentgen::layout {

inline const char* DifficultyFile(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return "easy";
        case Difficulty::Normal: return "normal";
        case Difficulty::Hard: return "hard";
    }
    return "hard";
}

// Relative to the song's root: the content folder, or the pack's folder for a packed song.
inline std::string Chart(const std::string& assetName, Difficulty d) {
    return "charts/" + assetName + "/" + DifficultyFile(d) + ".json";
}
inline std::string Inst(const std::string& assetName) { return "audio/songs/" + assetName + "/Inst.ogg"; }
inline std::string Voices(const std::string& assetName) { return "audio/songs/" + assetName + "/Voices.ogg"; }
inline std::string SongRecord(const std::string& assetName) { return "catalogue/songs/" + assetName + ".json"; }

// Relative to the content folder.
inline std::string PackRoot(const std::string& packName) { return "packs/" + packName; }
inline std::string WeekRecord(const std::string& bundleName) { return "catalogue/weeks/" + bundleName + ".json"; }
inline std::string SceneRecord(const std::string& sceneName) { return "catalogue/scenes/" + sceneName + ".json"; }
inline constexpr const char* kMenuCatalogue = "catalogue/menu.json";
inline constexpr const char* kKeys = "catalogue/keys.json";
inline constexpr const char* kLabels = "catalogue/labels.json";
inline constexpr const char* kSounds = "authored/sounds.json";
inline constexpr const char* kArt = "authored/art.json";
inline constexpr const char* kMarker = "content.json";

}  // namespace contentgen::layout
